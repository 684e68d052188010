/*
 * Plays the host's greeting among sparkles, then moves on to ribbon selection. On a first play,
 * the global cutscene sequencer gets the greeting, a 150-tick delay and an advance callback, in
 * that order. A returning player gets only a queued callback. That callback clears the queue, lets
 * a touch advance and plays one of two greetings at random. Every greeting calls playSparklesCB,
 * which plays a sparkle sound and a tap effect on each sparkle marker.
 */
#include "game/bowdesigner/BowDesignerIntro.h"

#include <cstdlib>
#include <string>

#include "game/bowdesigner/BowDesignerGame.h"
#include "game/bowdesigner/PageObjects.h"
#include "game/save/Save.h"
#include "game/shell/Globals.h"
#include "game/vfx/HighlightEffects.h"

namespace game {

namespace {

// Sequencer ticks to wait after the first-play greeting before the page advances by itself.
constexpr int kAdvanceDelayTicks = 150;
// The markers are named sparklePos0, sparklePos1 and sparklePos2.
constexpr unsigned kSparkleCount = 3;

// The greetings differ only in their text key. Each one runs playSparklesCB and waits in ics::WAIT
// mode.
constexpr MinigameCutsceneData greeting(char const* key)
{
    return MinigameCutsceneData{1, key, nullptr, 0, 1, &BowDesignerIntro::playSparklesCB, nullptr, ics::WAIT, 20};
}

// When there is no save, the player counts as a first-time player.
bool hasPlayedBefore()
{
    return the.m_pSave != nullptr && the.m_pSave->getHasPlayed(MinigamesEnum::BOW_DESIGNER);
}

}  // namespace

dslib::GenericMenuID const BowDesignerIntro::ID = dslib::GenericMenu::getTypeIDByName("game::BowDesignerIntro");

MinigameCutsceneData const BowDesignerIntro::s_csdEstablishingShotFirstTime = greeting("MG_BDS_PELLINE_START1");
MinigameCutsceneData const BowDesignerIntro::s_csdEstablishingShotSubsequentTime1 = greeting("MG_BDS_PELLINE_START2");
MinigameCutsceneData const BowDesignerIntro::s_csdEstablishingShotSubsequentTime2 = greeting("MG_BDS_PELLINE_START4");

BowDesignerIntro::BowDesignerIntro(BowDesignerGame* game, unsigned menuId)
    : MinigameIntroPage("BowDesigner_Intro", game, menuId)
{
    ics::Cutscene* sequencer = the.m_pCutscene;
    // Without a sequencer nothing is queued, so the page never advances by itself.
    if (sequencer == nullptr) {
        return;
    }
    if (hasPlayedBefore()) {
        // A returning player moves on by touch only. The greeting's callback clears the queue, which
        // would drop an advance queued behind it; but on an empty queue the sequencer runs it at once,
        // before anything else is queued, so no advance is queued for this case at all.
        sequencer->callback(&playSubsequentIntroCB, this, nullptr);
        return;
    }
    playCutscene(&s_csdEstablishingShotFirstTime, 0);
    sequencer->delay(kAdvanceDelayTicks);
    sequencer->callback(&MinigameIntroPage::triggerAdvanceToNextStepCB, this, nullptr);
}

BowDesignerIntro::~BowDesignerIntro() = default;

unsigned BowDesignerIntro::getNextGameStepId()
{
    return BowDesignerGame::PAGE_RIBBON_SELECT;
}

// The page pointer arrives as the callback's user data.
void BowDesignerIntro::playSubsequentIntroCB(void* page)
{
    auto* intro = static_cast<BowDesignerIntro*>(page);
    if (intro == nullptr) {
        return;
    }
    if (the.m_pCutscene != nullptr) {
        the.m_pCutscene->terminate();
    }
    // Nothing queued will advance the page from here, so a touch must do it.
    intro->setTouchAdvances(true);
    // An odd rand() plays the first returning-player greeting, and an even one plays the second.
    intro->playCutscene(
        (std::rand() & 1) != 0 ? &s_csdEstablishingShotSubsequentTime1 : &s_csdEstablishingShotSubsequentTime2, 0);
}

void BowDesignerIntro::playSparklesCB(void* page)
{
    auto* intro = static_cast<BowDesignerIntro*>(page);
    if (intro == nullptr) {
        return;
    }
    intro->playSFX("MG_BDS_SFX_MAGICSPARKLE");
    for (unsigned i = 0; i < kSparkleCount; ++i) {
        // A marker missing from the layout is skipped, and the rest still sparkle.
        if (dslib::Object* spot = bowdesigner::findObject(*intro, "sparklePos" + std::to_string(i))) {
            tutorialTapEffect(spot);
        }
    }
}

}  // namespace game
