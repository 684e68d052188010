// The tracing recogniser of the bow designer's fold page: strokes split at 25-pixel gaps, touch-down
// within reach, following the path, failing and resuming, the turn that stops a scan, ties and points
// that share a position.
#include <gtest/gtest.h>

#include "game/bowdesigner/GuideTrace.h"

namespace {

using game::bowdesigner::GuideTrace;
using Point = GuideTrace::Point;

Point at(int x, int y) { return Point(x * 4096, y * 4096, 0); }

std::vector<Point> path(std::vector<std::pair<int, int>> const& pixels)
{
    std::vector<Point> points;
    for (auto const& p : pixels) {
        points.push_back(at(p.first, p.second));
    }
    return points;
}

GuideTrace::Outcome down(GuideTrace& trace, int x, int y) { return trace.step(true, false, at(x, y), Point()); }
GuideTrace::Outcome drag(GuideTrace& trace, int x, int y, int dx = 0, int dy = 0)
{
    return trace.step(true, true, at(x, y), at(dx, dy));
}
GuideTrace::Outcome lift(GuideTrace& trace) { return trace.step(false, true, Point(), Point()); }

// Ten points 10 pixels apart along x, from (0, 0) to (90, 0).
std::vector<Point> straight()
{
    std::vector<Point> points;
    for (int i = 0; i < 10; ++i) {
        points.push_back(at(10 * i, 0));
    }
    return points;
}

TEST(GuideTrace, GapsOfTwentyFivePixelsOrMoreSplitThePathIntoStrokes)
{
    struct Case {
        std::vector<std::pair<int, int>> points;
        std::vector<uint32_t> starts;
        uint32_t firstEnd;
    } const cases[] = {
        {{{0, 0}, {10, 0}, {20, 0}, {45, 0}, {55, 0}}, {0, 3}, 2},  // a gap of exactly 25 pixels
        {{{0, 0}, {10, 0}, {20, 0}, {44, 0}, {54, 0}}, {0}, 4},     // 24 pixels: one stroke
        {{{0, 0}, {15, 20}, {30, 40}, {30, 60}}, {0, 1, 2}, 0},     // 25 pixels on a slant (15, 20)
        {{{0, 0}}, {0}, 0},
    };
    for (auto const& c : cases) {
        GuideTrace trace;
        trace.load(path(c.points));
        EXPECT_EQ(trace.getStrokeStarts(), c.starts);
        EXPECT_EQ(trace.getStrokeStart(), 0u);
        EXPECT_EQ(trace.getStrokeEnd(), c.firstEnd);
        EXPECT_EQ(trace.getStrokeState(), GuideTrace::STROKE_WAITING);
        EXPECT_EQ(trace.getTarget(), at(c.points[0].first, c.points[0].second));
    }
}

TEST(GuideTrace, ATouchDownWithinReachBeginsAtTheSecondPoint)
{
    struct Case {
        int x, y;
        GuideTrace::Outcome outcome;
        uint32_t current;
    } const cases[] = {
        {0, 25, GuideTrace::PROGRESS, 1},  // exactly 25 pixels away
        {15, 20, GuideTrace::PROGRESS, 1},
        {0, 26, GuideTrace::NOTHING, 0},
        {-20, 16, GuideTrace::NOTHING, 0},  // 25.6 pixels
    };
    for (auto const& c : cases) {
        GuideTrace trace;
        trace.load(straight());
        EXPECT_EQ(down(trace, c.x, c.y), c.outcome);
        EXPECT_EQ(trace.getCurrentIndex(), c.current);
        EXPECT_EQ(trace.getShownFrame(), c.current);
        if (c.current == 1) {
            EXPECT_EQ(trace.getStrokeState(), GuideTrace::STROKE_TRACING);
            EXPECT_EQ(trace.getTarget(), at(20, 0));
        }
    }
    // A drag that was already under way when the stroke began waiting is no touch-down.
    GuideTrace trace;
    trace.load(straight());
    EXPECT_EQ(drag(trace, 0, 0), GuideTrace::NOTHING);
    EXPECT_EQ(trace.getStrokeState(), GuideTrace::STROKE_WAITING);
}

TEST(GuideTrace, EachStrokeNeedsItsOwnTouchDownAndATwoPointStrokeEndsAtTouchDown)
{
    GuideTrace trace;
    // Strokes [0, 1], [2, 4] and [5, 6].
    trace.load(path({{0, 0}, {10, 0}, {50, 0}, {60, 0}, {70, 0}, {120, 0}, {130, 0}}));
    ASSERT_EQ(trace.getStrokeStarts(), (std::vector<uint32_t>{0, 1 + 1, 5}));
    EXPECT_EQ(down(trace, 2, 2), GuideTrace::STROKE_DONE) << "two points: the touch-down reaches the second";
    EXPECT_EQ(trace.getStrokeStart(), 2u);
    EXPECT_EQ(trace.getStrokeEnd(), 4u);
    EXPECT_EQ(trace.getStrokeState(), GuideTrace::STROKE_WAITING);
    EXPECT_EQ(trace.getTarget(), at(50, 0));
    EXPECT_EQ(drag(trace, 50, 0), GuideTrace::NOTHING) << "dragging on into the next stroke does not start it";
    EXPECT_EQ(lift(trace), GuideTrace::NOTHING);
    EXPECT_EQ(down(trace, 50, 0), GuideTrace::PROGRESS);
    EXPECT_EQ(drag(trace, 70, 0, 10, 0), GuideTrace::STROKE_DONE);
    EXPECT_EQ(down(trace, 121, 0), GuideTrace::ALL_DONE);
    EXPECT_TRUE(trace.isComplete());
    EXPECT_EQ(trace.getCurrentIndex(), 6u);
    EXPECT_EQ(down(trace, 130, 0), GuideTrace::NOTHING) << "nothing is left to trace";
}

TEST(GuideTrace, ALiftOrTwentyFivePixelsWithoutProgressStopsTheDragWhichResumesFromTheLastPoint)
{
    GuideTrace trace;
    trace.load(straight());
    down(trace, 0, 0);
    EXPECT_EQ(drag(trace, 30, 0, 30, 0), GuideTrace::PROGRESS);
    EXPECT_EQ(trace.getCurrentIndex(), 3u);
    EXPECT_EQ(lift(trace), GuideTrace::FAILED);
    EXPECT_EQ(trace.getStrokeState(), GuideTrace::STROKE_WAITING);
    EXPECT_EQ(trace.getTarget(), at(30, 0));
    EXPECT_EQ(trace.getCurrentIndex(), 3u) << "points reached stay reached";
    EXPECT_EQ(down(trace, 0, 0), GuideTrace::NOTHING) << "the stroke's start is out of reach now";
    EXPECT_EQ(down(trace, 35, 5), GuideTrace::PROGRESS);
    EXPECT_EQ(trace.getCurrentIndex(), 3u) << "resuming keeps the point reached";
    EXPECT_EQ(trace.getTarget(), at(40, 0));

    // Wandering near the current point without reaching the next: the movement adds up.
    struct Move {
        int dx, dy;
        int32_t offPath;
        GuideTrace::Outcome outcome;
    } const moves[] = {
        {0, 12, 12 * 4096, GuideTrace::NOTHING},
        {0, -12, 24 * 4096, GuideTrace::NOTHING},
        {0, 1, 25 * 4096, GuideTrace::FAILED},
    };
    int y = 0;
    for (Move const& m : moves) {
        y += m.dy;
        // Stays nearer the current point (30, 0) than 25 pixels but reaches no further point.
        EXPECT_EQ(drag(trace, 28, y, m.dx, m.dy), m.outcome);
        EXPECT_EQ(trace.getOffPathDistance(), m.offPath);
    }
    EXPECT_EQ(trace.getStrokeState(), GuideTrace::STROKE_WAITING);
    // The next touch-down that moves on starts the count again.
    EXPECT_EQ(down(trace, 30, 1), GuideTrace::PROGRESS);
    EXPECT_EQ(drag(trace, 40, 0, 10, 0), GuideTrace::PROGRESS);
    EXPECT_EQ(trace.getOffPathDistance(), 0);
}

TEST(GuideTrace, ADragWithNoPointWithinReachFailsAtOnce)
{
    GuideTrace trace;
    trace.load(straight());
    down(trace, 0, 0);
    EXPECT_EQ(drag(trace, 10, 40, 0, 40), GuideTrace::FAILED);
    EXPECT_EQ(trace.getCurrentIndex(), 1u);
    EXPECT_EQ(trace.getTarget(), at(10, 0));
}

TEST(GuideTrace, AFastDragTakesTheNearestPointUntilThePathTurnsAway)
{
    // Along x, then down, then back along x under the first run: the scan must stop at the turn
    // back rather than jump across to the returning run.
    std::vector<std::pair<int, int>> const u = {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {40, 10},
                                                {30, 20}, {20, 20}, {10, 20}};
    struct Case {
        int x, y;
        uint32_t reached;
    } const cases[] = {
        {40, 2, 4},   // skips two points at once
        {32, 0, 3},   // the nearest of several within reach
        {20, 18, 2},  // (20, 20) is nearer but lies beyond the turn back (dot -0.71)
        {40, 8, 5},   // a right angle (dot 0) is no turn away
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.x * 100 + c.y);
        GuideTrace trace;
        trace.load(path(u));
        down(trace, 0, 0);
        EXPECT_EQ(drag(trace, c.x, c.y), GuideTrace::PROGRESS);
        EXPECT_EQ(trace.getCurrentIndex(), c.reached);
        EXPECT_EQ(trace.getShownFrame(), c.reached);
    }
}

