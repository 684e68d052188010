#include "game/shell/TitleMenu.h"

#include <boost/make_shared.hpp>

#include "QRX.h"
#include "dslib/core/Version.h"
#include "dslib/effects/StagingEffects.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/scene/BaseGame.h"
#include "dslib/scene/ClassId.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/scene/RootObject.h"
#include "dslib/sound/CarvSound.h"
#include "dslib/ui/NewButton.h"
#include "game/cutscenes/Cutscene.h"
#include "game/cutscenes/StoryCutsceneMenu.h"
#include "game/save/Save.h"
#include "game/shell/Globals.h"
#include "game/states/DebugMenuState.h"
#include "game/util/SoundUtil.h"
#include "game/util/StateUtil.h"
#include "game/vfx/HighlightEffects.h"
#include "game/vfx/TouchSparkles.h"

namespace game {

dslib::GenericMenuID const TitleMenu::ID = dslib::GenericMenu::getTypeIDByName("TitleMenu");

namespace {

// Once per run of the program: later visits to the title only greet and prompt.
bool s_shouldPlayIntroduction = true;

constexpr char const* kTitleLine = "GAME_TITLE";
constexpr char const* kPlayPrompt = "Start_Nar_Begin";
constexpr char const* kBadgesLine = "h_QZ_Badges_3";
constexpr char const* kTrinkletsLine = "h_QZ_Trinklets_3";
constexpr char const* kPlayLine = "START_NAR_PLAY";
constexpr char const* kAboutLine = "SM_ABOUT";
constexpr int kTitleLeadDelay = 20;
constexpr int kPromptDelay = 20;
constexpr int kIntroBadgesDelay = 60;
constexpr int kIntroTrinkletsDelay = 20;
constexpr unsigned kFlashPauseFrames = 90;
constexpr int kTrinkletsLabelScale = 3686;  // 0.9

ics::Cutscene* sequencer()
{
    return the.m_pCutscene;
}

// A sequencer step that holds the queue until the menu's entrance is over: a highlight replaces every
// effect of its button, and one started while the button still flies in would leave it off the screen.
void holdQueue(void*) {}

bool isEntranceOver(void* menu)
{
    return menu == nullptr || static_cast<TitleMenu*>(menu)->isTransitionFinished();
}

void requestDebugMenu(uint32_t kind)
{
    if (the.m_pGame != nullptr) {
        the.m_pGame->setGameState(DebugMenuState::ID, boost::make_shared<DebugMenuStateParameters>(kind), true);
    }
}

}  // namespace

TitleMenu::TitleMenu() : RXPMenu("Title")
{
    m_playButton = button(PLAY_BUTTON);

    if (QRX::CSystem().AreCheatsEnabled()) {
        for (unsigned id : {DEBUG_MINIGAMES_BUTTON, DEBUG_PARTY_ROOM_BUTTON}) {
            if (dslib::NewButton* debugButton = button(id)) {
                debugButton->setVisible(true);
            }
        }
    }
    if (dslib::Object* label = getObject("labelTrinklets")) {
        label->setScale(dslib::basic_sVector<int>(kTrinkletsLabelScale, kTrinkletsLabelScale, 0));
    }
    if (auto* host = dynamic_cast<dslib::NewSpriteObject*>(getObject(PELLINE_OBJECT_NAME))) {
        if (host->getSprite() != nullptr) {
            host->getSprite()->setFlag(dslib::NewSprite::FLAG_MIRROR_X, true);
        }
    }

    SoundUtil::playUIMusic();
    if (the.m_pTouchSparkles != nullptr) {
        the.m_pTouchSparkles->enable();
    }
    if (ics::Cutscene* cutscene = sequencer()) {
        cutscene->dialog(kTitleLine, ics::WAIT, kTitleLeadDelay);
    }
    if (s_shouldPlayIntroduction) {
        playIntroduction();
        s_shouldPlayIntroduction = false;
    } else {
        promptToPlay();
    }
    dslib::Version::Instance()->display(nullptr);
    if (the.m_pSave != nullptr) {
        the.m_pSave->saveGame(false, dslib::Persistence::SAVE_TYPE_INDICATOR, false);
    }
}

void TitleMenu::resetIntroduction()
{
    s_shouldPlayIntroduction = true;
}

dslib::NewButton* TitleMenu::button(unsigned id) const
{
    return dynamic_cast<dslib::NewButton*>(getObject(getButtonName(id)));
}

void TitleMenu::transitionIn()
{
    std::vector<dslib::Object*> objects;
    collectButtonsAndPanels(objects);
    transition(objects, dslib::BatchTransition::MOVE_IN,
               dslib::Flags<unsigned int>(dslib::BatchTransition::OFFSCREEN_ABOVE | dslib::BatchTransition::SPRING |
                                          dslib::BatchTransition::RANDOM_DELAY));
}

void TitleMenu::pointAt(dslib::NewButton* target, char const* line)
{
    ics::Cutscene* cutscene = sequencer();
    if (cutscene == nullptr) {
        return;
    }
    cutscene->callback(&holdQueue, this, &isEntranceOver);
    cutscene->callback(&incrementPriority, target, nullptr);
    cutscene->callback(&tutorialTapEffect, target, nullptr);
    cutscene->callback(&tutorialHighlightEffect, target, nullptr);
    cutscene->dialog(line, ics::WAIT, 0);
}

void TitleMenu::promptToPlay()
{
    if (ics::Cutscene* cutscene = sequencer()) {
        cutscene->delay(kPromptDelay);
    }
    pointAt(m_playButton, kPlayPrompt);
}

void TitleMenu::playIntroduction()
{
    promptToPlay();
    if (ics::Cutscene* cutscene = sequencer()) {
        cutscene->delay(kIntroBadgesDelay);
        pointAt(button(BADGES_BUTTON), kBadgesLine);
        cutscene->delay(kIntroTrinkletsDelay);
        pointAt(button(TRINKLETS_BUTTON), kTrinkletsLine);
    }
}

void TitleMenu::flashPlayButton()
{
    if (m_playButton == nullptr) {
        return;
    }
    tutorialHighlightEffect(m_playButton);
    // The next flash waits until the highlight and this pause are over.
    m_playButton->pushEffect(new dslib::DelayEffect(kFlashPauseFrames));
}

void TitleMenu::update()
{
    RXPMenu::update();
    ics::Cutscene* cutscene = sequencer();
    if (cutscene != nullptr && cutscene->isPlaying()) {
        return;
    }
    m_idleTicks += dslib::RootObject::ms_frameTime;
    if (m_playButton != nullptr && m_playButton->hasEffects()) {
        return;
    }
    if (m_idleTicks < kPromptTicks) {
        flashPlayButton();
    } else {
        promptToPlay();
        m_idleTicks = 0;
    }
}

void TitleMenu::transitionCutscene()
{
    ics::Cutscene* cutscene = sequencer();
    if (cutscene != nullptr) {
        cutscene->terminate();
    }
    if (the.m_pCarvSound != nullptr) {
        the.m_pCarvSound->stopVO();
    }
    if (cutscene != nullptr) {
        cutscene->begin();
    }
}

void TitleMenu::answerPress(unsigned id, char const* line, void (*then)(void*))
{
    if (dslib::NewButton* pressed = button(id)) {
        pressed->mapStateToAnim(dslib::ButtonState::UP, "_down", false, false);
    }
    transitionCutscene();
    if (ics::Cutscene* cutscene = sequencer()) {
        cutscene->dialog(line, ics::WAIT, 0);
        if (then != nullptr) {
            cutscene->callback(then, this, nullptr);
        }
    }
}

void TitleMenu::evalButtonPress(dslib::ButtonState::Type state, unsigned id)
{
    if (!isTransitionFinished() || state != dslib::ButtonState::DOWN) {
        return;
    }
    SoundUtil::playSelectSFX();
    switch (id) {
    case BADGES_BUTTON:
        answerPress(id, kBadgesLine, &setBadgesStateCB);
        break;
    case TRINKLETS_BUTTON:
        answerPress(id, kTrinkletsLine, &setTrinkletsStateCB);
        break;
    case PLAY_BUTTON:
        answerPress(id, kPlayLine, &setStoryIntroCB);
        break;
    case DEBUG_MINIGAMES_BUTTON:
    case DEBUG_PARTY_ROOM_BUTTON:
        if (dslib::NewButton* pressed = button(id)) {
            pressed->mapStateToAnim(dslib::ButtonState::UP, "_down", false, false);
        }
        requestDebugMenu(id == DEBUG_MINIGAMES_BUTTON ? DebugMenuState::kMinigamesMenu
                                                      : DebugMenuState::kPartyRoomMenu);
        break;
    case ABOUT_BUTTON:
        // The about line leads nowhere.
        answerPress(id, kAboutLine, nullptr);
        break;
    default:
        break;
    }
}

void TitleMenu::setBadgesStateCB(void*)
{
    StateUtil::gotoBadges();
}

void TitleMenu::setTrinkletsStateCB(void*)
{
    StateUtil::gotoTrinklets();
}

void TitleMenu::setStoryIntroCB(void*)
{
    StateUtil::gotoStoryIntro();
}

void TitleMenu::setAboutStateCB(void*) {}

void TitleMenu::setHomeStateCB(void*)
{
    StateUtil::gotoHome(OrletEvents::NO_EVENT);
}

}  // namespace game
