/*
 * Presents the ribbon spools and records the player's choice in the hub's design. Each locked
 * spool shows the empty-spool resource. A fresh touch on an unlocked spool stores its id as the
 * design's ribbon, moves the highlight and stops idle prompts and further input. It also plays a
 * feedback line whose callback switches the hub to PAGE_RIBBON_CUT. A locked bonus spool speaks
 * its item's phrase, and any other locked spool plays the empty-ribbon line. When the save flags a
 * newly unlocked ribbon, construction announces it once and clears the flag.
 */
#include "game/bowdesigner/BowDesignerRibbonSelect.h"

#include <string>

#include "dslib/scene/NewSpriteObject.h"
#include "game/bowdesigner/BowDesignerGame.h"
#include "game/bowdesigner/PageObjects.h"
#include "game/save/Save.h"
#include "game/shell/Globals.h"
#include "game/shell/Player.h"
#include "game/shell/Trinklet.h"
#include "game/util/SoundUtil.h"
#include "game/vfx/HighlightEffects.h"

namespace game {

namespace {

// Touched in this frame and not in the previous one, and not dragged now or before.
constexpr uint32_t kNewTouchMask = dslib::Object::FLAG_TOUCHING | dslib::Object::FLAG_WAS_TOUCHING |
                                   dslib::Object::FLAG_DRAGGING | dslib::Object::FLAG_WAS_DRAGGING;
// The masked flags must equal exactly FLAG_TOUCHING. A held touch (TOUCHING | WAS_TOUCHING) or a
// drag does not match.
constexpr uint32_t kNewTouch = dslib::Object::FLAG_TOUCHING;
// Ribbons 6 and 7 unlock only by item activation, never through the unlocked-ribbon maximum.
constexpr unsigned kBonusRibbonA = 6;
constexpr unsigned kBonusRibbonB = 7;
constexpr Trinklet::ID kBonusItemOfRibbonA = 3;
constexpr Trinklet::ID kBonusItemOfRibbonB = 4;
// Sequencer ticks before the unlock announcement.
constexpr int kAnnouncementDelay = 20;

}  // namespace

dslib::GenericMenuID const BowDesignerRibbonSelect::ID =
    dslib::GenericMenu::getTypeIDByName("game::BowDesignerRibbonSelect");

char const* const BowDesignerRibbonSelect::s_chooseRibbon[3] = {
    "MG_BDS_PELLINE_CHOOSEBOW1",
    "MG_BDS_PELLINE_CHOOSEBOW2",
    "MG_BDS_PELLINE_START3",
};
MinigameCutsceneData const BowDesignerRibbonSelect::s_csdPromptToChooseRibbon = {
    1, nullptr, s_chooseRibbon, 3, 0, nullptr, nullptr, ics::WAIT, 20,
};
// Its callback, exitStepCB, moves to the ribbon cut once the feedback line has played.
MinigameCutsceneData const BowDesignerRibbonSelect::s_csdFrameConfirmationFB = {
    1, "MG_BDS_PELLINE_FEEDBACK1", nullptr, 0, 0, &BowDesignerRibbonSelect::exitStepCB, nullptr, ics::WAIT, 20,
};
char const* const BowDesignerRibbonSelect::EMPTY_SPOOL_RESOURCE = "minigames/BowDesigner/spools/spoolEmpty";

BowDesignerRibbonSelect::BowDesignerRibbonSelect(BowDesignerGame* game, unsigned menuId)
    : MinigamePage("BowDesigner_RibbonSelect", game, menuId, true, PAGE_MAIN),
      m_pGame(game),
      m_pButtonHighlighter(bowdesigner::findObjectAs<dslib::NewSpriteObject>(*this, "buttonHighlighter")),
      m_pSpoolHighlight(bowdesigner::findObject(*this, "spoolHighlight")),
      m_maxUnlockedRibbonId(the.m_pSave != nullptr ? the.m_pSave->getMaxUnlockedRibbonId() : 0)
{
    for (unsigned id = 0; id < kRibbonCount; ++id) {
        // Spools are found by the names spool0, spool1 and so on, and a missing one stays null and
        // is skipped.
        m_spools[id] = bowdesigner::findObjectAs<dslib::NewSpriteObject>(*this, "spool" + std::to_string(id));
        if (m_spools[id] != nullptr) {
            m_spools[id]->setResource(
                isRibbonLocked(id) ? std::string(EMPTY_SPOOL_RESOURCE) : BowDesignerDefs::getSpoolInstancePath(id),
                true);
        }
    }
    // The confirm button is optional in this menu: only its presence moves the highlighter.
    dslib::Object* confirm = getObject("buttonConfirm");
    if (confirm != nullptr && m_pButtonHighlighter != nullptr) {
        m_pButtonHighlighter->setPosition(confirm->getPosition());
    }
    // The idle prompt is set up first. The announcement's delay and dialog are then sent to the
    // sequencer before the choose prompt.
    initIdleSequenceDir();
    checkRibbonUnlocked();
    playMinigameIntro();
}

BowDesignerRibbonSelect::~BowDesignerRibbonSelect() = default;

bool BowDesignerRibbonSelect::isRibbonLocked(unsigned id) const
{
    // The bonus checks come before the maximum. With a maximum of 10 and item 3 inactive, ribbon 6
    // is locked while ribbon 5 is open and ribbon 11 is locked.
    if (id == kBonusRibbonA) {
        return !Trinklet::isActivated(kBonusItemOfRibbonA);
    }
    if (id == kBonusRibbonB) {
        return !Trinklet::isActivated(kBonusItemOfRibbonB);
    }
    return id > m_maxUnlockedRibbonId;
}

void BowDesignerRibbonSelect::checkAndSelectRibbon()
{
    unsigned id = 0;
    // The lowest-numbered spool with a fresh touch wins, and missing spools are passed over.
    while (id < kRibbonCount &&
           (m_spools[id] == nullptr || (m_spools[id]->getFlags() & kNewTouchMask) != kNewTouch)) {
        ++id;
    }
    if (id == kRibbonCount) {
        return;
    }
    // The tap sound plays for locked spools as well as open ones.
    playSFX("MG_BDS_SFX_RIBBONTAP");
    if (!isRibbonLocked(id)) {
        selectRibbon(id);
    } else if (id == kBonusRibbonA) {
        Trinklet::playTrinkletVOPhrase(kBonusItemOfRibbonA);
    } else if (id == kBonusRibbonB) {
        Trinklet::playTrinkletVOPhrase(kBonusItemOfRibbonB);
    } else {
        SoundUtil::queueVO("MG_BDS_NA_EMPTYRIBBON.ogg", true);
    }
}

void BowDesignerRibbonSelect::selectRibbon(unsigned id)
{
    if (m_pGame != nullptr) {
        // The ribbon cut and results pages read this id later.
        m_pGame->getBowData().ribbon = id;
    }
    m_pSelectedSpool = getSpool(id);
    if (m_pSpoolHighlight != nullptr && m_pSelectedSpool != nullptr) {
        m_pSpoolHighlight->setPosition(m_pSelectedSpool->getPosition());
        m_pSpoolHighlight->setVisible(true);
    }
    terminateCutscene();
    provideConfirmFeedback();
    // Once a ribbon is chosen, idle prompts and spool taps stop, so only the feedback's callback
    // moves the page on.
    getInactivityDir().setEnabled(false);
    m_inputEnabled = false;
}

void BowDesignerRibbonSelect::checkRibbonUnlocked()
{
    save::Save* save = the.m_pSave;
    // Nothing is announced unless the save flags a new unlock.
    if (save == nullptr || !save->getWasRibbonUnlocked()) {
        return;
    }
    // The bonus ribbons are never unlocked by delivering bows, so they are not announced here.
    if (m_maxUnlockedRibbonId != kBonusRibbonA && m_maxUnlockedRibbonId != kBonusRibbonB) {
        if (the.m_pCutscene != nullptr) {
            the.m_pCutscene->delay(kAnnouncementDelay);
        }
        if (dslib::NewSpriteObject* spool = getSpool(m_maxUnlockedRibbonId)) {
            tutorialTapEffect(spool);
            tutorialHighlightEffect(spool);
        }
        if (the.m_pCutscene != nullptr) {
            the.m_pCutscene->dialog("MG_BDS_NA_INTRO_RIBBON", ics::WAIT, 0);
        }
    }
    // The flag is cleared even for a bonus ribbon, so each unlock is announced at most once.
    save->setWasRibbonUnlocked(false);
}

void BowDesignerRibbonSelect::handleHintRequest()
{
    // After a choice the hint does nothing, so it cannot cut off the feedback line.
    if (m_pSelectedSpool == nullptr) {
        terminateCutscene();
        promptToChooseRibbon();
    }
}

void BowDesignerRibbonSelect::promptToChooseRibbon()
{
    playCutscene(&s_csdPromptToChooseRibbon, 0);
}

void BowDesignerRibbonSelect::playMinigameIntro()
{
    promptToChooseRibbon();
}

void BowDesignerRibbonSelect::provideConfirmFeedback()
{
    playCutscene(&s_csdFrameConfirmationFB, 0);
}

void BowDesignerRibbonSelect::exitStep()
{
    if (dslib::BaseMenuHub* hub = getHub()) {
        hub->changeToMenu(BowDesignerGame::PAGE_RIBBON_CUT);
    }
}

void BowDesignerRibbonSelect::introCB(void* page)
{
    if (page != nullptr) {
        static_cast<BowDesignerRibbonSelect*>(page)->playMinigameIntro();
    }
}

void BowDesignerRibbonSelect::promptRibbonChoiceCB(void* page)
{
    if (page != nullptr) {
        static_cast<BowDesignerRibbonSelect*>(page)->promptToChooseRibbon();
    }
}

void BowDesignerRibbonSelect::exitStepCB(void* page)
{
    if (page != nullptr) {
        static_cast<BowDesignerRibbonSelect*>(page)->exitStep();
    }
}

void BowDesignerRibbonSelect::initIdleSequenceDir()
{
    InactivityCSDir& dir = getInactivityDir();
    // assign(1, ...) replaces any earlier ids with this single timeout sequence.
    m_idleSequenceIds.assign(1, dir.addTimeOutSequence(&promptRibbonChoiceCB, this));
    dir.setCurSequenceTo(m_idleSequenceIds[0]);
    dir.setEnabled(true);
}

void BowDesignerRibbonSelect::actOnInput(dslib::Event<dslib::InputEvent> const&)
{
    if (m_inputEnabled) {
        checkAndSelectRibbon();
    }
    Player const* player = the.m_pPlayer;
    // The hint works even after spool input is closed, as long as the hint button is touchable.
    // handleHintRequest then ignores it once a spool is chosen.
    if (player != nullptr && player->isHintButtonTouched() && isHintButtonTouchable()) {
        trackGameHintAchievement();
        handleHintRequest();
        SoundUtil::playHintSFX();
    }
}

void BowDesignerRibbonSelect::evalButtonPress(dslib::ButtonState::Type state, unsigned id)
{
    if (state != dslib::ButtonState::UP) {
        return;
    }
    // Any button release hides the confirm highlighter, not only the hint button's.
    if (m_pButtonHighlighter != nullptr && m_pButtonHighlighter->hasFlags(dslib::Object::FLAG_VISIBLE)) {
        m_pButtonHighlighter->setAnimationFlags(0);
        m_pButtonHighlighter->setVisible(false);
    }
    if (id == BUTTON_HINT) {
        handleHintRequest();
    }
}

}  // namespace game
