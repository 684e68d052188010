// The bow designer's ribbon choice (locks, the announcement of a new ribbon, the one final choice) and
// its ribbon cut (the demonstration, the cut and what the hint does around it).
#include "BowDesignerTestSupport.h"
#include "dslib/core/Utils.h"
#include "dslib/sound/CarvSound.h"
#include "game/bowdesigner/BowDesignerCreateBow.h"
#include "game/bowdesigner/BowDesignerRibbonCut.h"
#include "game/bowdesigner/BowDesignerRibbonSelect.h"
#include "game/cutscenes/CutsceneSprite.h"
#include "game/states/HomeState.h"

namespace bowdesignertest {
namespace {

using game::BowDesignerGame;
using game::BowDesignerRibbonCut;
using game::BowDesignerRibbonSelect;
using dslib::Object;


class BowDesignerRibbonTest : public BowDesignerFixture {
protected:
    // The flag is cleared here so that the tablet test cannot leave it set for the tests that
    // follow.
    void TearDown() override
    {
        g_isPimlox = false;
        BowDesignerFixture::TearDown();
    }
    // The highest unlocked ribbon is written to the save slot before entering, so the page sees it
    // when it builds its locks.
    BowDesignerRibbonSelect* openSelect(uint32_t maxUnlocked)
    {
        slot().maxUnlockedRibbonId = maxUnlocked;
        enterDesigner();
        return open<BowDesignerRibbonSelect>(BowDesignerGame::PAGE_RIBBON_SELECT);
    }
    // The spool's touch as the scene graph leaves it: begun in this frame, held, or dragged.
    static void touchSpool(BowDesignerRibbonSelect& page, unsigned id, uint32_t flags)
    {
        // This sets the flags the page reads on its next event without going through a real touch.
        page.getSpool(id)->raiseFlags(flags);
    }
    void hintKey()
    {
        // This presses the hardware hint key for the page's next event.
        keys(game::Player::KEY_HINT, 0);
    }
};

TEST_F(BowDesignerRibbonTest, LockedSpoolsShowTheEmptySpool)
{
    struct Case {
        uint32_t maxUnlocked;
        std::vector<unsigned> items;
        std::vector<unsigned> unlocked;
    } const cases[] = {
        {8, {}, {0, 1, 2, 3, 4, 5, 8}},
        {8, {3}, {0, 1, 2, 3, 4, 5, 6, 8}},
        {2, {4}, {0, 1, 2, 7}},
        {23, {3, 4}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.maxUnlocked);
        activate(c.items);
        BowDesignerRibbonSelect* page = openSelect(c.maxUnlocked);
        ASSERT_NE(page, nullptr);
        for (unsigned id = 0; id < 24; ++id) {
            bool const open = std::find(c.unlocked.begin(), c.unlocked.end(), id) != c.unlocked.end();
            EXPECT_EQ(page->isRibbonLocked(id), !open) << id;
            // A locked spool shows the empty-spool resource in place of its own spool path.
            EXPECT_TRUE(shows(page->getSpool(id), open ? game::BowDesignerDefs::getSpoolInstancePath(id)
                                                       : BowDesignerRibbonSelect::EMPTY_SPOOL_RESOURCE))
                << id;
        }
        // Items, trinklet bits and the state are reset so that each case enters the designer
        // fresh.
        game::Trinklet::m_sTrinkLetsAvailable = 0;
        slot().trinkletBits = 0;
        change(game::HomeState::ID);
    }
}

TEST_F(BowDesignerRibbonTest, ALockedSpoolExplainsItselfAndLeavesTheChoiceOpen)
{
    clip("MG_BDS_SFX_RIBBONTAP.ogg", 100);
    clip("MG_BDS_NA_EMPTYRIBBON.ogg", 100);
    BowDesignerRibbonSelect* page = openSelect(8);
    ASSERT_NE(page, nullptr);
    // Spool 9 lies above the maximum of 8, so tapping it plays the tap sound and the empty-ribbon
    // narration. It makes no choice and input stays on.
    touchSpool(*page, 9, Object::FLAG_TOUCHING);
    send(*page, event(true, false, spoolX(9) + 2, spoolY(9) + 2, 0, 0));
    EXPECT_EQ(countStarted("MG_BDS_SFX_RIBBONTAP.ogg"), 1);
    EXPECT_EQ(countStarted("MG_BDS_NA_EMPTYRIBBON.ogg"), 1);
    EXPECT_EQ(m_hub->getBowData().ribbon, save::BowData::kNoRibbon);
    EXPECT_TRUE(page->isInputEnabled());

    // A bonus ribbon without its item: the item's phrase instead.
    page->getSpool(9)->lowerFlags(Object::FLAG_TOUCH_MASK);
    // Spool 6 is within the maximum but locked without its item, so the named item phrase plays
    // and still no ribbon is chosen.
    touchSpool(*page, 6, Object::FLAG_TOUCHING);
    clip("Trinklets_Nar_Name_4.ogg", 100);
    send(*page, event(true, false, spoolX(6) + 2, spoolY(6) + 2, 0, 0));
    EXPECT_EQ(countStarted("Trinklets_Nar_Name_4.ogg"), 1);
    EXPECT_EQ(m_hub->getBowData().ribbon, save::BowData::kNoRibbon);

    page->getSpool(6)->lowerFlags(Object::FLAG_TOUCH_MASK);
    // Spool 3 is open, so the same tap sets the ribbon to 3.
    touchSpool(*page, 3, Object::FLAG_TOUCHING);
    send(*page, event(true, false, spoolX(3) + 2, spoolY(3) + 2, 0, 0));
    EXPECT_EQ(m_hub->getBowData().ribbon, 3u);
}

TEST_F(BowDesignerRibbonTest, OnlyATouchBegunInThisFrameChoosesAndTheLowerIdWins)
{
    BowDesignerRibbonSelect* page = openSelect(23);
    ASSERT_NE(page, nullptr);
    // Held from an earlier frame, or dragged: no choice.
    touchSpool(*page, 2, Object::FLAG_TOUCHING | Object::FLAG_WAS_TOUCHING);
    touchSpool(*page, 5, Object::FLAG_TOUCHING | Object::FLAG_DRAGGING);
    // Spool 2 was held since an earlier frame and spool 5 is being dragged, so neither makes a
    // choice.
    send(*page, event(true, true, 0, 0, 0, 0));
    EXPECT_EQ(m_hub->getBowData().ribbon, save::BowData::kNoRibbon);

    // Spool 11 is touched after 17, but the lower ID wins and becomes the selected spool.
    touchSpool(*page, 17, Object::FLAG_TOUCHING);
    touchSpool(*page, 11, Object::FLAG_TOUCHING);
    send(*page, event(true, false, 0, 0, 0, 0));
    EXPECT_EQ(m_hub->getBowData().ribbon, 11u);
    EXPECT_EQ(page->getSelectedSpool(), page->getSpool(11));
}

TEST_F(BowDesignerRibbonTest, TheChoiceIsFinalAndItsConfirmationMovesToTheCut)
{
    BowDesignerRibbonSelect* page = openSelect(8);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(isVisible(page->getButtonHighlighter()));
    // Before any choice, the button highlighter sits at x = 280, on the confirm button.
    EXPECT_EQ(page->getButtonHighlighter()->getPosition().x, px(280)) << "moved onto the confirm button";
    touchSpool(*page, 4, Object::FLAG_TOUCHING);
    send(*page, event(true, false, 0, 0, 0, 0));
    ASSERT_EQ(m_hub->getBowData().ribbon, 4u);
    // Choosing turns off input and the idle prompt, places the spool highlight on spool 4 and
    // queues the feedback line.
    EXPECT_FALSE(page->isInputEnabled());
    EXPECT_FALSE(page->getInactivityDir().isEnabled());
    EXPECT_TRUE(isVisible(page->getSpoolHighlight()));
    EXPECT_EQ(page->getSpoolHighlight()->getPosition().x, px(spoolX(4)));
    EXPECT_EQ(page->getSpoolHighlight()->getPosition().y, px(spoolY(4)));
    EXPECT_EQ(queuedLines(), std::vector<std::string>{"MG_BDS_PELLINE_FEEDBACK1"});

    // Later taps, the hint key and the hint button change nothing; releasing a button only hides the
    // button highlighter.
    page->getSpool(4)->lowerFlags(Object::FLAG_TOUCH_MASK);
    touchSpool(*page, 2, Object::FLAG_TOUCHING);
    send(*page, event(true, false, 0, 0, 0, 0));
    // The cutscene is stopped before the hint key, so the key is ignored because a choice exists,
    // not because a line is playing.
    the.m_pCutscene->terminate();
    hintKey();
    send(*page, event(false, false, 0, 0, 0, 0));
    button(*page, dslib::ButtonState::UP, game::MinigamePage::BUTTON_HINT);
    EXPECT_EQ(m_hub->getBowData().ribbon, 4u);
    EXPECT_TRUE(queuedLines().empty());
    // The button-up event only hides the highlighter and leaves the ribbon at 4.
    EXPECT_FALSE(isVisible(page->getButtonHighlighter()));

    // The confirm feedback is called directly, and running frames must reach the ribbon cut page.
    page->provideConfirmFeedback();
    EXPECT_TRUE(runUntilPage(BowDesignerGame::PAGE_RIBBON_CUT));
}

TEST_F(BowDesignerRibbonTest, ANewRibbonIsAnnouncedOnceBeforeTheChoicePrompt)
{
    struct Case {
        uint32_t maxUnlocked;
        bool announced;
    } const cases[] = {{8, true}, {3, true}, {6, false}, {7, false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.maxUnlocked);
        // Each case marks a ribbon as just unlocked. With a maximum of 8 or 3, the announcement
        // line and a leading delay come before the prompt and the new spool gets effects. With 6
        // or 7, only the prompt comes.
        slot().ribbonJustUnlocked = 1;
        BowDesignerRibbonSelect* page = openSelect(c.maxUnlocked);
        ASSERT_NE(page, nullptr);
        std::vector<std::string> const lines = queuedLines();
        ASSERT_EQ(lines.size(), c.announced ? 2u : 1u);
        if (c.announced) {
            EXPECT_EQ(lines[0], "MG_BDS_NA_INTRO_RIBBON");
            EXPECT_EQ(queuedTypes()[0], unsigned(Seq::SEG_DELAY));
            EXPECT_TRUE(page->getSpool(c.maxUnlocked)->hasEffects()) << "the new spool is highlighted";
        }
        EXPECT_TRUE(lines.back() == "MG_BDS_PELLINE_CHOOSEBOW1" || lines.back() == "MG_BDS_PELLINE_CHOOSEBOW2" ||
                    lines.back() == "MG_BDS_PELLINE_START3")
            << lines.back();
        // The just-unlocked flag is cleared once the page opens, so the announcement is heard only
        // once.
        EXPECT_FALSE(save().getWasRibbonUnlocked());
        change(game::HomeState::ID);
    }
}

TEST_F(BowDesignerRibbonTest, TheHintRepeatsTheChoicePromptUntilAChoice)
{
    clip("h_KROM_MenuSelectSfx_6.ogg", 100);
    BowDesignerRibbonSelect* page = openSelect(8);
    ASSERT_NE(page, nullptr);
    the.m_pCutscene->terminate();
    // Once the queue is empty, the hint button queues the one choice prompt.
    button(*page, dslib::ButtonState::UP, game::MinigamePage::BUTTON_HINT);
    EXPECT_EQ(queuedLines().size(), 1u);
    // The hardware key only while nothing is said: with the prompt queued neither the hint sound nor
    // the hint event comes.
    const std::string hintEvent = gametest::achievementLine(32);
    hintKey();
    send(*page, event(false, false, 0, 0, 0, 0));
    EXPECT_EQ(countStarted("h_KROM_MenuSelectSfx_6.ogg"), 0);
    EXPECT_EQ(countUsageLines(hintEvent), 0);
    EXPECT_EQ(queuedLines().size(), 1u);
    // With the queue emptied, the same event without a new key press now plays the hint sound,
    // logs the usage line once and queues the prompt again.
    the.m_pCutscene->terminate();
    send(*page, event(false, false, 0, 0, 0, 0));
    EXPECT_EQ(countStarted("h_KROM_MenuSelectSfx_6.ogg"), 1);
    EXPECT_EQ(countUsageLines(hintEvent), 1);
    EXPECT_EQ(queuedLines().size(), 1u);
    // The idle prompt is the same sequence.
    the.m_pCutscene->terminate();
    // Firing the inactivity callback by hand queues the same single prompt line.
    page->getInactivityDir().triggerInactivityCB();
    EXPECT_EQ(queuedLines().size(), 1u);
}

class BowDesignerCutTest : public BowDesignerRibbonTest {
protected:
    BowDesignerRibbonCut* openCut(uint32_t ribbon)
    {
        enterDesigner();
        // The ribbon is set after entering but before the cut page opens, since the page picks its
        // sprites when it opens.
        m_hub->getBowData().ribbon = ribbon;
        return open<BowDesignerRibbonCut>(BowDesignerGame::PAGE_RIBBON_CUT);
    }
    static void touchScissors(BowDesignerRibbonCut& page)
    {
        // The point (216, 116) lies on the scissors.
        send(page, event(true, false, 216, 116, 0, 0));
    }
};

TEST_F(BowDesignerCutTest, AFirstCutIsDemonstratedThenTheScissorsCutAndThePageMovesOn)
{
    // The yellow fold sprite is registered so that the page's ribbon sprites can resolve to it.
    addSprites({"minigames/BowDesigner/ColorRibbonFolding/Ribbon_fold1_Yellow"}, 40, 10);
    BowDesignerRibbonCut* page = openCut(save::BowData::kNoRibbon);
    ASSERT_NE(page, nullptr);
    // With no ribbon chosen, both the flat and the cut sprites use ribbon 0's yellow fold.
    for (auto state : {BowDesignerRibbonCut::RIBBON_FLAT, BowDesignerRibbonCut::RIBBON_CUT}) {
        EXPECT_TRUE(shows(page->getRibbonSprite(state), "minigames/BowDesigner/ColorRibbonFolding/Ribbon_fold1_Yellow"))
            << "no ribbon chosen reads as ribbon 0";
    }
    EXPECT_EQ(page->getShownRibbon(), page->getRibbonSprite(BowDesignerRibbonCut::RIBBON_FLAT));
    EXPECT_TRUE(isVisible(page->getScissors()));
    EXPECT_TRUE(isVisible(page->getStylus()));
    // During the demonstration, touch is off and the stylus is shown while the instruction and
    // help-slide lines play, so touching the scissors cuts nothing.
    EXPECT_FALSE(page->isTouchEnabled());
    EXPECT_EQ(queuedLines(), (std::vector<std::string>{"MG_BDS_PELLINE_INST", "MG_BDS_NARR_HELPSLIDE"}));
    touchScissors(*page);
    EXPECT_EQ(page->getRibbonState(), BowDesignerRibbonCut::RIBBON_FLAT) << "no cut during the demonstration";

    drainSequencer();
    // Once the queue drains, touch turns on and the stylus hides.
    EXPECT_TRUE(page->isTouchEnabled());
    EXPECT_FALSE(isVisible(page->getStylus()));
    // A touch at (100, 20) misses the scissors and leaves the ribbon flat.
    send(*page, event(true, false, 100, 20, 0, 0));
    EXPECT_EQ(page->getRibbonState(), BowDesignerRibbonCut::RIBBON_FLAT) << "away from the scissors";
    touchScissors(*page);
    // The cut swaps the shown sprite to the cut ribbon, hides the flat one, starts the scissors
    // animation and queues the praise line.
    EXPECT_EQ(page->getRibbonState(), BowDesignerRibbonCut::RIBBON_CUT);
    EXPECT_EQ(page->getShownRibbon(), page->getRibbonSprite(BowDesignerRibbonCut::RIBBON_CUT));
    EXPECT_FALSE(isVisible(page->getRibbonSprite(BowDesignerRibbonCut::RIBBON_FLAT)));
    EXPECT_TRUE(game::CutsceneSprite::isAnimPlaying(page->getScissors()));
    EXPECT_EQ(queuedLines(), std::vector<std::string>{"h_PEL_GreatJob_5"});

    // The scissors stay visible for two frames and are hidden with the spool on the third. The
    // page then moves on to creating the bow.
    frames(2);
    EXPECT_TRUE(isVisible(page->getScissors())) << "while they cut";
    frame();
    EXPECT_FALSE(isVisible(page->getScissors())) << "hidden with the spool once they have cut";
    EXPECT_FALSE(isVisible(page->getSpool()));
    EXPECT_TRUE(runUntilPage(BowDesignerGame::PAGE_CREATE_BOW));
}

TEST_F(BowDesignerCutTest, AReturningPlayerCutsAtOnceAndOnlyTheSecondLineSpeaksInShortCutscenes)
{
    setPlayedBefore(true);
    BowDesignerRibbonCut* page = openCut(5);
    ASSERT_NE(page, nullptr);
    // A returning player gets no demonstration: touch is on at once, the stylus is hidden and only
    // the instruction line is queued.
    EXPECT_TRUE(page->isTouchEnabled());
    EXPECT_FALSE(isVisible(page->getStylus()));
    EXPECT_EQ(queuedLines(), std::vector<std::string>{"MG_BDS_PELLINE_INST"});

    // For a first-time player in short cutscenes, reopening the cut after the ribbon choice queues
    // only the help slide and drops the instruction line.
    setPlayedBefore(false);
    m_player->setFullCutscene(false);
    open<BowDesignerRibbonSelect>(BowDesignerGame::PAGE_RIBBON_SELECT);
    page = open<BowDesignerRibbonCut>(BowDesignerGame::PAGE_RIBBON_CUT);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(queuedLines(), std::vector<std::string>{"MG_BDS_NARR_HELPSLIDE"});
}

TEST_F(BowDesignerCutTest, TheHintShowsTheDemonstrationAgainButNotOnceTheRibbonIsCut)
{
    setPlayedBefore(true);
    BowDesignerRibbonCut* page = openCut(2);
    ASSERT_NE(page, nullptr);
    // The hint replays the demonstration: touch turns off, the stylus shows and the help slide is
    // queued.
    button(*page, dslib::ButtonState::UP, game::MinigamePage::BUTTON_HINT);
    EXPECT_FALSE(page->isTouchEnabled());
    EXPECT_TRUE(isVisible(page->getStylus()));
    EXPECT_EQ(queuedLines(), std::vector<std::string>{"MG_BDS_NARR_HELPSLIDE"});
    drainSequencer();
    EXPECT_TRUE(page->isTouchEnabled());

    // The hardware key works like the button while the scissors wait.
    hintKey();
    // The key press takes effect on the next event and queues the help slide like the button does.
    send(*page, event(false, false, 0, 0, 0, 0));
    EXPECT_EQ(queuedLines(), std::vector<std::string>{"MG_BDS_NARR_HELPSLIDE"});
    drainSequencer();

    touchScissors(*page);
    ASSERT_EQ(page->getRibbonState(), BowDesignerRibbonCut::RIBBON_CUT);
    // The queue is saved after the cut so the later hints can be shown to leave it untouched.
    std::vector<unsigned> const queue = queuedTypes();
    // Replaying the demonstration now would drop the praise that moves the page on.
    button(*page, dslib::ButtonState::UP, game::MinigamePage::BUTTON_HINT);
    // Neither the button nor the callback called directly changes the queue or shows the stylus.
    BowDesignerRibbonCut::hintPromptCB(page);
    EXPECT_EQ(queuedTypes(), queue);
    EXPECT_FALSE(isVisible(page->getStylus()));
}

TEST_F(BowDesignerCutTest, OnTheTabletTheHintButtonIsOffDuringDemonstrationsAndFromTheCutOn)
{
    // With this flag set, the hint object is disabled while the demonstration plays. It is enabled
    // once the queue drains and disabled again from the cut on. TearDown clears the flag.
    g_isPimlox = true;
    BowDesignerRibbonCut* page = openCut(1);
    ASSERT_NE(page, nullptr);
    Object* hint = page->getObject("hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->hasFlags(Object::FLAG_ENABLED));
    drainSequencer();
    EXPECT_TRUE(hint->hasFlags(Object::FLAG_ENABLED));
    touchScissors(*page);
    EXPECT_FALSE(hint->hasFlags(Object::FLAG_ENABLED));
}

}  // namespace
}  // namespace bowdesignertest