TEST(GuideTrace, ATurnOfAtMostAHundredAndOneDegreesDoesNotStopTheScan)
{
    // From (0, 0) right to (10, 0), then a segment turning back by about 100 degrees (dot -0.17) or by
    // about 103 degrees (dot -0.22), then a point within reach of the touch.
    struct Case {
        int turnX;  // raw 20.12 x of the turning segment, whose y is 4096 * 4
        bool passes;
    } const cases[] = {{-2890, true}, {-3760, false}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.turnX);
        std::vector<Point> points = {at(0, 0), at(10, 0), at(20, 0)};
        Point const turn(c.turnX * 4, 4096 * 16, 0);  // about 16.5 pixels long
        points.push_back(points[2] + turn);
        GuideTrace trace;
        trace.load(points);
        down(trace, 0, 0);
        Point const touch = points[3];
        trace.step(true, true, touch, Point());
        EXPECT_EQ(trace.getCurrentIndex(), c.passes ? 3u : 2u);
    }
}

TEST(GuideTrace, TiesGoToTheLaterPointAndSharedPositionsArePassedOver)
{
    GuideTrace trace;
    trace.load(straight());
    down(trace, 0, 0);
    drag(trace, 15, 0);  // 5 pixels from (10, 0) and from (20, 0)
    EXPECT_EQ(trace.getCurrentIndex(), 2u);

    // Frames 2 and 3 share a position: reaching 2 then passes 3 on the next event without a touch
    // near it and without showing its frame.
    trace.load(path({{0, 0}, {10, 0}, {20, 0}, {20, 0}, {30, 0}}));
    down(trace, 0, 0);
    EXPECT_EQ(drag(trace, 20, 0), GuideTrace::PROGRESS);
    EXPECT_EQ(trace.getCurrentIndex(), 2u);
    EXPECT_EQ(trace.getTarget(), at(20, 0));
    EXPECT_EQ(drag(trace, 20, 0), GuideTrace::PROGRESS);
    EXPECT_EQ(trace.getCurrentIndex(), 3u);
    EXPECT_EQ(trace.getShownFrame(), 2u);
    EXPECT_EQ(drag(trace, 30, 0), GuideTrace::ALL_DONE);
    EXPECT_EQ(trace.getShownFrame(), 4u);
}

