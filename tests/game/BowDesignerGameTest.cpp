// The bow designer's hub, names and paths, and its intro page.
#include <algorithm>

#include "BowDesignerTestSupport.h"
#include "game/bowdesigner/BowDesignerCreateBow.h"
#include "game/bowdesigner/BowDesignerDecorateBow.h"
#include "game/bowdesigner/BowDesignerDefs.h"
#include "game/bowdesigner/BowDesignerIntro.h"
#include "game/bowdesigner/BowDesignerResults.h"
#include "game/bowdesigner/BowDesignerRibbonCut.h"
#include "game/bowdesigner/BowDesignerRibbonSelect.h"

namespace bowdesignertest {
namespace {

using game::BowDesignerGame;
using game::BowDesignerIntro;
namespace defs = game::BowDesignerDefs;

TEST(BowDesignerDefs, PathsAndNamesAnswerEmptyOutOfRange)
{
    struct Case {
        std::string got;
        char const* want;
    } const cases[] = {
        {defs::getSpoolInstancePath(0), "minigames/BowDesigner/spools/spool0"},
        {defs::getSpoolInstancePath(23), "minigames/BowDesigner/spools/spool23"},
        {defs::getSpoolInstancePath(24), ""},
        {defs::getDecoInstancePath(defs::DecoTypeId(0), defs::BOW_SIZE_SMALL),
         "/minigames/BowDesigner/dazzle/Gem_Small/gem1"},
        {defs::getDecoInstancePath(defs::DecoTypeId(7), defs::BOW_SIZE_FULL), ""},
        {defs::getGlitterInstancePath(defs::GlitterTypeId(4), defs::BOW_SIZE_FULL), ""},
        {defs::getPartyBowInstancePath(3, game::CustomerDefs::CUSTOMER_NONE), ""},
        {defs::g_DecoTypeNames[0], "gemRuby"},
        {defs::g_DecoTypeNames[6], "gemPurple"},
        {defs::g_GlitterTypeNames[0], "glitterGold"},
        {defs::g_GlitterTypeNames[3], "glitterRed"},
        // No choice made (24) or anything beyond reads as ribbon 0.
        {defs::getRibbonTypeName(23), "_PurpleDots"},
        {defs::getRibbonTypeName(24), "_Yellow"},
        {defs::getRibbonTypeName(0xFFFFFFFFu), "_Yellow"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(c.got, c.want);
    }
}

class BowDesignerHubTest : public BowDesignerFixture {};

// The fill loop asks for the next free slot before filling slot n, so each step shows that the
// lowest empty slot is picked.
TEST_F(BowDesignerHubTest, SlotsFillFromTheLowestAndTheOrderGoesToTheCurrentCustomer)
{
    // A fresh design starts with no ribbon, no glitter and every deco slot empty.
    enterDesigner();
    save::BowData const& design = m_hub->getBowData();
    EXPECT_EQ(design.ribbon, save::BowData::kNoRibbon);
    EXPECT_EQ(design.glitter, save::BowData::kNoGlitter);
    for (auto const& slot : design.decoSlots) {
        EXPECT_EQ(slot.deco, defs::DecoSlot::kEmpty);
    }

    // Each slot gets values built from its index, with x = n and y = -n, so later checks can tell
    // which slot was stored; for n = 4, y is -4.
    for (unsigned n = 0; n < 20; ++n) {
        ASSERT_EQ(m_hub->getNextAvailableSlot(), n);
        *m_hub->getSlot(n) = defs::DecoSlot{int32_t(n), -int32_t(n), n % 7, n};
    }
    // With all 20 slots full, the next-slot answer stays at 19, the last index, not past the end.
    // That is why fullness is checked through isSlotAvailable as well.
    EXPECT_EQ(m_hub->getNextAvailableSlot(), 19u) << "all full";
    EXPECT_FALSE(m_hub->isSlotAvailable(19));
    // Index 20 is out of range: it is not available, getSlot gives null, and clearSlot(20) leaves
    // nothing the later checks can see.
    EXPECT_FALSE(m_hub->isSlotAvailable(20));
    EXPECT_EQ(m_hub->getSlot(20), nullptr);
    m_hub->clearSlot(20);
    m_hub->clearSlot(12);
    m_hub->clearSlot(5);
    // After slots 12 and 5 are cleared, the lower one, 5, comes next, and a cleared slot has its x
    // and order back at 0.
    EXPECT_EQ(m_hub->getNextAvailableSlot(), 5u);
    EXPECT_TRUE(m_hub->isSlotAvailable(12));
    EXPECT_EQ(m_hub->getSlot(5)->x, 0);
    EXPECT_EQ(m_hub->getSlot(5)->order, 0u);

    // The design goes to the named customer's saved bow. Saving for CUSTOMER_NONE leaves another
    // customer, here Vesperine, with no ribbon.
    m_hub->getBowData().ribbon = 3;
    m_hub->saveBowOrder(game::CustomerDefs::CUSTOMER_ROSALT);
    m_hub->saveBowOrder(game::CustomerDefs::CUSTOMER_NONE);
    ASSERT_NE(save().getBow(game::CustomerDefs::CUSTOMER_ROSALT), nullptr);
    EXPECT_EQ(save().getBow(game::CustomerDefs::CUSTOMER_ROSALT)->ribbon, 3u);
    // Slot 4's y of -4 came from the fill loop, so the saved bow carries the deco slots as well as
    // the ribbon.
    EXPECT_EQ(save().getBow(game::CustomerDefs::CUSTOMER_ROSALT)->decoSlots[4].y, -4);
    EXPECT_EQ(save().getBow(game::CustomerDefs::CUSTOMER_VESPERINE)->ribbon, save::BowData::kNoRibbon);
}

TEST_F(BowDesignerHubTest, EachPageIdBuildsItsPage)
{
    enterDesigner();
    // The hub answers to both its own ID and the generic minigame hub's, and entering it makes the
    // intro the current menu.
    EXPECT_TRUE(m_hub->isA(BowDesignerGame::ID));
    EXPECT_TRUE(m_hub->isA(game::MinigameMenuHub::ID));
    ASSERT_NE(m_hub->getCurMenu(), nullptr);
    EXPECT_TRUE(m_hub->getCurMenu()->isA(BowDesignerIntro::ID));
    struct Case {
        unsigned id;
        dslib::GenericMenuID page;
    } const cases[] = {
        {BowDesignerGame::PAGE_RIBBON_SELECT, game::BowDesignerRibbonSelect::ID},
        {BowDesignerGame::PAGE_RIBBON_CUT, game::BowDesignerRibbonCut::ID},
        {BowDesignerGame::PAGE_CREATE_BOW, game::BowDesignerCreateBow::ID},
        {BowDesignerGame::PAGE_DECORATE_BOW, game::BowDesignerDecorateBow::ID},
        {BowDesignerGame::PAGE_RESULTS, game::BowDesignerResults::ID},
        {BowDesignerGame::PAGE_INTRO, BowDesignerIntro::ID},
    };
    // Every page ID must build a page of its own class that points back to this hub. Only the
    // intro and results pages get their own page types, and every other page is a main page.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.id);
        game::MinigamePage* page = open<game::MinigamePage>(c.id);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->isA(c.page));
        EXPECT_EQ(page->getMinigameHub(), m_hub);
        EXPECT_EQ(page->getPageType(), c.id == BowDesignerGame::PAGE_INTRO     ? game::MinigamePage::PAGE_INTRO
                                       : c.id == BowDesignerGame::PAGE_RESULTS ? game::MinigamePage::PAGE_RESULT
                                                                               : game::MinigamePage::PAGE_MAIN);
    }
}

TEST_F(BowDesignerHubTest, AFirstIntroGreetsAmongSparklesAndMovesOnByItself)
{
    // The sparkle clip is registered before entering so that starting it can be counted later.
    clip("MG_BDS_SFX_MAGICSPARKLE.ogg", 200);
    enterDesigner();
    auto* intro = dynamic_cast<BowDesignerIntro*>(m_hub->getCurMenu());
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(queuedLines(), std::vector<std::string>{"MG_BDS_PELLINE_START1"});
    // The first intro queues the greeting, a callback, a delay and a final callback, which drive
    // the sparkles and the move to the next page.
    EXPECT_EQ(queuedTypes(), (std::vector<unsigned>{Seq::SEG_CHARACTER_DIALOG_STATE, Seq::SEG_CALLBACK,
                                                     Seq::SEG_DELAY, Seq::SEG_CALLBACK}));
    EXPECT_FALSE(intro->getTouchAdvances());
    // A tap in open space at (200, 150) is ignored because the first intro does not advance on
    // touch.
    tap(*intro, 200, 150);
    EXPECT_FALSE(intro->hasAdvanced()) << "touches do not advance a first intro";

    // Running the queue to its end plays the sparkle sound once and reaches the ribbon choice with
    // no input.
    drainSequencer();
    EXPECT_EQ(countStarted("MG_BDS_SFX_MAGICSPARKLE.ogg"), 1);
    ASSERT_NE(m_hub->getCurMenu(), nullptr);
    EXPECT_TRUE(m_hub->getCurMenu()->isA(game::BowDesignerRibbonSelect::ID));
}

TEST_F(BowDesignerHubTest, ALaterIntroWaitsForATouchOutsideTheBackButton)
{
    setPlayedBefore(true);
    enterDesigner();
    auto* intro = dynamic_cast<BowDesignerIntro*>(m_hub->getCurMenu());
    ASSERT_NE(intro, nullptr);
    // The greeting's callback ran as it was queued: the line and its sparkles are all that is left.
    EXPECT_EQ(queuedTypes(), (std::vector<unsigned>{Seq::SEG_CHARACTER_DIALOG_STATE, Seq::SEG_CALLBACK}));
    // Even 400 frames leave the intro current and unadvanced.
    frames(400);
    EXPECT_FALSE(intro->hasAdvanced()) << "nothing advances a later intro by itself";
    EXPECT_EQ(m_hub->getCurMenu(), intro);
    EXPECT_TRUE(intro->getTouchAdvances());

    // The tap at (4, 4) is swallowed by the back button. The tap at (200, 150) advances, and the
    // ribbon choice is only set as pending, not opened at once.
    tap(*intro, 4, 4);  // on the back button
    EXPECT_FALSE(intro->hasAdvanced());
    tap(*intro, 200, 150);
    EXPECT_TRUE(intro->hasAdvanced());
    EXPECT_EQ(m_hub->getPendingMenuId(), unsigned(BowDesignerGame::PAGE_RIBBON_SELECT));
}

TEST_F(BowDesignerHubTest, ALaterGreetingIsOneOfTwoLines)
{
    setPlayedBefore(true);
    enterDesigner();
    auto* intro = dynamic_cast<BowDesignerIntro*>(m_hub->getCurMenu());
    ASSERT_NE(intro, nullptr);
    std::vector<std::string> seen;
    // The loop stops any queued cutscene before each call so that the queue holds only that call's
    // single greeting. Across 40 calls both START2 and START4 must appear.
    for (int i = 0; i < 40; ++i) {
        the.m_pCutscene->terminate();
        BowDesignerIntro::playSubsequentIntroCB(intro);
        std::vector<std::string> const lines = queuedLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0] == "MG_BDS_PELLINE_START2" || lines[0] == "MG_BDS_PELLINE_START4") << lines[0];
        if (std::find(seen.begin(), seen.end(), lines[0]) == seen.end()) {
            seen.push_back(lines[0]);
        }
    }
    EXPECT_EQ(seen.size(), 2u);
    // Both callbacks are called with null, and the test asks only that they return.
    BowDesignerIntro::playSubsequentIntroCB(nullptr);
    BowDesignerIntro::playSparklesCB(nullptr);
}

}  // namespace
}  // namespace bowdesignertest
