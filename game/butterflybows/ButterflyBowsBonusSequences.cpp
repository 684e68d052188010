// The bonus round's spoken sequences: the intro that starts play, the hint, and the outro that
// announces the count and ends the minigame.
#include <algorithm>
#include <string>

#include "Kelm/DebugMPI.h"
#include "dslib/effects/MoveEffect.h"
#include "dslib/gfx/ScreenSize.h"
#include "game/butterflybows/ButterflyBowTouchable.h"
#include "game/butterflybows/ButterflyBowsBonusMatch.h"
#include "game/butterflybows/ButterflyBowsGame.h"
#include "game/cutscenes/Cutscene.h"
#include "game/shell/Globals.h"
#include "game/util/SoundUtil.h"

namespace game {

namespace {

// One pixel in the fixed-point positions; -100 * kPixel places the exit 100 pixels above y = 0.
constexpr int kPixel = 4096;
constexpr unsigned kLeaveFrames = 60;
// Counts above this are spoken as this number, so 250 caught plays NA_100.
constexpr uint32_t kLargestSpokenCount = 100;
constexpr uint32_t kDebugModule = 1024;

// Three alternatives each, matching the count 3 given with them in s_SUCCESS_OUTRO.
const char* const s_ORLET_REWARD[] = {"MG_BB_ORLET_REWARD1", "MG_BB_ORLET_REWARD2", "MG_BB_ORLET_REWARD3"};
const char* const s_OUTRO_ALT[] = {"MG_BB_ORLET_END1", "MG_BB_ORLET_END2", "MG_BB_ORLET_END3"};

// Queues a dialog line that waits its turn, after the given delay; with no cutscene object it
// plays nothing.
void line(std::string const& key, int delay)
{
    if (the.m_pCutscene != nullptr) {
        the.m_pCutscene->dialog(key, ics::WAIT, delay);
    }
}

}  // namespace

// The last intro entry carries startBonusRoundCB, which moves the page to MATCH_PLAY and starts
// the play music.
MinigameCutsceneData const ButterflyBowsBonusMatch::s_INTRO[3] = {
    {1, "MG_BB_ORLET_PCKUPLICKETYSPLIT", nullptr, 0, 0, nullptr, nullptr, ics::WAIT, 20},
    {1, "MG_BB_NARR_TIMEATTACK", nullptr, 0, 0, nullptr, nullptr, ics::WAIT, 20},
    {1, "MG_BB_ORLET_READYSETGO", nullptr, 0, 0, &ButterflyBowsBonusMatch::startBonusRoundCB, nullptr, ics::WAIT, 20},
};

// Both outros end with exitBonusRoundCB, which leaves the minigame.
MinigameCutsceneData const ButterflyBowsBonusMatch::s_SUCCESS_OUTRO[2] = {
    {1, nullptr, s_ORLET_REWARD, 3, 0, nullptr, nullptr, ics::WAIT, 20},
    {1, nullptr, s_OUTRO_ALT, 3, 0, &ButterflyBowsBonusMatch::exitBonusRoundCB, nullptr, ics::WAIT, 20},
};

MinigameCutsceneData const ButterflyBowsBonusMatch::s_FAILURE_OUTRO[1] = {
    {1, "MG_BB_NA_OUTFAIL", nullptr, 0, 0, &ButterflyBowsBonusMatch::exitBonusRoundCB, nullptr, ics::WAIT, 20},
};

void ButterflyBowsBonusMatch::playIntro()
{
    playCutscene(s_INTRO, 3);
}

void ButterflyBowsBonusMatch::playHint()
{
    line("MG_BB_NARR_TIMEATTACK", 20);
}

void ButterflyBowsBonusMatch::playOutro()
{
    // Returns to the minigame music of the hub's game type, or of BUTTERFLY_BOWS when there is no
    // hub.
    SoundUtil::playMinigameMusic(m_hub != nullptr ? m_hub->getGameType() : MinigamesEnum::BUTTERFLY_BOWS);
    // Ends any running cutscene before the outro's lines are queued.
    terminateCutscene();
    // Everything on the field leaves through the top centre of the screen.
    const dslib::basic_uVector<int> exit(dslib::basic_Vector<int>(dslib::LCD_WIDTH_HALF * kPixel, -100 * kPixel, 0));
    // Only touchables still in slots are sent away here; those in m_leaving keep their last move.
    for (ButterflyBowTouchable* touchable : m_touchables) {
        if (touchable != nullptr) {
            touchable->stopFlight();
            touchable->setEffect(new dslib::MoveLinearEffect(exit, true, 0, kLeaveFrames));
        }
    }
    line("MG_BB_SFX_BOWFLUTTER", 20);
    line("SFX_GENERIC_FINALE", 20);
    // Example: 0 caught plays the failure cutscene only; 1 plays OUT1 then OUT3; 7 plays OUT1,
    // NA_7 and OUT2, then the success cutscene.
    if (m_caughtCount == 0) {
        playCutscene(s_FAILURE_OUTRO, 1);
        return;
    }
    line("MG_BB_NA_OUT1", 0);
    if (m_caughtCount == 1) {
        line("MG_BB_NA_OUT3", 0);
    } else {
        line("NA_" + std::to_string(std::min(m_caughtCount, kLargestSpokenCount)), 0);
        line("MG_BB_NA_OUT2", 0);
    }
    playCutscene(s_SUCCESS_OUTRO, 2);
}

void ButterflyBowsBonusMatch::exitStep()
{
    // The exit happens only through a ButterflyBowsGame hub; any other hub, or none, gets a debug
    // message and the page stays.
    MinigameMenuHub* hub = getMinigameHub();
    if (hub == nullptr || !hub->isA(ButterflyBowsGame::ID)) {
        Carvossa::Kelm::CDebugMPI debug(kDebugModule);
        const std::string& name = dslib::BaseMenuHub::getNameByTypeID(
            hub != nullptr ? hub->getClassId() : dslib::BaseMenuHub::INVALID_MENU_HUB_ID);
        debug.DebugOut(0, "ERROR:  %s can't be cast to a %s!!\n", name.c_str(),
                       dslib::BaseMenuHub::getNameByTypeID(ButterflyBowsGame::ID).c_str());
        return;
    }
    hub->exitMinigame(MinigameMenuHub::EXIT_COMPLETED, OrletEvents::FROM_BUTTERFLY_BOWS);
}

void ButterflyBowsBonusMatch::startBonusRoundCB(void* page)
{
    // page is the pointer handed back with the callback; null is ignored.
    if (page != nullptr) {
        static_cast<ButterflyBowsBonusMatch*>(page)->setState(MATCH_PLAY);
    }
}

void ButterflyBowsBonusMatch::exitBonusRoundCB(void* page)
{
    if (page != nullptr) {
        ButterflyBowsBonusMatch* self = static_cast<ButterflyBowsBonusMatch*>(page);
        // MATCH_EXIT is recorded first so that no earlier state can be set again, and then the
        // minigame is left.
        self->setState(MATCH_EXIT);
        self->exitStep();
    }
}

}  // namespace game
