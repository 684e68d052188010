// The bow designer's fold page: guide points read from the guide sprites, tracing through the page,
// the two folds with their animations and praise, the prompts by fold and player, the hint and the
// tracing sound.
#include "BowDesignerTestSupport.h"
#include "game/bowdesigner/BowDesignerCreateBow.h"
#include "game/bowdesigner/BowDesignerDecorateBow.h"

namespace bowdesignertest {
namespace {

using game::BowDesignerCreateBow;
using game::BowDesignerGame;
using dslib::Object;

// A guide whose frame f marks the point (x, y) of the list with a 2 x 2 box around it; a point given
// as (-1, -1) has no box (its frame repeats the point before).
sprite_test::SpriteRecipe guide(std::vector<std::pair<int, int>> const& points)
{
    // Each frame whose point is given gets one vulnerablebox entry tagged with frame f. For the
    // point (100, 100) the box starts at (99, 99) and is 2 x 2, so its centre falls on the point
    // itself.
    std::vector<ParamEntry> params;
    for (size_t f = 0; f < points.size(); ++f) {
        // A (-1, -1) point adds no box, so that frame has no params of its own. The page's guide
        // points then repeat the point before at that index, as GuidePointsComeFromTheFramesBoxes
        // checks.
        if (points[f].first >= 0) {
            params.push_back(ParamEntry::box("vulnerablebox", points[f].first - 1, points[f].second - 1, 2, 2,
                                             int16_t(f), 0));
        }
    }
    // The recipe gets one frame per listed point, boxed or not, so frame numbers keep matching the
    // indices of the point list.
    sprite_test::SpriteRecipe r = sprite_test::frames(unsigned(points.size()), 1);
    r.hasParams = true;
    r.params = std::move(params);
    return r;
}

// Builds the two guides, both fold sprites in the yellow and the red ribbon, and a swipe clip. Its
// helpers open the fold page with a chosen ribbon, trace strokes through it and run frames until a
// fold state is reached.
class BowDesignerCreateBowTest : public BowDesignerFixture {
protected:
    void SetUp() override
    {
        // The base fixture's set-up runs first; the sprites and the clip below are added to what
        // it prepares.
        BowDesignerFixture::SetUp();
        // The first fold: one stroke along y = 100; the second: a stroke and, 40 pixels on, a second.
        addSprite("test/guideA", guide({{100, 100}, {110, 100}, {-1, -1}, {120, 100}, {130, 100}}));
        // The 40-pixel jump between its second and third points is what starts a new stroke: once
        // this guide is loaded, getStrokeStarts is {0, 2}.
        addSprite("test/guideB", guide({{100, 150}, {110, 150}, {150, 150}, {160, 150}}));
        for (char const* ribbon : {"_Yellow", "_Red"}) {
            for (int fold = 1; fold <= 2; ++fold) {
                // Ribbon 0 shows the _Yellow sprites and ribbon 2 the _Red ones, as the tests
                // check through shows().
                addSprites({std::string("minigames/BowDesigner/ColorRibbonFolding/Ribbon_fold") +
                            std::to_string(fold) + ribbon},
                           60, 30, 3);
            }
        }
        // The swipe clip outlasts one update, so the swipe-sound test sees a single start until
        // frames(30) lets it end.
        clip("MG_BDS_SFX_SWIPE.ogg", 300);
    }
    BowDesignerCreateBow* openFold(uint32_t ribbon)
    {
        enterDesigner();
        // The ribbon is set on the hub's bow data before the page is opened, so the page picks
        // that colour when it is built.
        m_hub->getBowData().ribbon = ribbon;
        return open<BowDesignerCreateBow>(BowDesignerGame::PAGE_CREATE_BOW);
    }
    static void trace(BowDesignerCreateBow& page, std::vector<std::pair<int, int>> const& stroke)
    {
        // The press carries no earlier position. Each later event is a drag that carries the point
        // before it. The release gives the last point only as its previous position, which is
        // where the stroke ends.
        send(page, event(true, false, stroke[0].first, stroke[0].second, 0, 0));
        for (size_t i = 1; i < stroke.size(); ++i) {
            send(page, event(true, true, stroke[i].first, stroke[i].second, stroke[i - 1].first, stroke[i - 1].second));
        }
        send(page, event(false, true, 0, 0, stroke.back().first, stroke.back().second));
    }
    // Frames until the fold state is the one given (or n frames have run).
    bool runUntilFold(BowDesignerCreateBow& page, BowDesignerCreateBow::RibbonFoldState fold, unsigned n = 300)
    {
        // The loop stops as soon as the state matches. The bool result lets the caller ASSERT
        // rather than run on after n frames without the fold.
        for (unsigned i = 0; i < n && page.getFoldState() != fold; ++i) {
            frame();
        }
        return page.getFoldState() == fold;
    }
};

TEST_F(BowDesignerCreateBowTest, GuidePointsComeFromTheFramesBoxes)
{
    // With ribbon 2 the page opens on the first fold in red, with the guide at frame 0.
    BowDesignerCreateBow* page = openFold(2);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getFoldState(), BowDesignerCreateBow::FOLD_FIRST);
    EXPECT_TRUE(shows(page->getRibbonSprite(), "/minigames/BowDesigner/ColorRibbonFolding/Ribbon_fold1_Red"));
    EXPECT_TRUE(isVisible(page->getGuideSprite()));
    EXPECT_EQ(page->getGuideSprite()->getFrame(), 0u);
    // The want list holds the box centres converted with px, in frame order. The third entry
    // repeats (110, 100) because frame 2 has no box.
    std::vector<Vec> const want = {Vec(px(100), px(100), 0), Vec(px(110), px(100), 0), Vec(px(110), px(100), 0),
                                   Vec(px(120), px(100), 0), Vec(px(130), px(100), 0)};
    EXPECT_EQ(page->getTrace().getPoints(), want);
    // All of guideA's points lie within 10 pixels of each other, so the page finds a single stroke
    // starting at 0.
    EXPECT_EQ(page->getTrace().getStrokeStarts(), std::vector<uint32_t>{0});
    EXPECT_TRUE(page->isInputEnabled()) << "set by the first prompt";

