#include "game/shell/DebugMinigamesMenu.h"

#include <string>

#include "dslib/resource/Strings.h"
#include "dslib/ui/NewButton.h"
#include "dslib/ui/NewLabel.h"
#include "game/minigame/MinigameDefs.h"
#include "game/save/Save.h"
#include "game/shell/DebugMenuToggle.h"
#include "game/shell/Globals.h"
#include "game/shell/Player.h"
#include "game/util/StateUtil.h"

namespace game {

namespace {

// Indexed by minigame type; the menu only ever shows the first three.
char const* const MinigameName_GameStrings[] = {"S_FREPLAYMENU_RROUNDUP", "S_FREPLAYMENU_BUTTERFLYBOW",
                                                "S_FREPLAYMENU_DRESSINGROOM", "S_FREPLAYMENU_BDESIGNER"};
constexpr uint32_t kMinigamesShown = 3;
constexpr unsigned kTopLevel = 3;

std::wstring widen(std::string const& text)
{
    return std::wstring(text.begin(), text.end());
}

void setLabel(dslib::NewLabel* label, std::wstring const& text)
{
    if (label != nullptr) {
        label->setText(text.c_str());
    }
}

}  // namespace

dslib::GenericMenuID const DebugMinigamesMenu::ID = dslib::GenericMenu::getTypeIDByName("DebugMinigamesMenu");

DebugMinigamesMenu::DebugMinigamesMenu() : dslib::GenericMenu("Debug_Minigames")
{
    m_nameLabel = dynamic_cast<dslib::NewLabel*>(getObject("minigameName"));
    m_levelLabel = dynamic_cast<dslib::NewLabel*>(getObject("level"));
    m_subLevelLabel = dynamic_cast<dslib::NewLabel*>(getObject("subLevel"));
    m_levelDownButton = dynamic_cast<dslib::NewButton*>(getObject("levelDown"));
    m_levelUpButton = dynamic_cast<dslib::NewButton*>(getObject("levelUp"));
    m_autoLevelToggle = dynamic_cast<dslib::NewButton*>(getObject("autoLevelToggle"));
    m_fullCutsceneToggle = dynamic_cast<dslib::NewButton*>(getObject("fullCutsceneToggle"));
    refreshControls();
}

DebugMinigamesMenu::~DebugMinigamesMenu() = default;

void DebugMinigamesMenu::refreshControls()
{
    if (the.m_pStrings != nullptr) {
        setLabel(m_nameLabel, the.m_pStrings->get(MinigameName_GameStrings[m_gameType], "GameStrings", -1));
    }
    Player const* const player = the.m_pPlayer;
    if (player == nullptr) {
        return;
    }
    const auto type = static_cast<MinigamesEnum::GameType>(m_gameType);
    const unsigned level = player->getMinigameLevel(type);
    const unsigned subLevel = player->getMinigameSubLevel(type);
    setLabel(m_levelLabel, widen(std::to_string(level)));
    setLabel(m_subLevelLabel, widen(std::to_string(subLevel)));
    if (m_levelDownButton != nullptr) {
        m_levelDownButton->setEnabled(!(level == 1 && subLevel == 1));
    }
    if (m_levelUpButton != nullptr) {
        m_levelUpButton->setEnabled(!(level == kTopLevel && subLevel == getSubLevelMax(m_gameType, kTopLevel)));
    }
    showDebugToggle(m_autoLevelToggle, player->getAutoLevel());
    showDebugToggle(m_fullCutsceneToggle, player->getFullCutscene());
}

void DebugMinigamesMenu::cycleMinigames()
{
    m_gameType = (m_gameType + 1) % kMinigamesShown;
    refreshControls();
}

void DebugMinigamesMenu::levelUp()
{
    if (the.m_pPlayer != nullptr) {
        the.m_pPlayer->levelUp(static_cast<MinigamesEnum::GameType>(m_gameType));
    }
    refreshControls();
}

void DebugMinigamesMenu::levelDown()
{
    if (the.m_pPlayer != nullptr) {
        the.m_pPlayer->levelDown(static_cast<MinigamesEnum::GameType>(m_gameType));
    }
    refreshControls();
}

void DebugMinigamesMenu::toggleAutoLevel()
{
    if (the.m_pPlayer != nullptr) {
        the.m_pPlayer->setAutoLevel(!the.m_pPlayer->getAutoLevel());
    }
    refreshControls();
}

void DebugMinigamesMenu::toggleFullCutscene()
{
    if (the.m_pPlayer != nullptr) {
        the.m_pPlayer->setFullCutscene(!the.m_pPlayer->getFullCutscene());
    }
    refreshControls();
}

void DebugMinigamesMenu::goToMinigame()
{
    if (save::Save* const save = the.m_pSave) {
        const auto type = static_cast<MinigamesEnum::GameType>(m_gameType);
        save->resetNumQuestionsSinceLastEval(type);
        save->resetNumCorrectAnswersFor(type);
        save->saveGame(false, dslib::Persistence::SAVE_TYPE_INDICATOR, false);
    }
    StateUtil::gotoMinigame(m_gameType, 1);
}

void DebugMinigamesMenu::evalButtonPress(dslib::ButtonState::Type state, unsigned id)
{
    if (state != dslib::ButtonState::DOWN) {
        return;
    }
    switch (id) {
    case BACK_BUTTON_ID:
        StateUtil::gotoMainMenu();
        break;
    case NEXT_MINIGAME_BUTTON_ID:
        cycleMinigames();
        break;
    case LEVEL_DOWN_BUTTON_ID:
        levelDown();
        break;
    case LEVEL_UP_BUTTON_ID:
        levelUp();
        break;
    case AUTO_LEVEL_BUTTON_ID:
        toggleAutoLevel();
        break;
    case FULL_CUTSCENE_BUTTON_ID:
        toggleFullCutscene();
        break;
    case PLAY_BUTTON_ID:
        goToMinigame();
        break;
    default:
        break;
    }
}

}  // namespace game
