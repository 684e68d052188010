// The scrolling menu: its paths, the layout around the centre item, the linear and smooth phases of a
// move frame by frame, looping and its clamps, auto-scrolling, and the scale and fade effects.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dslib/gfx/ScreenSize.h"
#include "dslib/scene/Object.h"
#include "dslib/ui/ScrollingMenu.h"

using dslib::Object;
using dslib::ScrollingMenu;
using Fx = ScrollingMenu::Fx;

namespace {

// Wraps a raw fixed-point number as Fx, where 4096 raw is 1.0, so 409600 is a time of 100.0 and
// 204800 the centre time of 50.0.
Fx fx(int raw) { return Fx::fromRaw(raw); }

// An item that keeps the scale it is given (a plain object ignores it).
struct Item : Object {
    void setScale(dslib::basic_sVector<int> const& s) override { scale = s; }
    // Returns the same stored vector that setScale wrote, so the cases read exactly what the
    // menu's scale effect last set.
    dslib::basic_sVector<int> const& getScale() const override { return scale; }
    // Starts at 4096 on each axis, a scale of 1.0, the value the effect cases reset to before each
    // update.
    dslib::basic_sVector<int> scale{4096, 4096, 4096};
};

// The paths read the screen-size globals: the handheld's screen for these tests.
class ScrollingMenuTest : public ::testing::Test {
protected:
    // The globals are saved before being overwritten so TearDown can restore them; otherwise the
    // handheld sizes would stay in force for later tests in the same process.
    void SetUp() override {
        // Kept in the order width, height, half width, half height; TearDown reads them back by
        // these indices.
        saved = {dslib::LCD_WIDTH, dslib::LCD_HEIGHT, dslib::LCD_WIDTH_HALF, dslib::LCD_HEIGHT_HALF};
        // With a 256 × 192 screen the centre is (128, 96), so the horizontal path's middle x is
        // 128 × 4096 = 524288.
        dslib::LCD_WIDTH = 256;
        dslib::LCD_HEIGHT = 192;
        dslib::LCD_WIDTH_HALF = 128;
        dslib::LCD_HEIGHT_HALF = 96;
    }
    void TearDown() override {
        dslib::LCD_WIDTH = saved[0];
        dslib::LCD_HEIGHT = saved[1];
        dslib::LCD_WIDTH_HALF = saved[2];
        dslib::LCD_HEIGHT_HALF = saved[3];
    }

    // n items laid out with the given one at the centre.
    void build(ScrollingMenu& menu, unsigned n, unsigned centre) {
        // Clearing destroys the previous items, so build can be called again on the same menu;
        // setMenuItems below then hands it the new pointers.
        items.clear();
        std::vector<Object*> objects;
        for (unsigned i = 0; i < n; ++i) {
            items.push_back(std::make_unique<Item>());
            objects.push_back(items.back().get());
        }
        // The fixture keeps ownership through items; the menu only gets raw pointers, with the
        // given index placed at the centre time.
        menu.setMenuItems(objects, centre);
    }
    std::vector<int> times(ScrollingMenu const& menu) const {
        std::vector<int> out;
        for (unsigned i = 0; i < items.size(); ++i) {
            // Raw values in item order, so a whole layout is compared in one vector.
            out.push_back(menu.getObjectTime(i).raw);
        }
        return out;
    }
    // Updates until the motion ends; the number of updates it took.
    static int settle(ScrollingMenu& menu) {
        int frames = 0;
        // The cap of 1000 updates ends a motion that never stops, letting the following checks
        // fail instead of the run hanging.
        while (menu.isMoving() && frames < 1000) {
            menu.update();
            ++frames;
        }
        // The count includes the final update that ends the motion, so it matches lastFrame in the
        // frame-by-frame scenarios.
        return frames;
    }