TEST(GuideTrace, OnePointStrokesEndAtTouchDownAndAnEmptyGuideCountsAsTraced)
{
    GuideTrace single;
    single.load(path({{40, 40}}));
    EXPECT_EQ(down(single, 41, 41), GuideTrace::ALL_DONE);
    EXPECT_EQ(single.getCurrentIndex(), 0u);

    // A one-point stroke between two others.
    GuideTrace middle;
    middle.load(path({{0, 0}, {10, 0}, {50, 0}, {100, 0}, {110, 0}}));
    ASSERT_EQ(middle.getStrokeStarts(), (std::vector<uint32_t>{0, 2, 3}));
    EXPECT_EQ(down(middle, 0, 0), GuideTrace::STROKE_DONE);
    EXPECT_EQ(down(middle, 50, 0), GuideTrace::STROKE_DONE);
    EXPECT_EQ(middle.getCurrentIndex(), 3u);
    EXPECT_EQ(middle.getStrokeEnd(), 4u);
    EXPECT_EQ(down(middle, 100, 0), GuideTrace::ALL_DONE);

    GuideTrace empty;
    empty.load({});
    EXPECT_TRUE(empty.isComplete());
    EXPECT_EQ(down(empty, 0, 0), GuideTrace::NOTHING);
    EXPECT_EQ(drag(empty, 0, 0), GuideTrace::NOTHING);
    EXPECT_EQ(lift(empty), GuideTrace::NOTHING);
    EXPECT_FALSE(empty.advanceToFrameClosestTo(at(0, 0)));
    empty.startNewStroke();
    empty.strokeFailed();
    EXPECT_EQ(empty.getCurrentIndex(), 0u);
}

}  // namespace
