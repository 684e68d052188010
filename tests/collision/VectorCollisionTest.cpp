// Collision against segments: level segments read from a level file into buckets, the sweep with its
// push-out and slide, thin and two-sided segments, the box and line queries, the ground search and a
// wrapping world.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "CollisionTestSupport.h"

using dslib::CollisionVector;
using dslib::VectorCollision;
using namespace collision_test;

namespace {

// Shorthands for the segment types used below; kThin is a flag bit, not a type.
constexpr uint8_t kFloor = CollisionVector::TYPE_FLOOR;
constexpr uint8_t kCeiling = CollisionVector::TYPE_CEILING;
constexpr uint8_t kWallB = CollisionVector::TYPE_WALL_B;
constexpr uint8_t kThin = CollisionVector::FLAG_THIN;

// A segment as a game object would publish it.
CollisionVector segmentOf(titlekit::LevelSegmentSpec const& s) {
    // Goes through fromLevel, the same conversion the level loader uses, so static and dynamic
    // test segments agree.
    return CollisionVector::fromLevel(
        dslib::CollisionVectorData{s.centreX, s.centreY, s.directionX, s.directionY, s.halfLength, s.type, s.flags});
}

// A floor running from x0 to x1 at height y, to be added as a dynamic segment.
CollisionVector dynamicFloor(int x0, int x1, int y) { return segmentOf(floorAt(x0, x1, y)); }

// Collects the types of the hits in the order they are listed, so tests can check both which
// segments were met and in what order.
std::vector<uint8_t> typesOf(VectorCollision::HitList const& hits) {
    std::vector<uint8_t> types;
    for (CollisionVector const* hit : hits) {
        types.push_back(hit->type);
    }
    return types;
}

TEST(VectorCollision, LevelSegmentsAreReadIntoBuckets) {
    LevelFile file(levelWith({floorAt(0, 200, 100), floorAt(500, 600, 250, kThin),
                              segmentBetween(0, 10, 380, 200, kFloor)}));
    VectorCollision segments;
    segments.loadLevel(file.level(), false);
    // The default level is 1000x300 pixels, which gives 8 by 3 buckets of 128 pixels, matching the
    // world max below.
    EXPECT_EQ(segments.getBucketCols(), 8u);
    EXPECT_EQ(segments.getBucketRows(), 3u);
    ASSERT_EQ(segments.getSegmentCount(), 3u);
    CollisionVector const& first = segments.getSegments()[0];
    EXPECT_EQ(first.centerX, px(100));
    EXPECT_EQ(first.centerY, px(100));
    // A horizontal floor has a unit direction along x, which is 4096 in this fixed-point
    // direction.
    EXPECT_EQ(first.dirX, 4096);
    EXPECT_EQ(first.halfLength, px(100));
    EXPECT_EQ(first.type, kFloor);
    EXPECT_EQ(segments.getSegments()[1].flags, kThin);
    EXPECT_EQ(segments.getWorldMax(), vec(px(1000), px(300)));
    // x 0..200 at y 100 lies in buckets (0, 0) and (1, 0); 500..600 at y 250 in (3, 1) and (4, 1); the
    // slope y = 10 + x / 2 crosses (0, 0), (1, 0), (1, 1) and (2, 1), not the rest of its bounding range.
    size_t const expected[3][8] = {{2, 2, 0, 0, 0, 0, 0, 0}, {0, 1, 1, 1, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}};
    for (uint32_t row = 0; row < 3; ++row) {
        for (uint32_t column = 0; column < 8; ++column) {
            EXPECT_EQ(segments.getBucket(column, row)->size(), expected[row][column]) << column << "," << row;
        }
    }
    // A column past the last bucket gives null rather than a bucket.
    EXPECT_EQ(segments.getBucket(8, 0), nullptr);

    segments.unloadLevel();
    EXPECT_EQ(segments.getSegmentCount(), 0u);
    EXPECT_EQ(segments.getBucketCols(), 0u);
}

TEST(VectorCollision, ALevelWithoutACollisionBlockChangesNothing) {
    LevelFile good(levelWith({floorAt(0, 200, 100)}));
    titlekit::LevelSpec noCollision = levelWith({});
    noCollision.hasCollision = false;
    LevelFile none(noCollision);

    VectorCollision segments;
    segments.loadLevel(good.level(), false);
    // A level with no collision block, and a null level, leave the earlier segments in place.
    // Asking to wrap has no effect either, since isWrapping stays false.
    segments.loadLevel(none.level(), true);
    EXPECT_EQ(segments.getSegmentCount(), 1u);
    EXPECT_FALSE(segments.isWrapping());
    segments.loadLevel(nullptr, true);
    EXPECT_EQ(segments.getSegmentCount(), 1u);

    // A block without segments is a level without segments.
    LevelFile empty(levelWith({}));
    // A collision block with no segments does replace the old ones, while the buckets are still
    // sized from the level.
    segments.loadLevel(empty.level(), false);
    EXPECT_EQ(segments.getSegmentCount(), 0u);
    EXPECT_EQ(segments.getBucketCols(), 8u);
}

// moved is the change to the position, not its final value; hits lists the types met, in order.
struct SweepCase {
    const char* name;
    std::vector<titlekit::LevelSegmentSpec> segments;
    dslib::basic_sBox<int> box;
    dslib::basic_sVector<int> move;
    bool acceptThin;
    bool twoSided;
    dslib::basic_sVector<int> moved;  // how far the position moves
    std::vector<uint8_t> hits;
};

TEST(VectorCollision, SweepsStopPushOutAndSlide) {
    std::vector<titlekit::LevelSegmentSpec> const floor{floorAt(0, 200, 100)};
    std::vector<titlekit::LevelSegmentSpec> const thin{floorAt(0, 200, 100, kThin)};
    SweepCase const cases[] = {
        {"falling onto a floor stops on it", floor, pxBox(50, 80, 60, 90), vec(0, px(15)), true, false,
         vec(0, px(10)), {kFloor}},
        {"rising through a floor from below", floor, pxBox(50, 110, 60, 120), vec(0, px(-15)), true, false,
         vec(0, px(-15)), {}},
        {"resting on a floor touches it", floor, pxBox(50, 90, 60, 100), vec(0, 0), true, false, vec(0, 0), {kFloor}},
        {"still but overlapping is pushed out", floor, pxBox(50, 82, 60, 102), vec(0, 0), true, false,
         vec(0, px(-2)), {kFloor}},
        {"falling beside the floor's end", floor, pxBox(210, 80, 220, 90), vec(0, px(15)), true, false,
         vec(0, px(15)), {}},
        {"a thin platform stops one who accepts it", thin, pxBox(50, 80, 60, 90), vec(0, px(15)), true, false,
         vec(0, px(10)), {kFloor}},
        {"a thin platform lets others through", thin, pxBox(50, 80, 60, 90), vec(0, px(15)), false, false,
         vec(0, px(15)), {}},
        {"one pixel inside a thin platform is pushed out", thin, pxBox(50, 91, 60, 101), vec(0, px(1)), true,
         false, vec(0, px(-1)), {kFloor}},
        {"two pixels inside a thin platform passes on", thin, pxBox(50, 92, 60, 102), vec(0, px(1)), true, false,
         vec(0, px(1)), {}},
        {"two-sided: stopped from below as well", floor, pxBox(50, 110, 60, 120), vec(0, px(-15)), true, true,
         vec(0, px(-10)), {kFloor}},
        {"a ceiling stops a rise", {segmentBetween(200, 50, 0, 50, kCeiling)}, pxBox(50, 60, 60, 70),
         vec(0, px(-15)), true, false, vec(0, px(-10)), {kCeiling}},
        {"a wall stops a walk", {segmentBetween(100, 200, 100, 0, kWallB)}, pxBox(80, 50, 90, 60),
         vec(px(15), 0), true, false, vec(px(10), 0), {kWallB}},
        // A box that reaches past the world's left edge (a room's prop at its start).
        {"a box reaching left of the origin lands too", {floorAt(-100, 200, 100)}, pxBox(-12, 80, 52, 90),
         vec(0, px(15)), true, false, vec(0, px(10)), {kFloor}},
    };
    for (SweepCase const& c : cases) {
        SCOPED_TRACE(c.name);
        LevelFile file(levelWith(c.segments));
        VectorCollision segments;
        segments.loadLevel(file.level(), false);
        // The position starts away from zero because the box alone decides the contacts; the
        // position only receives the permitted part of the motion.
        dslib::basic_sVector<int> position = vec(px(1), px(2));
        VectorCollision::HitList const& hits =
            segments.handleCollision(position, c.box, c.move, c.acceptThin, c.twoSided, 0xFF);
        EXPECT_EQ(position, vec(px(1), px(2)) + c.moved) << position.x << "," << position.y;
        EXPECT_EQ(typesOf(hits), c.hits);
        EXPECT_EQ(&hits, &segments.getHits());
    }
}

// The box bottom at 90 meets the floor at 100 after 10 of the 15 pixels down. The horizontal part
// is not cut short, which the 256-unit tolerance allows for rounding.
TEST(VectorCollision, AFallAtAnAngleKeepsItsHorizontalMotion) {
    LevelFile file(levelWith({floorAt(0, 400, 100)}));
    VectorCollision segments;
    segments.loadLevel(file.level(), false);
    dslib::basic_sVector<int> position;
    segments.handleCollision(position, pxBox(50, 80, 60, 90), vec(px(8), px(15)), true, false, 0xFF);
    EXPECT_EQ(position.y, px(10));
    // The rest of the motion slides along the floor: all but rounding of the 8 pixels.
    EXPECT_NEAR(position.x, px(8), 256);
}

TEST(VectorCollision, AWallAndThenAFloorAreBothMetInOrder) {
    // The wall stands at x 100, and the floor is at 104.
    LevelFile file(levelWith({floorAt(0, 200, 104), segmentBetween(100, 200, 100, 0, kWallB)}));
    VectorCollision segments;
    segments.loadLevel(file.level(), false);
    dslib::basic_sVector<int> position;
    // The wall is met half way along the motion, the floor later.
    VectorCollision::HitList const& hits =
        segments.handleCollision(position, pxBox(80, 70, 90, 90), vec(px(20), px(20)), true, false, 0xFF);
    EXPECT_EQ(typesOf(hits), (std::vector<uint8_t>{kWallB, kFloor}));
    EXPECT_EQ(position.y, px(14));
    EXPECT_GT(position.x, 0);
    EXPECT_LE(position.x, px(10));

    // Types outside the mask are not met.
    position = dslib::basic_sVector<int>();
    // With only kFloor in the mask the wall is ignored, and the floor still stops the fall at 14.
    segments.handleCollision(position, pxBox(80, 70, 90, 90), vec(px(20), px(20)), true, false, kFloor);
    EXPECT_EQ(typesOf(segments.getHits()), (std::vector<uint8_t>{kFloor}));
    EXPECT_EQ(position.y, px(14));

    // A motion that carries the whole box past a segment in one step is not stopped: only where the
    // motion ends is tested before the sweep.
    position = dslib::basic_sVector<int>();
    // The box bottom would end at 130, so the whole box lies below the floor at 104 and the sweep
    // finds no contact.
    segments.handleCollision(position, pxBox(30, 80, 40, 90), vec(0, px(40)), true, false, 0xFF);
    EXPECT_EQ(position.y, px(40));
}

TEST(VectorCollision, DynamicSegmentsLastOneFrameAndAlwaysCount) {
    LevelFile file(levelWith({}));
    VectorCollision segments;
    segments.loadLevel(file.level(), false);
    // A dynamic segment takes part in sweeps and box queries just like a level segment until
    // clearFrameLists.
    segments.addDynamicSegment(dynamicFloor(0, 200, 100));
    dslib::basic_sVector<int> position;
    segments.handleCollision(position, pxBox(50, 80, 60, 90), vec(0, px(15)), true, false, 0xFF);
    EXPECT_EQ(position.y, px(10));
    EXPECT_EQ(segments.getHits().size(), 1u);
    EXPECT_TRUE(segments.checkForCollision(pxUBox(50, 95, 60, 105), kFloor));

    // clearFrameLists drops the dynamic segments and also empties the hit list from the last
    // sweep.
    segments.clearFrameLists();
    EXPECT_TRUE(segments.getDynamicSegments().empty());
    EXPECT_TRUE(segments.getHits().empty());
    EXPECT_FALSE(segments.checkForCollision(pxUBox(50, 95, 60, 105), kFloor));
}

TEST(VectorCollision, BoxAndLineQueries) {
    LevelFile file(levelWith({floorAt(0, 200, 100), floorAt(300, 400, 100, CollisionVector::FLAG_MARK_1)}));
    VectorCollision segments;
    segments.loadLevel(file.level(), false);
    struct Case {
        const char* name;
        bool result;
        bool expected;
    };
    // Each query runs while the array is being built; the loop only compares the stored results.
    Case const cases[] = {
        {"a box over the floor", segments.checkForCollision(pxUBox(50, 95, 60, 105), kFloor), true},
        {"the same box asking for ceilings", segments.checkForCollision(pxUBox(50, 95, 60, 105), kCeiling), false},
        {"a box just above", segments.checkForCollision(pxUBox(50, 80, 60, 99), kFloor), false},
        {"a box touching from above", segments.checkForCollision(pxUBox(50, 80, 60, 100), kFloor), true},
        {"flags: unmarked floor", segments.checkForCollisionAgainstFlags(pxUBox(50, 95, 60, 105), kFloor, 0x04),
         false},
        {"flags: marked floor", segments.checkForCollisionAgainstFlags(pxUBox(350, 95, 360, 105), kFloor, 0x04),
         true},
        {"a line across the floor",
         segments.checkForCollision(dslib::basic_uVector<int>(px(50), px(50), 0),
                                    dslib::basic_uVector<int>(px(60), px(150), 0), kFloor),
         true},
        {"a line above the floor",
         segments.checkForCollision(dslib::basic_uVector<int>(px(50), px(50), 0),
                                    dslib::basic_uVector<int>(px(150), px(90), 0), kFloor),
         false},
        {"a line past the floor's end",
         segments.checkForCollision(dslib::basic_uVector<int>(px(250), px(50), 0),
                                    dslib::basic_uVector<int>(px(260), px(150), 0), kFloor),
         false},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.name;
    }
}

TEST(VectorCollision, SegmentsMeetWhenTheyCrossOrLieOnOneLine) {
    auto seg = [](int x0, int y0, int x1, int y1) {
        // Builds a segment from two endpoints; the type only has to be valid and does not affect
        // the test.
        return dslib::CollisionSegment2d(segmentOf(segmentBetween(x0, y0, x1, y1, kFloor)));
    };
    struct Case {
        const char* name;
        dslib::CollisionSegment2d a, b;
        bool meet;
    };
    Case const cases[] = {
        {"crossing", seg(0, 0, 20, 0), seg(5, -10, 5, 10), true},
        {"crossing at an angle", seg(0, 0, 20, 20), seg(0, 20, 20, 0), true},
        {"past the end of the first", seg(0, 0, 20, 0), seg(25, -10, 25, 10), false},
        {"short of the second", seg(0, 0, 20, 0), seg(5, 1, 5, 10), false},
        {"on one line", seg(0, 0, 10, 0), seg(30, 0, 40, 0), true},
        {"parallel apart", seg(0, 0, 10, 0), seg(0, 5, 10, 5), false},
        {"the same centre", seg(0, 0, 10, 0), seg(0, 0, 10, 0), true},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(VectorCollision::testSegmentVsSegment(c.a, c.b), c.meet) << c.name;
    }
}

// findGround returns the height of the nearest floor strictly below the point at its x, or INT_MIN
// when there is none. Thin and dynamic floors count only when asked for.
TEST(VectorCollision, GroundIsTheNearestFloorBelow) {
    LevelFile file(levelWith({floorAt(0, 200, 100), floorAt(0, 200, 200), floorAt(0, 200, 50, kThin),
                              segmentBetween(300, 100, 500, 200, kFloor)}));
    VectorCollision segments;
    segments.loadLevel(file.level(), false);
    segments.addDynamicSegment(dynamicFloor(0, 200, 20));
    struct Case {
        const char* name;
        int x, y;
        bool thin, dynamic;
        int ground;
    };
    Case const cases[] = {
        {"the floor below", px(50), px(60), false, false, px(100)},
        {"strictly below: standing on one finds the next", px(50), px(100), false, false, px(200)},
        {"a thin one counts when asked", px(50), px(0), true, false, px(50)},
        {"thin ones are skipped otherwise", px(50), px(0), false, false, px(100)},
        {"a dynamic one counts when asked", px(50), px(0), true, true, px(20)},
        {"a slope at its middle", px(400), px(0), false, false, px(150)},
        {"a slope a quarter along", px(350), px(0), false, false, px(125)},
        {"nothing below the last floor", px(50), px(250), false, false, INT_MIN},
        {"no floor at that x", px(250), px(0), false, false, INT_MIN},
        {"outside the level", px(-300), px(0), false, false, INT_MIN},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(segments.findGround(c.x, c.y, c.thin, c.dynamic), c.ground) << c.name;
    }
}

// In a wrapping world the 1000-pixel width repeats. A box at x 1050 meets the floor at 0..100 one
// width over, and so does a box at -950.
TEST(VectorCollision, AWrappingWorldMeetsSegmentsAcrossItsEdge) {
    LevelFile file(levelWith({floorAt(0, 100, 100)}, 1000, 300));
    VectorCollision segments;
    segments.loadLevel(file.level(), true);
    dslib::basic_sVector<int> position;
    // One world width to the right of the floor.
    segments.handleCollision(position, pxBox(1050, 80, 1060, 90), vec(0, px(15)), true, false, 0xFF);
    EXPECT_EQ(position.y, px(10));
    EXPECT_TRUE(segments.checkForCollision(pxUBox(-950, 95, -940, 105), kFloor));

    // Without wrapping the same box falls past.
    VectorCollision flat;
    flat.loadLevel(file.level(), false);
    position = dslib::basic_sVector<int>();
    flat.handleCollision(position, pxBox(1050, 80, 1060, 90), vec(0, px(15)), true, false, 0xFF);
    // Without wrapping there is nothing under x 1050, so the full 15-pixel fall goes through.
    EXPECT_EQ(position.y, px(15));

    // A world of no size does not wrap (and does not hang).
    LevelFile nothing(levelWith({}, 0, 0));
    VectorCollision empty;
    // A zero-width world is not wrapped even when asked, and queries on it find nothing.
    empty.loadLevel(nothing.level(), true);
    EXPECT_FALSE(empty.checkForCollision(pxUBox(50, 95, 60, 105), kFloor));
}

}  // namespace
