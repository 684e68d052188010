/*
 * Runs the bow designer's fold page: the constructor finds the sprites and enters the first fold,
 * which names the ribbon resource, loads one guide point per guide frame and plays a prompt. Touch
 * input goes to the GuideTrace, and once every point is traced the page plays a reward sequence of
 * two constant cutscene records. The first record starts the ribbon's fold animation and, through
 * isRibbonAnimPlayingCB, moves on to the next fold once the animation stops. The cutscene
 * callbacks are static and cast their void* argument back to the page; only the last praise line's
 * callback leaves for the decorate page.
 */
#include "game/bowdesigner/BowDesignerCreateBow.h"

#include <string>
#include <utility>

#include "dslib/resource/SpriteResourceData.h"
#include "dslib/scene/NewSpriteObject.h"
#include "game/bowdesigner/BowDesignerDefs.h"
#include "game/bowdesigner/BowDesignerGame.h"
#include "game/bowdesigner/PageObjects.h"
#include "game/cutscenes/CutsceneSprite.h"
#include "game/save/Save.h"
#include "game/shell/Globals.h"
#include "game/shell/Player.h"
#include "game/util/SoundUtil.h"
#include "game/vfx/TouchSparkles.h"

namespace game {

namespace {

using bowdesigner::GuideTrace;

// Volume of the looping swipe sound that updateSwipeSound starts.
constexpr unsigned char kSwipeVolume = 80;

// One cutscene step that says the line with the given key and then runs the callback; every line
// step shares the other fields.
constexpr MinigameCutsceneData lineStep(char const* key, void (*callback)(void*))
{
    return MinigameCutsceneData{1, key, nullptr, 0, 0, callback, nullptr, ics::WAIT, 20};
}

// A step with no line: its first callback starts the ribbon animation, and its second reports
// through its result whether the step may end.
constexpr MinigameCutsceneData animStep()
{
    return MinigameCutsceneData{1,
                                nullptr,
                                nullptr,
                                0,
                                0,
                                &BowDesignerCreateBow::playCurRibbonAnimCB,
                                &BowDesignerCreateBow::isRibbonAnimPlayingCB,
                                ics::WAIT,
                                0};
}

constexpr MinigameCutsceneData introLooping() { return lineStep("MG_BDS_PELLINE_INST1", nullptr); }
constexpr MinigameCutsceneData instructToFold1()
{
    return lineStep("MG_BDS_NARR_HELPSLIDE1", &BowDesignerCreateBow::promptToAttemptCB);
}
constexpr MinigameCutsceneData finalLooping() { return lineStep("MG_BDS_PELLINE_INST3", nullptr); }
constexpr MinigameCutsceneData instructToFold2()
{
    return lineStep("MG_BDS_NARR_HELPSLIDE2_ALT", &BowDesignerCreateBow::promptToAttemptCB);
}
constexpr MinigameCutsceneData correctFold1() { return lineStep("MG_PELLINE_DIDIT_2", nullptr); }
// Only this record carries exitStepCB, so the page leaves only after the second fold's praise
// line.
constexpr MinigameCutsceneData correctFold2()
{
    return lineStep("MG_BDS_PELLINE_BOWCOMPLETE", &BowDesignerCreateBow::exitStepCB);
}

// With no save loaded, the page acts as on a first play.
bool hasPlayedBefore()
{
    return the.m_pSave != nullptr && the.m_pSave->getHasPlayed(MinigamesEnum::BOW_DESIGNER);
}

// The sum is taken in 64 bits so that two large ints cannot overflow, and the shift floors: (10,
// 21) gives 15 and (-3, 0) gives -2.
int32_t centre(int lo, int hi)
{
    return static_cast<int32_t>((static_cast<int64_t>(lo) + hi) >> 1);
}

GuideTrace::Point centreOf(dslib::basic_sBox<int> const& box)
{
    return GuideTrace::Point(centre(box.minX, box.maxX), centre(box.minY, box.maxY), 0);
}

}  // namespace

dslib::GenericMenuID const BowDesignerCreateBow::ID = dslib::GenericMenu::getTypeIDByName("game::BowDesignerCreateBow");

// setRibbonState appends the fold number (state + 1) and the ribbon type's name, so FOLD_SECOND
// asks for "Ribbon_fold2" followed by that name.
char const* const BowDesignerCreateBow::s_RIBBON_STATE_PREFIX = "/minigames/BowDesigner/ColorRibbonFolding/Ribbon_fold";
char const* const BowDesignerCreateBow::SFX_SWIPE = "MG_BDS_SFX_SWIPE.ogg";
// Indexed by the fold just completed, 0 for the first and 1 for the second.
char const* const BowDesignerCreateBow::FOLD_SFX[2] = {"MG_BDS_SFX_RIBBONSWIPE", "MG_BDS_SFX_RIBBON_FOLD"};

MinigameCutsceneData const BowDesignerCreateBow::s_csdFrameIntroLooping = introLooping();
MinigameCutsceneData const BowDesignerCreateBow::s_csdFrameInstructToFold1 = instructToFold1();
MinigameCutsceneData const BowDesignerCreateBow::s_csdFrameFinalLooping = finalLooping();
MinigameCutsceneData const BowDesignerCreateBow::s_csdFrameInstructToFold2 = instructToFold2();
MinigameCutsceneData const BowDesignerCreateBow::s_csdFramePromptToAttempt = lineStep("MG_GENERIC_TUT_END", nullptr);
MinigameCutsceneData const BowDesignerCreateBow::s_csdFramePromptYourTurn =
    lineStep("MG_BDS_PELLINE_YOURTURN", nullptr);
MinigameCutsceneData const BowDesignerCreateBow::s_csdFrameRibbonAnimFold1 = animStep();
MinigameCutsceneData const BowDesignerCreateBow::s_csdFrameCorrectFold1 = correctFold1();
MinigameCutsceneData const BowDesignerCreateBow::s_csdFrameRibbonAnimFold2 = animStep();
MinigameCutsceneData const BowDesignerCreateBow::s_csdFrameCorrectFold2 = correctFold2();
// Built from the same constant records as the single steps, so no copy depends on initialisation order.
MinigameCutsceneData const BowDesignerCreateBow::s_csdLoopSequence1[2] = {introLooping(), instructToFold1()};
MinigameCutsceneData const BowDesignerCreateBow::s_csdLoopSequence2[2] = {finalLooping(), instructToFold2()};
// One row per fold: the animation step, then the praise line.
MinigameCutsceneData const BowDesignerCreateBow::s_csdRewardFrameArray[2][2] = {
    {animStep(), correctFold1()},
    {animStep(), correctFold2()},
};

// Any sprite or button not found stays null, and every later use checks for it.
BowDesignerCreateBow::BowDesignerCreateBow(BowDesignerGame* hub, unsigned menuId)
    : MinigamePage("BowDesigner_CreateBow", hub, menuId, true, PAGE_MAIN),
      m_pRibbonSprite(bowdesigner::findObjectAs<dslib::NewSpriteObject>(*this, "ribbonSprite")),
      m_pGuideSprite(bowdesigner::findObjectAs<dslib::NewSpriteObject>(*this, "horizontalGuideSprite")),
      m_pStylusSprite(bowdesigner::findObjectAs<dslib::NewSpriteObject>(*this, "stylusSprite")),
      m_pHintButton(getObject(getButtonName(BUTTON_HINT))),
      m_pHub(hub)
{
    initIdleSequenceDir();
    // This does its work only because m_foldState starts at FOLD_NOT_STARTED; an equal state would
    // return at once.
    setRibbonState(FOLD_FIRST);
    if (the.m_pTouchSparkles != nullptr) {
        the.m_pTouchSparkles->enable();
    }
}

BowDesignerCreateBow::~BowDesignerCreateBow()
{
    if (the.m_pTouchSparkles != nullptr) {
        the.m_pTouchSparkles->disable();
    }
    // A swipe loop still sounding when the page goes is stopped.
    if (m_swipeSound != NO_SFX && SoundUtil::isSFXPlaying(m_swipeSound)) {
        SoundUtil::stopSFX(m_swipeSound);
    }
}

void BowDesignerCreateBow::update()
{
    MinigamePage::update();
    Player const* player = the.m_pPlayer;
    // Hints from the player's hint button work only while the hint is available;
    // playCurRibbonAnimCB withholds it during the fold animation.
    if (player != nullptr && player->isHintButtonTouched() && m_hintStatus == HINT_AVAILABLE) {
        trackGameHintAchievement();
        respondToHintButton();
        SoundUtil::playHintSFX();
    }
    updateSwipeSound();
}

void BowDesignerCreateBow::updateSwipeSound()
{
    // Called every update, so the loop starts and stops within a frame of the stroke state
    // changing.
    bool const playing = m_swipeSound != NO_SFX && SoundUtil::isSFXPlaying(m_swipeSound);
    if (m_trace.getStrokeState() == GuideTrace::STROKE_TRACING) {
        // Started again each time it ends, so it sounds for as long as the player traces.
        if (!playing) {
            m_swipeSound = SoundUtil::playSFX(SFX_SWIPE, kSwipeVolume, true, false);
        }
    } else if (playing) {
        SoundUtil::stopSFX(m_swipeSound);
        m_swipeSound = NO_SFX;
    }
}

void BowDesignerCreateBow::evalButtonPress(dslib::ButtonState::Type state, unsigned id)
{
    if (state == dslib::ButtonState::UP && id == BUTTON_HINT) {
        respondToHintButton();
    }
}

void BowDesignerCreateBow::respondToHintButton()
{
    // The running cutscene ends first so the hint prompt replaces it rather than queueing behind
    // it.
    terminateCutscene();
    promptToFoldRibbon(true);
}

void BowDesignerCreateBow::initIdleSequenceDir()
{
    InactivityCSDir& dir = getInactivityDir();
    // A single timeout sequence, whose callback repeats the prompt with the hint.
    m_idleSequenceIds.assign(1, dir.addTimeOutSequence(&inactivePromptCB, this));
    dir.setCurSequenceTo(m_idleSequenceIds[0]);
    dir.setEnabled(true);
}

void BowDesignerCreateBow::actOnInput(dslib::Event<dslib::InputEvent> const& event)
{
    // Input counts only during a fold, after a prompt has enabled it, and when the event carries
    // data.
    if (m_foldState == FOLD_NOT_STARTED || m_foldState == FOLD_FOLDED || !m_inputEnabled || event.data == nullptr) {
        return;
    }
    dslib::InputEvent const& input = *event.data;
    if (input.touching && m_pStylusSprite != nullptr) {
        // The first touch hides the looping stylus demonstration.
        m_pStylusSprite->setVisible(false);
    }
    GuideTrace::Outcome const outcome =
        m_trace.step(input.touching, input.lastTouching, input.getTouchPos(), input.getTouchDelta());
    // Called after every step so the guide sprite follows the path even when the trace is not
    // finished.
    showTracedFrame();
    if (outcome == GuideTrace::ALL_DONE) {
        terminateCutscene();
        provideCorrectFeedback();
    }
}

void BowDesignerCreateBow::showTracedFrame()
{
    if (m_pGuideSprite != nullptr && m_pGuideSprite->getFrame() != m_trace.getShownFrame()) {
        m_pGuideSprite->showFrame(m_trace.getShownFrame());
    }
}

void BowDesignerCreateBow::extractRefPointData()
{
    std::vector<GuideTrace::Point> points;
    // With no guide sprite or no sprite data there are no frames, the point list is empty and the
    // trace starts complete.
    dslib::SpriteResourceData const* data = m_pGuideSprite != nullptr ? m_pGuideSprite->getSpriteData() : nullptr;
    unsigned const frames = data != nullptr ? data->getFrameCount() : 0;
    points.resize(frames);
    for (unsigned f = 0; f < frames; ++f) {
        // Each frame is shown in turn because the boxes are read from the frame on show.
        m_pGuideSprite->showFrame(f);
        if (m_pGuideSprite->getVulnerableBoxCount() > 0) {
            points[f] = centreOf(m_pGuideSprite->getVulnerableBox());
        } else if (f == 0) {
            // Placed on the screen like the boxes, so that the point compares with touch positions.
            points[f] = centreOf(m_pGuideSprite->getAbsBoundingBox());
        } else {
            // A frame with no box repeats the previous point, so each frame still has a point.
            points[f] = points[f - 1];
        }
    }
    if (m_pGuideSprite != nullptr) {
        // Left on frame 0, where tracing starts.
        m_pGuideSprite->showFrame(0);
    }
    m_trace.load(std::move(points));
}

void BowDesignerCreateBow::loadAndPlayGuideSet(unsigned set)
{
    // The set is the fold state; any set above 1 is ignored.
    if (set > 1) {
        return;
    }
    if (set == 1) {
        // The second fold swaps to the circular guide; the horizontal one was hidden by
        // stopAndHideGuideSet while the first fold's animation played.
        m_pGuideSprite = bowdesigner::findObjectAs<dslib::NewSpriteObject>(*this, "circularGuideSprite");
    }
    extractRefPointData();
    if (m_pGuideSprite != nullptr) {
        m_pGuideSprite->setVisible(true);
    }
}

void BowDesignerCreateBow::setRibbonState(RibbonFoldState state)
{
    if (state == m_foldState) {
        return;
    }
    m_foldState = state;
    // Folding finished: the guide and stylus are hidden and idle prompts stop, with no new guide
    // or prompt.
    if (state == FOLD_FOLDED) {
        stopAndHideGuideSet();
        getInactivityDir().setEnabled(false);
        return;
    }
    if (m_pRibbonSprite != nullptr) {
        // Without a hub the name uses the no-ribbon type.
        uint32_t const ribbon = m_pHub != nullptr ? m_pHub->getBowData().ribbon : save::BowData::kNoRibbon;
        m_pRibbonSprite->setResource(std::string(s_RIBBON_STATE_PREFIX) + std::to_string(state + 1) +
                                         BowDesignerDefs::getRibbonTypeName(ribbon),
                                     true);
    }
    loadAndPlayGuideSet(state);
    promptToFoldRibbon(false);
    // A guide without points has nothing to trace: the fold completes after its prompt.
    if (m_trace.isComplete()) {
        provideCorrectFeedback();
    }
}

void BowDesignerCreateBow::advanceRibbonState()
{
    // FOLD_FIRST moves to FOLD_SECOND and FOLD_SECOND to FOLD_FOLDED; any other state stays.
    if (m_foldState == FOLD_FIRST) {
        setRibbonState(FOLD_SECOND);
    } else if (m_foldState == FOLD_SECOND) {
        setRibbonState(FOLD_FOLDED);
    }
}

void BowDesignerCreateBow::stopAndHideGuideSet()
{
    if (m_pGuideSprite != nullptr) {
        m_pGuideSprite->setVisible(false);
    }
    if (m_pStylusSprite != nullptr) {
        // Clearing the flags stops the looping stylus animation before it is hidden.
        m_pStylusSprite->setAnimationFlags(0);
        m_pStylusSprite->setVisible(false);
    }
}

bool BowDesignerCreateBow::isRibbonAnimPlaying() const
{
    // False once folded, so the reward step ends without waiting on a sprite.
    return m_foldState != FOLD_FOLDED && m_pRibbonSprite != nullptr &&
           (m_pRibbonSprite->getAnimationFlags() & dslib::NewSpriteObject::ANIM_PLAYING) != 0;
}

void BowDesignerCreateBow::playRibbonAnim()
{
    if (m_foldState != FOLD_FOLDED && m_pRibbonSprite != nullptr) {
        m_pRibbonSprite->playAnim(false, false);
    }
}

void BowDesignerCreateBow::setHintEnabled(HintStatusId status)
{
    if (status == m_hintStatus) {
        return;
    }
    if (m_pHintButton != nullptr) {
        // The hint button is enabled only while the hint is available.
        m_pHintButton->setEnabled(status == HINT_AVAILABLE);
    }
    m_hintStatus = status;
}

void BowDesignerCreateBow::showStylusLooping()
{
    if (m_pStylusSprite != nullptr) {
        m_pStylusSprite->setVisible(true);
        m_pStylusSprite->playAnim(true, false);
    }
}

void BowDesignerCreateBow::promptToFoldRibbon(bool hint)
{
    bool const played = hasPlayedBefore();
    // Input is enabled here; the instruction steps enable it again through promptToAttemptCB.
    m_inputEnabled = true;
    // For each fold a hint replays the instruction alone, a returning player hears only the
    // looping line, and a first play hears the looping line followed by the instruction; the
    // stylus demonstration runs on the first fold's hint and first play only.
    if (m_foldState == FOLD_FIRST) {
        if (hint) {
            showStylusLooping();
            playCutscene(&s_csdFrameInstructToFold1, 0);
        } else if (played) {
            playCutscene(&s_csdFrameIntroLooping, 0);
        } else {
            showStylusLooping();
            playCutscene(s_csdLoopSequence1, 2);
        }
    } else if (m_foldState == FOLD_SECOND) {
        if (hint) {
            playCutscene(&s_csdFrameInstructToFold2, 0);
        } else if (played) {
            playCutscene(&s_csdFrameFinalLooping, 0);
        } else {
            playCutscene(s_csdLoopSequence2, 2);
        }
    }
}

void BowDesignerCreateBow::promptToAttempt()
{
    if (m_pStylusSprite != nullptr) {
        m_pStylusSprite->setVisible(false);
    }
    // The second fold uses its own your-turn line; any other state gets the generic one.
    playCutscene(m_foldState == FOLD_SECOND ? &s_csdFramePromptYourTurn : &s_csdFramePromptToAttempt, 0);
}

void BowDesignerCreateBow::provideCorrectFeedback()
{
    // States other than the two folds fall back to the first fold's sound and reward.
    unsigned const index = m_foldState == FOLD_FIRST || m_foldState == FOLD_SECOND ? unsigned(m_foldState) : 0u;
    playSFX(FOLD_SFX[index]);
    playCutscene(s_csdRewardFrameArray[index], 2);
}

void BowDesignerCreateBow::exitStep()
{
    if (dslib::BaseMenuHub* hub = getHub()) {
        hub->changeToMenu(BowDesignerGame::PAGE_DECORATE_BOW);
    }
}

void BowDesignerCreateBow::promptToAttemptCB(void* page)
{
    // Each callback ignores a null page.
    if (auto* create = static_cast<BowDesignerCreateBow*>(page)) {
        create->m_inputEnabled = true;
        create->promptToAttempt();
    }
}

void BowDesignerCreateBow::inactivePromptCB(void* page)
{
    if (auto* create = static_cast<BowDesignerCreateBow*>(page)) {
        create->promptToFoldRibbon(true);
    }
}

void BowDesignerCreateBow::playCurRibbonAnimCB(void* page)
{
    if (auto* create = static_cast<BowDesignerCreateBow*>(page)) {
        // The hint stays withheld until isRibbonAnimPlayingCB finds the animation stopped.
        create->setHintEnabled(HINT_WITHHELD);
        create->playRibbonAnim();
    }
}

void BowDesignerCreateBow::exitStepCB(void* page)
{
    if (auto* create = static_cast<BowDesignerCreateBow*>(page)) {
        create->exitStep();
    }
}

bool BowDesignerCreateBow::isRibbonAnimPlayingCB(void* page)
{
    auto* create = static_cast<BowDesignerCreateBow*>(page);
    if (create == nullptr) {
        // A null page reports the step as done, so the cutscene is not held.
        return true;
    }
    if (create->isRibbonAnimPlaying()) {
        // While the animation plays, the guide is hidden and the step is held by returning false.
        create->stopAndHideGuideSet();
        return false;
    }
    // Once the animation stops, the next fold is set up (its ribbon, guide and prompt) or, after
    // the second, folding ends; the hint comes back only while a fold remains.
    create->advanceRibbonState();
    if (create->m_foldState != FOLD_FOLDED) {
        create->setHintEnabled(HINT_AVAILABLE);
    }
    return true;
}

}  // namespace game
