/*
 * The player taps the scissors to cut the chosen ribbon. The constructor gives both ribbon sprites
 * the chosen ribbon's fold resource, shows the flat one, registers the idle prompt and starts the
 * step intro. A returning player may tap at once. A first-time player watches the stylus
 * demonstration, and input opens only when promptToAttemptCB runs. A tap on the scissors sets
 * RIBBON_CUT, which plays the scissors frame and then the praise frame. The praise frame's
 * callback switches the hub to PAGE_CREATE_BOW. While the ribbon is uncut, the hint button or an
 * idle timeout shows the demonstration again.
 */
#include "game/bowdesigner/BowDesignerRibbonCut.h"

#include <string>

#include "dslib/core/Utils.h"
#include "dslib/scene/NewSpriteObject.h"
#include "game/bowdesigner/BowDesignerDefs.h"
#include "game/bowdesigner/BowDesignerGame.h"
#include "game/bowdesigner/PageObjects.h"
#include "game/cutscenes/CutsceneSprite.h"
#include "game/minigame/PixelBox.h"
#include "game/save/Save.h"
#include "game/shell/Globals.h"
#include "game/shell/Player.h"
#include "game/util/SoundUtil.h"

namespace game {

namespace {

// A narrator line with one text key and an optional callback that runs with it.
constexpr MinigameCutsceneData narratorStep(char const* key, void (*callback)(void*))
{
    return MinigameCutsceneData{1, key, nullptr, 0, 0, callback, nullptr, ics::WAIT, 20};
}

// When there is no save, the player counts as a first-time player.
bool hasPlayedBefore()
{
    return the.m_pSave != nullptr && the.m_pSave->getHasPlayed(MinigamesEnum::BOW_DESIGNER);
}

}  // namespace

dslib::GenericMenuID const BowDesignerRibbonCut::ID = dslib::GenericMenu::getTypeIDByName("game::BowDesignerRibbonCut");

char const* const BowDesignerRibbonCut::RIBBON_RESOURCE_PREFIX =
    "minigames/BowDesigner/ColorRibbonFolding/Ribbon_fold1";

MinigameCutsceneData const BowDesignerRibbonCut::s_csdFrameStepIntro = narratorStep("MG_BDS_PELLINE_INST", nullptr);
MinigameCutsceneData const BowDesignerRibbonCut::s_csdFrameInstructCut =
    narratorStep("MG_BDS_NARR_HELPSLIDE", &BowDesignerRibbonCut::promptToAttemptCB);
MinigameCutsceneData const BowDesignerRibbonCut::s_csdFramePromptToAttempt =
    narratorStep("MG_GENERIC_TUT_END", nullptr);
// Has no text. Its first callback starts the scissors animation, and its second holds the frame
// until that animation ends.
MinigameCutsceneData const BowDesignerRibbonCut::s_csdFrameCutAnim = {
    1, nullptr, nullptr, 0, 0, &BowDesignerRibbonCut::playScissorsCutCB, &BowDesignerRibbonCut::isScissorsAnimDoneCB,
    ics::WAIT, 0,
};
MinigameCutsceneData const BowDesignerRibbonCut::s_csdFramePerformedCut =
    narratorStep("h_PEL_GreatJob_5", &BowDesignerRibbonCut::exitStepCB);
// The first-play intro: the instruction, then the gesture line, whose callback opens input.
MinigameCutsceneData const BowDesignerRibbonCut::s_csdIntroSequence[2] = {
    narratorStep("MG_BDS_PELLINE_INST", nullptr),
    narratorStep("MG_BDS_NARR_HELPSLIDE", &BowDesignerRibbonCut::promptToAttemptCB),
};

BowDesignerRibbonCut::BowDesignerRibbonCut(BowDesignerGame* game, unsigned menuId)
    : MinigamePage("BowDesigner_RibbonCut", game, menuId, true, PAGE_MAIN),
      m_pScissors(bowdesigner::findObjectAs<dslib::NewSpriteObject>(*this, "scissors")),
      m_pSpool(bowdesigner::findObject(*this, "Spool")),
      m_pStylus(bowdesigner::findObjectAs<dslib::NewSpriteObject>(*this, "stylusSprite")),
      m_pGame(game),
      m_ribbonSprites{bowdesigner::findObjectAs<dslib::NewSpriteObject>(*this, "Ribbon_flat"),
                      bowdesigner::findObjectAs<dslib::NewSpriteObject>(*this, "Ribbon_cut")}
{
    // Without a hub the no-ribbon value is used, and getRibbonTypeName reads it as ribbon 0.
    const uint32_t ribbon = m_pGame != nullptr ? m_pGame->getBowData().ribbon : save::BowData::kNoRibbon;
    const std::string resource = std::string(RIBBON_RESOURCE_PREFIX) + BowDesignerDefs::getRibbonTypeName(ribbon);
    // m_ribbonSprites is indexed by RibbonCutState: 0 is flat and 1 is cut. Both get the same
    // resource, and visibility decides which one shows.
    for (dslib::NewSpriteObject* sprite : m_ribbonSprites) {
        if (sprite != nullptr) {
            sprite->setResource(resource, true);
        }
    }
    // m_ribbonState starts as RIBBON_NONE, so this call is not skipped as a repeat and shows the
    // flat sprite.
    setRibbonState(RIBBON_FLAT);
    initIdleSequenceDir();
    playStepIntro();
}

BowDesignerRibbonCut::~BowDesignerRibbonCut() = default;

void BowDesignerRibbonCut::setRibbonState(RibbonCutState state)
{
    // A repeated RIBBON_CUT returns here, so the scissors animation and praise never play twice.
    if (state == m_ribbonState) {
        return;
    }
    if (m_pShownRibbon != nullptr && m_pShownRibbon->hasFlags(dslib::Object::FLAG_VISIBLE)) {
        m_pShownRibbon->setVisible(false);
    }
    // RIBBON_NONE hides the current sprite and shows none. m_pShownRibbon then still points at the
    // hidden sprite.
    if (state <= RIBBON_CUT) {
        m_pShownRibbon = m_ribbonSprites[state];
        if (m_pShownRibbon != nullptr) {
            m_pShownRibbon->setVisible(true);
        }
    }
    // The cut animation is started before the praise line, whose callback leaves the page.
    if (state == RIBBON_CUT) {
        playCutAnimation();
        provideCutFeedback();
    }
    m_ribbonState = state;
}

void BowDesignerRibbonCut::setTabletHintEnabled(bool enabled)
{
    // Only when g_isPimlox is set does this change the on-screen hint button.
    if (!g_isPimlox) {
        return;
    }
    if (dslib::Object* hint = getObject(getButtonName(BUTTON_HINT))) {
        hint->setEnabled(enabled);
    }
}

void BowDesignerRibbonCut::showStylusDemonstration()
{
    if (m_pStylus != nullptr) {
        m_pStylus->setVisible(true);
        m_pStylus->playAnim(true, false);
    }
    // Taps are refused during the demonstration. promptToAttemptCB opens them again when the
    // instruction ends.
    m_touchEnabled = false;
    setTabletHintEnabled(false);
}

void BowDesignerRibbonCut::playStepIntro()
{
    if (m_pScissors != nullptr) {
        m_pScissors->setVisible(true);
    }
    // A returning player skips the stylus and may cut at once.
    if (hasPlayedBefore()) {
        m_touchEnabled = true;
        playCutscene(&s_csdFrameStepIntro, 0);
        return;
    }
    showStylusDemonstration();
    playCutscene(s_csdIntroSequence, 2);
}

void BowDesignerRibbonCut::promptToCutRibbon()
{
    // Once the ribbon is cut there is nothing left to show: replaying the demonstration would drop the
    // praise line that moves the page on and leave the player on a page with no cut to make.
    if (m_ribbonState == RIBBON_CUT) {
        return;
    }
    if (m_pScissors != nullptr) {
        m_pScissors->setVisible(true);
    }
    showStylusDemonstration();
    // This line's callback, promptToAttemptCB, opens touch and the hint again.
    playCutscene(&s_csdFrameInstructCut, 0);
}

void BowDesignerRibbonCut::promptToAttemptCB(void* page)
{
    auto* cut = static_cast<BowDesignerRibbonCut*>(page);
    if (cut == nullptr) {
        return;
    }
    // Touch and the hint open before the try-it line plays, so the player can cut during it.
    cut->m_touchEnabled = true;
    cut->setTabletHintEnabled(true);
    cut->promptToAttempt();
}

void BowDesignerRibbonCut::promptToAttempt()
{
    if (m_pStylus != nullptr) {
        m_pStylus->setVisible(false);
        // Hidden, with its animation flags cleared, so the demonstration does not keep running
        // unseen.
        m_pStylus->setAnimationFlags(0);
    }
    playCutscene(&s_csdFramePromptToAttempt, 0);
}

void BowDesignerRibbonCut::playCutAnimation()
{
    playCutscene(&s_csdFrameCutAnim, 0);
}

void BowDesignerRibbonCut::provideCutFeedback()
{
    playCutscene(&s_csdFramePerformedCut, 0);
}

void BowDesignerRibbonCut::playScissorsCutCB(void* page)
{
    auto* cut = static_cast<BowDesignerRibbonCut*>(page);
    if (cut != nullptr && cut->m_pScissors != nullptr) {
        cut->m_pScissors->playAnim(false, false);
    }
}

bool BowDesignerRibbonCut::isScissorsAnimDoneCB(void* page)
{
    auto* cut = static_cast<BowDesignerRibbonCut*>(page);
    // Returning false keeps the sequencer on this frame while the scissors animate. When the
    // animation has finished, the scissors and spool are hidden and the frame ends.
    if (cut == nullptr || CutsceneSprite::isAnimPlaying(cut->m_pScissors)) {
        return false;
    }
    if (cut->m_pScissors != nullptr) {
        cut->m_pScissors->setVisible(false);
    }
    if (cut->m_pSpool != nullptr) {
        cut->m_pSpool->setVisible(false);
    }
    return true;
}

void BowDesignerRibbonCut::respondToHintButton()
{
    // After the cut, hints are ignored so the praise and the page change are not interrupted.
    if (m_ribbonState == RIBBON_CUT) {
        return;
    }
    // The running line is stopped first, so the demonstration starts cleanly.
    terminateCutscene();
    promptToCutRibbon();
}

// The idle timeout's callback. promptToCutRibbon itself does nothing once the ribbon is cut.
void BowDesignerRibbonCut::hintPromptCB(void* page)
{
    if (page != nullptr) {
        static_cast<BowDesignerRibbonCut*>(page)->promptToCutRibbon();
    }
}

void BowDesignerRibbonCut::exitStep()
{
    // Without a hub the page stays.
    if (dslib::BaseMenuHub* hub = getHub()) {
        hub->changeToMenu(BowDesignerGame::PAGE_CREATE_BOW);
    }
}

void BowDesignerRibbonCut::exitStepCB(void* page)
{
    if (page != nullptr) {
        static_cast<BowDesignerRibbonCut*>(page)->exitStep();
    }
}

void BowDesignerRibbonCut::initIdleSequenceDir()
{
    InactivityCSDir& dir = getInactivityDir();
    // A single timeout sequence is added and made current, so idling replays the cut
    // demonstration.
    dir.setCurSequenceTo(dir.addTimeOutSequence(&hintPromptCB, this));
    dir.setEnabled(true);
}

void BowDesignerRibbonCut::actOnInput(dslib::Event<dslib::InputEvent> const& event)
{
    // Ignores input during the demonstration, after the cut, and for events without data.
    if (!m_touchEnabled || m_ribbonState == RIBBON_CUT || event.data == nullptr) {
        return;
    }
    // The touch point is tested against the scissors' absolute bounding box in pixels.
    if (m_pScissors != nullptr && isWithinBoxPixels(m_pScissors->getAbsBoundingBox(), event.data->getTouchPos())) {
        terminateCutscene();
        playSFX("MG_BDS_CUTRIBBON");
        setTabletHintEnabled(false);
        setRibbonState(RIBBON_CUT);
    }
    // Checked even after a cut in the same event. respondToHintButton then returns at once because
    // the state is already RIBBON_CUT.
    Player const* player = the.m_pPlayer;
    if (player != nullptr && player->isHintButtonTouched()) {
        trackGameHintAchievement();
        respondToHintButton();
        SoundUtil::playHintSFX();
    }
}

void BowDesignerRibbonCut::evalButtonPress(dslib::ButtonState::Type state, unsigned id)
{
    // Only a release of the hint button counts.
    if (state == dslib::ButtonState::UP && id == BUTTON_HINT) {
        respondToHintButton();
    }
}

}  // namespace game