    // Filled in SetUp from the four screen-size globals.
    std::vector<int> saved;
    std::vector<std::unique_ptr<Item>> items;
};

TEST_F(ScrollingMenuTest, TimesWrapByThePathLength) {
    struct Case {
        int in, out;
    } const cases[] = {
        {409600, 409600},   // 100.0 stays
        {410010, 410},      // 100.1 becomes 0.1
        {-2048, 407552},    // -0.5 becomes 99.5
        {0, 0},
        {1228800 + 5, 5},   // several lengths at once
    };
    for (Case const& c : cases) {
        // 0 and exactly 100.0 are kept; anything above or below is wrapped by whole lengths, e.g.
        // -2048 + 409600 = 407552, and 1228800 + 5 loses three lengths to leave 5.
        EXPECT_EQ(ScrollingMenu::clampTime(fx(c.in)).raw, c.out) << c.in;
    }
}

// Each path maps a time from 0 to 100.0 to a fixed-point position; the circle makes one turn, so
// 25.0 (102400) gives (128, 146) × 4096, 50 below the centre.
TEST_F(ScrollingMenuTest, PathsPassTheirMiddleAtTheCentreTime) {
    using Path = dslib::basic_uVector<int> (*)(Fx);
    struct Case {
        char const* name;
        Path path;
        int time;
        int x, y;
    } const cases[] = {
        // radius 50 around (128, 96); the angle grows with the time
        {"circle", &ScrollingMenu::basicCircularScrolling, 0, 729088, 393216},
        {"circle", &ScrollingMenu::basicCircularScrolling, 51200, 669088, 538016},  // 45 degrees
        {"circle", &ScrollingMenu::basicCircularScrolling, 102400, 524288, 598016},
        {"circle", &ScrollingMenu::basicCircularScrolling, 204800, 319488, 393216},
        {"circle", &ScrollingMenu::basicCircularScrolling, 307200, 524288, 188416},
        {"circle", &ScrollingMenu::basicCircularScrolling, 409600, 729088, 393216},
        {"circle", &ScrollingMenu::basicCircularScrolling, 12345, 725438, 431616},
        // radius 150 around (256, 0), turning the other way
        {"corner", &ScrollingMenu::topRightCornerCircularScrolling, 0, 1662976, 0},
        {"corner", &ScrollingMenu::topRightCornerCircularScrolling, 51200, 1482976, -434400},
        {"corner", &ScrollingMenu::topRightCornerCircularScrolling, 102400, 1048576, -614400},
        {"corner", &ScrollingMenu::topRightCornerCircularScrolling, 204800, 434176, 0},
        {"corner", &ScrollingMenu::topRightCornerCircularScrolling, 307200, 1048576, 614400},
        // (-128, 96) to (384, 96)
        {"horizontal", &ScrollingMenu::basicHorizScrolling, 0, -524288, 393216},
        {"horizontal", &ScrollingMenu::basicHorizScrolling, 102400, 0, 393216},
        {"horizontal", &ScrollingMenu::basicHorizScrolling, 204800, 524288, 393216},
        {"horizontal", &ScrollingMenu::basicHorizScrolling, 409600, 1572864, 393216},
        {"horizontal", &ScrollingMenu::basicHorizScrolling, 12345, -461312, 393216},
        // (128, -192) to (128, 384)
        {"vertical", &ScrollingMenu::basicVertScrolling, 0, 524288, -786432},
        {"vertical", &ScrollingMenu::basicVertScrolling, 102400, 524288, -196608},
        {"vertical", &ScrollingMenu::basicVertScrolling, 204800, 524288, 393216},
        {"vertical", &ScrollingMenu::basicVertScrolling, 409600, 524288, 1572864},
        {"vertical", &ScrollingMenu::basicVertScrolling, 12345, 524288, -715584},
    };
    for (Case const& c : cases) {
        // at is the position the path returns for that time.
        dslib::basic_uVector<int> const at = c.path(fx(c.time));
        EXPECT_EQ(at.x, c.x) << c.name << " at " << c.time;
        EXPECT_EQ(at.y, c.y) << c.name << " at " << c.time;
        // The paths stay in the screen plane.
        EXPECT_EQ(at.z, 0);
    }
    // The paths follow the screen size of the moment.
    dslib::LCD_WIDTH = 320;
    dslib::LCD_WIDTH_HALF = 160;
    EXPECT_EQ(ScrollingMenu::basicHorizScrolling(fx(204800)).x, 160 * 4096);
}

// With 4 items the spacing is 100.0 / 4 = 25.0; the centre item stands at 50.0 and each later one
// 25.0 further, wrapping past 100.0.
TEST_F(ScrollingMenuTest, ItemsAreLaidOutAroundTheCentreItem) {
    ScrollingMenu menu;
    menu.setScrollingCallback(ScrollingMenu::ScrollingCallback(&ScrollingMenu::basicHorizScrolling));
    build(menu, 4, 0);
    // 50, 75, 100 and 25: the fourth wrapped from 125
    EXPECT_EQ(times(menu), (std::vector<int>{204800, 307200, 409600, 102400}));
    EXPECT_EQ(menu.getSpacing().raw, 102400);
    // 0.49 is 2007 raw, and 2007 × 102400 / 4096 = 50175; the linear step is that over 15 frames,
    // 50175 / 15 = 3345.
    EXPECT_EQ(menu.getLinearMinTime().raw, 50175);  // 0.49 of the spacing
    EXPECT_EQ(menu.getLinearTimeStep().raw, 3345);  // crossing it in 15 frames
    // Item 0 at time 50 is at the horizontal path's midpoint; item 3 at 25.0 is a quarter of the
    // way from -128 to 384, that is x = 0.
    EXPECT_EQ(items[0]->getPosition().x, 128 * 4096);
    EXPECT_EQ(items[3]->getPosition().x, 0);
    EXPECT_EQ(menu.getCenterObject(), items[0].get());
    EXPECT_EQ(menu.findCenterObject(), items[0].get());
    EXPECT_FALSE(menu.isMoving());

    // Every time is shifted so item 2 reaches 50.0; item 0 lands on 0, not 100.0.
    menu.setCenterObject(2);
    EXPECT_EQ(times(menu), (std::vector<int>{0, 102400, 204800, 307200}));
    // An index past the end is taken as the last item.
    menu.setCenterObject(9);
    EXPECT_EQ(menu.getCenterIndex(), 3);
    EXPECT_EQ(menu.getObjectTime(3).raw, 204800);
    EXPECT_EQ(menu.getObjectTime(4).raw, 0);
}

// Each scenario: a path, the moves, the easing, which item is followed, and its time, position, scale
// and opacity on chosen frames, up to the frame whose snap ends the motion (values from the rules).
TEST_F(ScrollingMenuTest, MovesFrameByFrame) {
    struct Frame {
        int frame;
        int time, x, y, scale, opacity, pending;
    };
    struct Scenario {
        char const* name;
        ScrollingMenu::ScrollingCallback path;
        unsigned count, centre;
        char const* moves;
        ScrollingMenu::SmoothingTypes smoothing;
        bool looping;
        unsigned tracked;
        std::vector<Frame> frames;
        int lastFrame;
        std::vector<int> finalTimes;
    };
    // In the first scenario item 3 goes from 25.0 to 50.0: frame 1 is 102400 + 3345, and linear
    // steps continue until the pending distance drops below the linear minimum time, after 16
    // frames at 48880.
    std::vector<Scenario> const scenarios = {
        {"circle, back, default easing", &ScrollingMenu::basicCircularScrolling, 4, 0, "b",
         ScrollingMenu::SMOOTHING_DEFAULT, true, 3,
         {
             {1, 105745, 513938, 597766, 4229, 133, 99055},   // linear: 3345 a frame
             {16, 155920, 374438, 532816, 6225, 2129, 48880},  // the last linear frame
             {17, 155920, 374438, 532816, 6225, 2129, 48880},  // the easing starts where it stands
             {18, 158378, 369438, 527216, 6323, 2227, 46422},
             {30, 185706, 328238, 452366, 7411, 3315, 19094},
             {46, 204728, 319488, 393516, 8168, 4072, 72},
             {47, 204800, 319488, 393216, 8171, 4075, 0},      // 30 frames of easing, then the snap
         },
         47, {307200, 0, 102400, 204800}},
        {"horizontal, forward, linear start", &ScrollingMenu::basicHorizScrolling, 5, 2, "f",
         ScrollingMenu::SMOOTHING_LINEAR_START, true, 3,
         {
             {1, 284044, 929792, 393216, 4229, 133, -79244},
             {12, 254608, 779264, 393216, 5695, 1599, -49808},
             {13, 251932, 765440, 393216, 5828, 1732, -47132},
             {25, 237030, 689152, 393216, 6570, 2474, -32230},
             {47, 204800, 524288, 393216, 8176, 4080, 0},
         },
         47, {368640, 40960, 122880, 204800, 286720}},
        {"vertical, two forward, thirds", &ScrollingMenu::basicVertScrolling, 6, 0, "ff",
         ScrollingMenu::SMOOTHING_THIRDS, true, 2,
         {
             {1, 339103, 524288, 1166784, 4096, 0, -134303},
             {20, 296752, 524288, 922560, 4096, 0, -91952},
             {35, 263317, 524288, 730176, 4679, 583, -58517},
             {78, 204800, 524288, 393216, 8179, 4083, 0},
         },
         78, {68268, 136534, 204800, 273066, 341332, 409598}},
        {"corner, back, soft end, no looping", &ScrollingMenu::topRightCornerCircularScrolling, 4, 1, "b",
         ScrollingMenu::SMOOTHING_SOFT_END, false, 0,
         {
             {1, 105745, 1017526, -613650, 4229, 133, 99055},
             {18, 156027, 598426, -418200, 6230, 2134, 48773},
             {30, 167710, 531076, -331050, 6695, 2599, 37090},
             {47, 204800, 434176, 0, 8171, 4075, 0},
         },
         47, {204800, 307200, 409600, 102400}},
    };
    for (Scenario const& s : scenarios) {
        SCOPED_TRACE(s.name);
        ScrollingMenu menu;
        menu.setScrollingCallback(s.path);
        menu.configureSmoothing(s.smoothing);
        menu.setLoopingEnabled(s.looping);
        menu.setEffectFlags(ScrollingMenu::EFFECT_SCALE | ScrollingMenu::EFFECT_FADE);
        build(menu, s.count, s.centre);
        // All moves are queued before the first update; 'b' calls moveBack and any other letter
        // moveForward.
        for (char const* m = s.moves; *m != '\0'; ++m) {
            *m == 'b' ? menu.moveBack() : menu.moveForward();
        }
        Item const& item = *items[s.tracked];
        size_t next = 0;
        int frame = 0;
        // The cap of 200 updates stops a motion that never settles.
        while (menu.isMoving() && frame < 200) {
            menu.update();
            ++frame;
            // Listed frames must be in increasing order; one that is never reached leaves next
            // short, which the check after the loop reports.
            if (next < s.frames.size() && s.frames[next].frame == frame) {
                Frame const& f = s.frames[next++];
                EXPECT_EQ(menu.getObjectTime(s.tracked).raw, f.time) << "frame " << frame;
                EXPECT_EQ(item.getPosition().x, f.x) << "frame " << frame;
                EXPECT_EQ(item.getPosition().y, f.y) << "frame " << frame;
                EXPECT_EQ(item.scale.x, f.scale) << "frame " << frame;
                // Only the x and z of the scale are compared per frame; the per-frame scale and
                // opacity follow the distance of the tracked item from 50.0.
                EXPECT_EQ(item.scale.z, f.scale) << "frame " << frame;
                EXPECT_EQ(item.getOpacity(), f.opacity) << "frame " << frame;
                EXPECT_EQ(menu.getPending().raw, f.pending) << "frame " << frame;
            }
        }
        EXPECT_EQ(next, s.frames.size()) << "every listed frame was reached";
        EXPECT_EQ(frame, s.lastFrame);
        EXPECT_EQ(times(menu), s.finalTimes);
        // The tracked item is the one each scenario brings to the centre time.
        EXPECT_EQ(menu.getCenterObject(), &item);
    }
}

TEST_F(ScrollingMenuTest, EachNewMoveAddsASpacingAndReversingStartsAfresh) {
    ScrollingMenu menu;
    build(menu, 4, 0);
    // Moving back adds one spacing of positive pending time; moving forward adds negative time.
    menu.moveBack();
    EXPECT_EQ(menu.getPending().raw, 102400);
    menu.moveBack();
    EXPECT_EQ(menu.getPending().raw, 204800);
    EXPECT_FALSE(menu.isMovingSmoothly());
    menu.moveForward();
    // A move against the pending direction discards what was left instead of subtracting it:
    // 204800 then one forward gives -102400, not 102400.
    EXPECT_EQ(menu.getPending().raw, -102400) << "reversing drops the distance left";
    // While moving no item counts as centred, so the index is -1 and the object null.
    EXPECT_EQ(menu.getCenterIndex(), -1);
    EXPECT_EQ(menu.getCenterObject(), nullptr);
    settle(menu);
    // One spacing forward from item 0 at the centre brings item 1 there.
    EXPECT_EQ(times(menu), (std::vector<int>{102400, 204800, 307200, 409600}));

    // Two back, settled: the item two places before the centre comes to it.
    menu.moveBack();
    menu.moveBack();
    // Two spacings with the default easing take 78 updates, the same count as the two-move
    // vertical scenario.
    EXPECT_EQ(settle(menu), 78);
    EXPECT_EQ(menu.getCenterObject(), items[3].get());
    EXPECT_EQ(times(menu), (std::vector<int>{307200, 0, 102400, 204800}));
}

TEST_F(ScrollingMenuTest, WithoutLoopingTheEndsStopAtTheClamps) {
    ScrollingMenu menu;
    menu.setLoopingEnabled(false);
    build(menu, 4, 0);
    // The first item stands at the first clamp (50): going back settles at once.
    menu.autoScrollBack();
    menu.update();
    EXPECT_FALSE(menu.isMoving());
    EXPECT_EQ(menu.getAutoScroll(), ScrollingMenu::AUTO_SCROLL_NONE);
    EXPECT_EQ(times(menu), (std::vector<int>{204800, 307200, 409600, 102400}));

    // Forward runs until the last item reaches the last clamp, however many moves are asked for.
    build(menu, 4, 3);  // 75, 0, 25, 50
    // The first clamp stays at the centre time and the last clamp is 25.0; the last item's time
    // may not fall below it, so from 50.0 only one spacing forward is allowed.
    menu.configureLoopingClamping(ScrollingMenu::CENTER_TIME, fx(25 * 4096));
    for (int i = 0; i < 3; ++i) {
        menu.moveForward();
    }
    menu.update();
    // Three forward moves are capped at one spacing, then the first linear step of 3345 is taken.
    EXPECT_EQ(menu.getPending().raw, -102400 + 3345) << "one item's way, less the first step";
    settle(menu);
    EXPECT_EQ(menu.getCenterObject(), items[0].get());
    EXPECT_EQ(times(menu), (std::vector<int>{204800, 307200, 409600, 102400}));

    // An immediate scroll is limited the same way.
    build(menu, 4, 2);  // 0, 25, 50, 75
    menu.configureLoopingClamping(fx(12 * 4096), ScrollingMenu::CENTER_TIME);
    // Item 0 starts at 0 and may rise only to 12.0, so a shift of 40.0 is cut to 12.0 for every
    // item.
    menu.scrollImmediate(fx(40 * 4096));
    EXPECT_EQ(times(menu), (std::vector<int>{12 * 4096, 37 * 4096, 62 * 4096, 87 * 4096}));
    menu.setLoopingEnabled(true);
    // With looping on the full 40.0 applies and times wrap: 62 + 40 = 102 becomes 2.
    menu.scrollImmediate(fx(40 * 4096));
    EXPECT_EQ(times(menu), (std::vector<int>{52 * 4096, 77 * 4096, 2 * 4096, 27 * 4096}));
}

TEST_F(ScrollingMenuTest, LoopingVisibilityHidesWrappedItems) {
    ScrollingMenu menu;
    menu.setLoopingEnabled(false);
    build(menu, 4, 0);  // 50, 75, 100, 25
    // Negative indices stand for the first and last items.
    menu.configureLoopingVisibility(true, -1, -1);
    EXPECT_EQ(menu.getVisibilityFirst(), 0);
    EXPECT_EQ(menu.getVisibilityLast(), 3);
    menu.update();
    // The last item stands before the centre: only items at or after the first one's time show.
    EXPECT_TRUE(items[0]->hasFlags(Object::FLAG_VISIBLE));
    EXPECT_TRUE(items[2]->hasFlags(Object::FLAG_VISIBLE));
    // The last item at 25.0 is before the first item's 50.0, so it is taken as wrapped around and
    // hidden.
    EXPECT_FALSE(items[3]->hasFlags(Object::FLAG_VISIBLE));

    menu.setCenterObject(3);  // 75, 0, 25, 50
    menu.update();
    // The last item stands at the centre: items up to its time show.
    EXPECT_FALSE(items[0]->hasFlags(Object::FLAG_VISIBLE));
    EXPECT_TRUE(items[1]->hasFlags(Object::FLAG_VISIBLE));
    EXPECT_TRUE(items[3]->hasFlags(Object::FLAG_VISIBLE));

    struct Case {
        int first, last;
        int wantFirst, wantLast;
    } const cases[] = {{1, 2, 1, 2}, {-1, 2, 0, 2}, {2, 1, 0, 3}, {0, 4, 0, 3}, {3, -1, 3, 3}};
    for (Case const& c : cases) {
        menu.configureLoopingVisibility(true, c.first, c.last);
        EXPECT_EQ(menu.getVisibilityFirst(), c.wantFirst) << c.first << " " << c.last;
        EXPECT_EQ(menu.getVisibilityLast(), c.wantLast) << c.first << " " << c.last;
    }
    // With looping on nothing is hidden.
    menu.show();
    menu.setLoopingEnabled(true);
    menu.update();
    for (auto const& item : items) {
        EXPECT_TRUE(item->hasFlags(Object::FLAG_VISIBLE));
    }
}

TEST_F(ScrollingMenuTest, AutoScrollWaitsOutTheDelayThenRunsUntilStopped) {
    ScrollingMenu menu;
    menu.setScrollingCallback(ScrollingMenu::ScrollingCallback(&ScrollingMenu::basicVertScrolling));
    // 8 items give a spacing of 12.5 (51200); 0.49 of it is 2007 × 12.5 = 25087 raw, and 25087 /
    // 15 = 1672 per linear frame.
    build(menu, 8, 0);  // spacing 12.5: 16 linear frames of 1672, then the easing
    menu.setAutoScrollFrameDelay(60);
    menu.autoScrollForward();
    for (int frame = 1; frame < 60; ++frame) {
        menu.update();
    }
    // The counter advances once per update while the delay is not yet reached.
    EXPECT_EQ(menu.getAutoScrollCounter(), 59u);
    // The move made at the auto-scroll's start needs fewer than 59 updates, so it has settled on
    // item 1.
    EXPECT_FALSE(menu.isMoving()) << "the first move has come to rest meanwhile";
    EXPECT_EQ(menu.getCenterObject(), items[1].get());
    menu.update();  // the delay is reached: continuous from here
    EXPECT_EQ(menu.getCenterIndex(), -1);
    for (int frame = 0; frame < 100; ++frame) {
        menu.update();
        // In continuous mode each update first refills the pending distance to one full spacing
        // forward, then takes one linear step, so the value repeats every frame.
        ASSERT_EQ(menu.getPending().raw, -51200 + 1672) << "topped up to a spacing, one step taken";
    }
    menu.stopScrolling();
    EXPECT_EQ(menu.getAutoScroll(), ScrollingMenu::AUTO_SCROLL_NONE);
    // Stopping clears the mode and the counter; the move already pending still runs out in settle.
    EXPECT_EQ(menu.getAutoScrollCounter(), 0u);
    settle(menu);
    Object* const centre = menu.getCenterObject();
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->getPosition().y, 96 * 4096) << "an item rests at the centre";