    // The guide shows the frame of the point reached; the repeated point shows no frame of its own.
    send(*page, event(true, false, 101, 101, 0, 0));
    // A touch near point 0 moves the guide on to frame 1.
    EXPECT_EQ(page->getGuideSprite()->getFrame(), 1u);
    send(*page, event(true, true, 111, 100, 101, 101));
    // Reaching (110, 100) passes both point 1 and its repeat at index 2. The index becomes 2 while
    // the frame stays 1, since frame 2 holds no box.
    EXPECT_EQ(page->getTrace().getCurrentIndex(), 2u);
    EXPECT_EQ(page->getGuideSprite()->getFrame(), 1u);
    send(*page, event(true, true, 119, 100, 111, 100));
    // Near (120, 100) the next boxed point, 3, is reached, so the guide skips frame 2.
    EXPECT_EQ(page->getGuideSprite()->getFrame(), 3u);
}

TEST_F(BowDesignerCreateBowTest, TwoTracedFoldsAnimateThePraiseFollowsAndThePageMovesOn)
{
    // The ribbon swipe clip is registered only here, because only this test counts its starts.
    clip("MG_BDS_SFX_RIBBONSWIPE.ogg", 100);
    BowDesignerCreateBow* page = openFold(0);
    ASSERT_NE(page, nullptr);
    Object* hint = page->getObject("hint");
    ASSERT_NE(hint, nullptr);
    // The stroke covers all of guideA, so the first fold completes at the release. The ribbon
    // swipe sound, the withheld hint and the praise line follow in that same call.
    trace(*page, {{100, 100}, {110, 100}, {120, 100}, {130, 100}});
    EXPECT_TRUE(page->getTrace().isComplete());
    EXPECT_EQ(countStarted("MG_BDS_SFX_RIBBONSWIPE.ogg"), 1);
    EXPECT_EQ(page->getHintStatus(), BowDesignerCreateBow::HINT_WITHHELD);
    EXPECT_FALSE(hint->hasFlags(Object::FLAG_ENABLED));
    EXPECT_TRUE(page->isRibbonAnimPlaying());
    EXPECT_EQ(queuedLines(), std::vector<std::string>{"MG_PELLINE_DIDIT_2"});
    // One frame has to run before the guide is hidden for the fold animation.
    frame();
    EXPECT_FALSE(isVisible(page->getGuideSprite())) << "hidden while the fold plays";

    // The second fold comes only after the first fold's animation finishes, which can take many
    // frames.
    ASSERT_TRUE(runUntilFold(*page, BowDesignerCreateBow::FOLD_SECOND));
    EXPECT_TRUE(shows(page->getRibbonSprite(), "/minigames/BowDesigner/ColorRibbonFolding/Ribbon_fold2_Yellow"));
    EXPECT_EQ(page->getGuideSprite(), page->getObject("circularGuideSprite"));
    EXPECT_TRUE(isVisible(page->getGuideSprite()));
    EXPECT_EQ(page->getTrace().getStrokeStarts(), (std::vector<uint32_t>{0, 2}));
    EXPECT_EQ(page->getHintStatus(), BowDesignerCreateBow::HINT_AVAILABLE);
    EXPECT_TRUE(hint->hasFlags(Object::FLAG_ENABLED));
    std::vector<std::string> lines = queuedLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "MG_BDS_NARR_HELPSLIDE2_ALT") << "the second fold's prompt follows the praise";