    // Let go before the delay: just the one move.
    size_t index = 0;
    // Finds the index of the settled centre item so the next expectation can count from it.
    while (items[index].get() != centre) {
        ++index;
    }
    menu.autoScrollBack();
    menu.update();
    menu.stopScrolling();
    settle(menu);
    // One update and a stop before the delay yield a single move back: the item one place earlier,
    // wrapping through 7 modulo 8.
    EXPECT_EQ(menu.getCenterObject(), items[(index + 7) % 8].get());
}

TEST_F(ScrollingMenuTest, ScrollToCenterAndImmediateScrolls) {
    ScrollingMenu menu;
    build(menu, 4, 0);
    // Every time shifts by 10.0 at once, wrapping 110.0 to 10.0; item 0 at 60.0 is still the
    // nearest to 50.0.
    menu.scrollImmediate(fx(10 * 4096));
    EXPECT_EQ(times(menu), (std::vector<int>{60 * 4096, 85 * 4096, 10 * 4096, 35 * 4096}));
    EXPECT_EQ(menu.findCenterObject(), items[0].get());
    menu.scrollToCenter();
    // Returning to the centre needs the nearest item's offset of 10.0 backwards, run with the
    // easing at once rather than the linear phase.
    EXPECT_EQ(menu.getPending().raw, -10 * 4096);
    EXPECT_TRUE(menu.isMovingSmoothly());
    settle(menu);
    EXPECT_EQ(times(menu), (std::vector<int>{204800, 307200, 409600, 102400}));

    // An immediate scroll stops a move in progress where it stands.
    menu.moveBack();
    menu.update();
    // A zero immediate scroll still stops the move, leaving item 0 one linear step past 50.0.
    menu.scrollImmediate(Fx());
    EXPECT_FALSE(menu.isMoving());
    EXPECT_EQ(menu.getObjectTime(0).raw, 204800 + 3345);
}