    // The first stroke alone leaves the trace incomplete; the second stroke, 40 pixels on,
    // completes it.
    trace(*page, {{100, 150}, {110, 150}});
    EXPECT_FALSE(page->getTrace().isComplete());
    trace(*page, {{150, 150}, {160, 150}});
    EXPECT_TRUE(page->getTrace().isComplete());
    // After the second fold, the guide is hidden, the inactivity prompts are off, the hint is
    // withheld and the completion line is queued. Then the hub moves on to the decorate page.
    ASSERT_TRUE(runUntilFold(*page, BowDesignerCreateBow::FOLD_FOLDED));
    EXPECT_FALSE(isVisible(page->getGuideSprite()));
    EXPECT_FALSE(page->getInactivityDir().isEnabled());
    EXPECT_EQ(page->getHintStatus(), BowDesignerCreateBow::HINT_WITHHELD) << "no hint after the second fold";
    EXPECT_EQ(queuedLines(), std::vector<std::string>{"MG_BDS_PELLINE_BOWCOMPLETE"});
    EXPECT_TRUE(runUntilPage(BowDesignerGame::PAGE_DECORATE_BOW));
}

TEST_F(BowDesignerCreateBowTest, PromptsDependOnTheFoldTheHintAndEarlierPlay)
{
    struct Case {
        BowDesignerCreateBow::RibbonFoldState fold;
        bool hint;
        bool played;
        std::vector<std::string> lines;
        bool stylus;
    } const cases[] = {
        {BowDesignerCreateBow::FOLD_FIRST, true, true, {"MG_BDS_NARR_HELPSLIDE1"}, true},
        {BowDesignerCreateBow::FOLD_FIRST, false, true, {"MG_BDS_PELLINE_INST1"}, false},
        {BowDesignerCreateBow::FOLD_FIRST, false, false, {"MG_BDS_PELLINE_INST1", "MG_BDS_NARR_HELPSLIDE1"}, true},
        {BowDesignerCreateBow::FOLD_SECOND, true, false, {"MG_BDS_NARR_HELPSLIDE2_ALT"}, false},
        {BowDesignerCreateBow::FOLD_SECOND, false, true, {"MG_BDS_PELLINE_INST3"}, false},
        {BowDesignerCreateBow::FOLD_SECOND, false, false, {"MG_BDS_PELLINE_INST3", "MG_BDS_NARR_HELPSLIDE2_ALT"},
         false},
        {BowDesignerCreateBow::FOLD_FOLDED, true, false, {}, false},
    };
    // Each row is checked on this one page by stepping its fold state forward. A row needing the
    // first fold again gets a page reopened further down.
    BowDesignerCreateBow* page = openFold(0);
    ASSERT_NE(page, nullptr);
    for (auto const& c : cases) {
        SCOPED_TRACE(std::to_string(c.fold) + (c.hint ? " hint" : "") + (c.played ? " played" : ""));
        setPlayedBefore(c.played);
        while (page->getFoldState() != c.fold) {
            // advanceRibbonState moves the fold on without any tracing or animation, to reach the
            // row's fold directly.
            page->advanceRibbonState();
        }
        // Clearing the queue and hiding the stylus first means the lines and the stylus checked
        // next come from this prompt alone.
        the.m_pCutscene->terminate();
        page->getStylusSprite()->setVisible(false);
        page->promptToFoldRibbon(c.hint);
        EXPECT_EQ(queuedLines(), c.lines);
        EXPECT_EQ(isVisible(page->getStylusSprite()), c.stylus);
        if (c.fold == BowDesignerCreateBow::FOLD_SECOND) {
            // Back to the first fold for the next rows: a new page.
            open<game::BowDesignerDecorateBow>(BowDesignerGame::PAGE_DECORATE_BOW);
            page = open<BowDesignerCreateBow>(BowDesignerGame::PAGE_CREATE_BOW);
            ASSERT_NE(page, nullptr);
        }
    }
}

TEST_F(BowDesignerCreateBowTest, TheInstructionEndsWithYourTurnAndATouchHidesTheStylus)
{
    BowDesignerCreateBow* page = openFold(0);
    ASSERT_NE(page, nullptr);
    // On the first fold the new page opens with the stylus already shown.
    EXPECT_TRUE(isVisible(page->getStylusSprite()));
    the.m_pCutscene->terminate();
    // On the first fold this callback queues the generic end-of-tutorial line and hides the
    // stylus. Any touch on the page, here at (300, 200), hides it too.
    BowDesignerCreateBow::promptToAttemptCB(page);
    EXPECT_EQ(queuedLines(), std::vector<std::string>{"MG_GENERIC_TUT_END"});
    EXPECT_FALSE(isVisible(page->getStylusSprite()));
    page->getStylusSprite()->setVisible(true);
    send(*page, event(true, false, 300, 200, 0, 0));
    EXPECT_FALSE(isVisible(page->getStylusSprite()));
    page->advanceRibbonState();
    the.m_pCutscene->terminate();
    BowDesignerCreateBow::promptToAttemptCB(page);
    // Once the fold has been advanced, the same callback queues the your-turn line instead.
    EXPECT_EQ(queuedLines(), std::vector<std::string>{"MG_BDS_PELLINE_YOURTURN"});
    // The callbacks accept a null page. With no page, isRibbonAnimPlayingCB answers true.
    BowDesignerCreateBow::promptToAttemptCB(nullptr);
    BowDesignerCreateBow::inactivePromptCB(nullptr);
    EXPECT_TRUE(BowDesignerCreateBow::isRibbonAnimPlayingCB(nullptr));
}

TEST_F(BowDesignerCreateBowTest, TheHintKeyPromptsOnlyWhileTheHintIsAvailable)
{
    // As a returning player the first prompt is the instruction alone, so the hint's help line is
    // what the key adds.
    setPlayedBefore(true);
    BowDesignerCreateBow* page = openFold(0);
    ASSERT_NE(page, nullptr);
    the.m_pCutscene->terminate();
    keys(game::Player::KEY_HINT, 0);
    page->update();
    // With the hint available, holding the hint key through one update queues the first fold's
    // help line.
    EXPECT_EQ(queuedLines(), std::vector<std::string>{"MG_BDS_NARR_HELPSLIDE1"});

    the.m_pCutscene->terminate();
    // The hint key is still held here, so the empty queue is due only to the withheld status.
    page->setHintEnabled(BowDesignerCreateBow::HINT_WITHHELD);
    page->update();
    EXPECT_TRUE(queuedLines().empty());
}

TEST_F(BowDesignerCreateBowTest, TheSwipeSoundRepeatsWhileTracingAndStopsWithIt)
{
    setPlayedBefore(true);
    BowDesignerCreateBow* page = openFold(0);
    ASSERT_NE(page, nullptr);
    page->update();
    // No sound handle is held before the stylus touches the page.
    EXPECT_EQ(page->getSwipeSoundHandle(), game::MinigamePage::NO_SFX);
    send(*page, event(true, false, 100, 100, 0, 0));
    page->update();
    // The sound starts on the first update after the press, not during the press itself.
    EXPECT_EQ(countStarted("MG_BDS_SFX_SWIPE.ogg"), 1);
    uint32_t const handle = page->getSwipeSoundHandle();
    EXPECT_NE(handle, game::MinigamePage::NO_SFX);
    page->update();
    EXPECT_EQ(countStarted("MG_BDS_SFX_SWIPE.ogg"), 1) << "not again while it plays";
    // Once the clip has run out, the next update while the stylus is still down starts it again.
    frames(30);  // the clip ends
    page->update();
    EXPECT_EQ(countStarted("MG_BDS_SFX_SWIPE.ogg"), 2);
    send(*page, event(false, true, 0, 0, 100, 100));
    page->update();
    // The release drops the handle back to NO_SFX, so tracing no longer keeps the sound going.
    EXPECT_EQ(page->getSwipeSoundHandle(), game::MinigamePage::NO_SFX);
}

TEST_F(BowDesignerCreateBowTest, AGuideWithoutFramesFoldsAfterItsPrompt)
{
    // The frameless guide replaces guideA before the page opens, so the page's trace starts with
    // no points and counts as complete at once.
    addSprite("test/guideA", sprite_test::SpriteRecipe());
    BowDesignerCreateBow* page = openFold(0);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->getTrace().isComplete());
    std::vector<std::string> const lines = queuedLines();
    ASSERT_FALSE(lines.empty());
    // With nothing to trace, the praise follows the first prompt, and the page goes on to the
    // second fold by itself.
    EXPECT_EQ(lines.back(), "MG_PELLINE_DIDIT_2");
    EXPECT_TRUE(runUntilFold(*page, BowDesignerCreateBow::FOLD_SECOND));
}

}  // namespace
}  // namespace bowdesignertest