TEST_F(ScrollingMenuTest, ScaleAndFadeFollowTheDistanceFromTheCentre) {
    ScrollingMenu menu;
    build(menu, 4, 0);
    Item child;
    items[0]->add(&child);
    menu.setEffectTimeRange(fx(102400));
    // Item 0 at 62.5 and item 3 at 37.5 are 12.5 from the centre; items 1 and 2 are 37.5 away,
    // beyond the range of 25.0.
    menu.scrollImmediate(fx(12 * 4096 + 2048));  // 62.5, 87.5, 12.5, 37.5
    struct Case {
        unsigned flags;
        unsigned item;
        int scale, opacity;
        bool childToo;
    } const cases[] = {
        // per-unit steps truncated to 163: 12.5 from the centre gives 6133, not 6144
        {ScrollingMenu::EFFECT_SCALE, 0, 6133, 4096, false},
        {ScrollingMenu::EFFECT_SCALE, 1, 4096, 4096, false},  // 37.5 away: beyond the range
        {ScrollingMenu::EFFECT_SCALE, 3, 6133, 4096, false},
        {ScrollingMenu::EFFECT_FADE, 0, 4096, 2037, false},
        {ScrollingMenu::EFFECT_FADE, 2, 4096, 0, false},
        {ScrollingMenu::EFFECT_SCALE | ScrollingMenu::EFFECT_FADE | ScrollingMenu::EFFECT_CHILDREN, 0, 6133, 2037,
         true},
    };
    for (Case const& c : cases) {
        for (auto& item : items) {
            // Everything is reset each case so a value left by the previous flags cannot pass for
            // this one's.
            item->scale = dslib::basic_sVector<int>(4096, 4096, 4096);
            item->setOpacity(4096);
        }
        child.scale = dslib::basic_sVector<int>(4096, 4096, 4096);
        child.setOpacity(4096);
        menu.setEffectFlags(c.flags);
        menu.update();
        EXPECT_EQ(items[c.item]->scale.y, c.scale) << c.flags << " item " << c.item;
        EXPECT_EQ(items[c.item]->getOpacity(), c.opacity) << c.flags << " item " << c.item;
        // The child is changed only when the children flag is set.
        EXPECT_EQ(child.scale.y, c.childToo ? c.scale : 4096) << c.flags;
        EXPECT_EQ(child.getOpacity(), c.childToo ? c.opacity : 4096) << c.flags;
    }

    // Two entries apply both; the invalid range means the spacing; other ranges and limits are used.
    menu.clearEffects();
    menu.addEffect(0);
    EXPECT_TRUE(menu.getEffects().empty()) << "an entry without bits is ignored";
    menu.addEffect(ScrollingMenu::EFFECT_SCALE);
    menu.addEffect(ScrollingMenu::EFFECT_FADE);
    // The invalid range falls back to the spacing of 25.0, which makes the per-unit steps below.
    menu.setEffectTimeRange(ScrollingMenu::INVALID_EFFECT_TIME_RANGE);
    menu.setScaleEffectMinScale(fx(2048));
    menu.setScaleEffectMaxScale(fx(3 * 4096));
    menu.setFadeEffectMinOpacity(fx(1024));
    menu.update();
    // per = 10240 / 25.0 = 409; 409 × 12.5 = 5112
    EXPECT_EQ(items[0]->scale.x, 2048 + 5112);
    // per = 3072 / 25.0 = 122; 122 × 12.5 = 1525
    EXPECT_EQ(items[0]->getOpacity(), 1024 + 1525);
    // Item 1 is out of range, so it drops to the fade minimum rather than 0.
    EXPECT_EQ(items[1]->getOpacity(), 1024);
    // The local child goes out of scope before the fixture's items are destroyed, so it is
    // detached from item 0 first.
    items[0]->remove(&child);
}

TEST_F(ScrollingMenuTest, SettingsAndAnEmptyMenu) {
    ScrollingMenu menu;
    struct Case {
        ScrollingMenu::SmoothingTypes type;
        int a, b;
    } const cases[] = {{ScrollingMenu::SMOOTHING_LINEAR_START, 4096, 0},
                       {ScrollingMenu::SMOOTHING_SOFT_END, 4096, 2048},
                       {ScrollingMenu::SMOOTHING_DEFAULT, 2048, 0},
                       {ScrollingMenu::SMOOTHING_THIRDS, 2731, 1365},
                       {ScrollingMenu::SmoothingTypes(9), 2731, 1365}};
    for (Case const& c : cases) {
        menu.configureSmoothing(c.type);
        EXPECT_EQ(menu.getSmoothingA().raw, c.a) << c.type;
        EXPECT_EQ(menu.getSmoothingB().raw, c.b) << c.type;
    }
    // Defaults come back; items and clamps stay.
    build(menu, 2, 1);
    menu.setLoopingEnabled(false);
    menu.setEffectFlags(ScrollingMenu::EFFECT_FADE);
    menu.setLinearMinTime(fx(1));
    menu.useDefaultSettings();
    EXPECT_TRUE(menu.isLoopingEnabled());
    EXPECT_TRUE(menu.getEffects().empty());
    EXPECT_EQ(menu.getSmoothingA().raw, 2048);
    // The defaults are a linear minimum of 5.0 and a step of 2048, that is 5.0 over 10 frames.
    EXPECT_EQ(menu.getLinearMinTime().raw, 20480);
    EXPECT_EQ(menu.getLinearTimeStep().raw, 2048);
    EXPECT_EQ(menu.getItemCount(), 2u);
    menu.setLinearFrames(fx(4 * 4096));
    // The step is the minimum time over the frame count: 20480 / 4.0 = 5120.
    EXPECT_EQ(menu.getLinearTimeStep().raw, 5120);

    // Without items nothing moves or fails; the objects stay when the items go.
    menu.clearMenuItems();
    EXPECT_FALSE(menu.hasMenuItems());
    menu.moveBack();
    menu.moveForward();
    menu.autoScrollBack();
    menu.scrollToCenter();
    menu.snapToCenter();
    menu.update();
    menu.hide();
    EXPECT_FALSE(menu.isMoving());
    EXPECT_EQ(menu.findCenterObject(), nullptr);
    EXPECT_EQ(menu.getCenterObject(), nullptr);
    // hide on an empty menu reaches no items, so item 0 keeps its visible flag.
    EXPECT_TRUE(items[0]->hasFlags(Object::FLAG_VISIBLE));

    // Without a path the times still move; nothing is placed.
    build(menu, 4, 0);
    items[0]->setPosition(dslib::basic_sVector<int>(7, 7, 7));
    // An empty callback leaves the menu with no path to place items on.
    menu.setScrollingCallback(ScrollingMenu::ScrollingCallback());
    menu.scrollImmediate(fx(4096));
    // Item 0 moves from 50.0 to 51.0 in time while its position keeps the raw 7 set above.
    EXPECT_EQ(menu.getObjectTime(0).raw, 204800 + 4096);
    EXPECT_EQ(items[0]->getPosition().x, 7);
    menu.hide();
    EXPECT_FALSE(items[1]->hasFlags(Object::FLAG_VISIBLE));
}

}  // namespace
