// World objects: construction, visibility and activity, movement with velocity and gravity per frame,
// the grid entry, segment collision through the object (landing, ledges, platforms it stands on,
// what the segment's flags report), the physics veto, the speed ramp and the level spawner.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "WorldTestSupport.h"
#include "collision/CollisionTestSupport.h"
#include "dslib/gfx/Camera2D.h"
#include "dslib/scene/Accelerator.h"
#include "dslib/scene/GameObjectScript.h"
#include "dslib/scene/GameObjectSpawner.h"

using dslib::Accelerator;
using dslib::CollisionVector;
using dslib::GameObject;
using dslib::Object;
using namespace collision_test;
using world_test::ClassFlags;

namespace {

// Sets the Accelerator's class-wide gravity for its lifetime and restores the saved value on
// destruction, so a test's gravity never leaks into the next one.
class GravityScope {
public:
    explicit GravityScope(dslib::basic_sVector<int> gravity) : m_saved(Accelerator::getGravity()) {
        Accelerator::setGravity(gravity);
    }
    ~GravityScope() { Accelerator::setGravity(m_saved); }

private:
    dslib::basic_sVector<int> m_saved;
};

// For both class flag values a new object copies the gravity current at construction; only
// FLAG_OWNED depends on the class flags, set only for 0x01.
TEST(GameObject, ConstructionTakesTheClassWideSettings) {
    for (uint8_t flags : {0x00, 0x01}) {
        SCOPED_TRACE(int(flags));
        ClassFlags scope(flags);
        GravityScope gravity(vec(0, 1638));
        GameObject object;
        EXPECT_EQ(object.getGravity(), vec(0, 1638));
        EXPECT_EQ(object.getGameObjectFlags(), 0x0024);
        EXPECT_EQ(object.getVectorCollisionMask().value(), 0xFF);
        // These two bounds stay at the extremes until a slope is touched, as the segment flag test
        // below checks.
        EXPECT_EQ(object.getSlopeTop(), INT32_MIN);
        EXPECT_EQ(object.getSlopeBottom(), INT32_MAX);
        EXPECT_FALSE(object.hasFlags(Object::FLAG_RELATIVE));
        EXPECT_EQ(object.hasFlags(Object::FLAG_OWNED), flags == 0x01);
        EXPECT_TRUE(object.instanceOf(0));
        EXPECT_TRUE(object.instanceOf(2));
        EXPECT_FALSE(object.instanceOf(1));
        EXPECT_EQ(object.getScale(), dslib::VECTOR_ONES);
        EXPECT_EQ(object.getAttackBoxes(), nullptr);
    }
    // The default gravity and terminal speed.
    EXPECT_EQ(Accelerator::getGravity(), vec(0, 4096));
    EXPECT_EQ(Accelerator::getTerminal(), vec(0, 0x6000));
}

// FLAG_GAME_VISIBLE records only what setVisible asked for, while FLAG_VISIBLE is the AND of that
// and activity, whichever of the two calls comes first.
TEST(GameObject, ShownOnlyWhileActiveAndGameVisible) {
    struct Case {
        bool active, visible;
    };
    for (Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        GameObject object;
        object.setVisible(c.visible);
        object.setActive(c.active);
        EXPECT_EQ(object.hasFlags(Object::FLAG_VISIBLE), c.active && c.visible) << c.active << c.visible;
        EXPECT_EQ(object.hasFlags(Object::FLAG_ACTIVE), c.active);
        EXPECT_EQ((object.getGameObjectFlags() & GameObject::FLAG_GAME_VISIBLE) != 0, c.visible);
        // The other order gives the same.
        GameObject other;
        other.setActive(c.active);
        other.setVisible(c.visible);
        EXPECT_EQ(other.hasFlags(Object::FLAG_VISIBLE), c.active && c.visible) << c.active << c.visible;
    }
}

// Gravity is added to the velocity before the velocity moves the position, scaled by the frame
// time unless FLAG_FIXED_STEP is set. With gravity 1638 and three updates the velocities are 1638,
// 3276 and 4914, so the position ends at their sum; frame time 3 with velocity 1365 gives 3 * 1365
// = 4095. The last position always equals the position after the update.
TEST(GameObject, MovesByVelocityAndGravityEachUpdate) {
    struct Case {
        const char* name;
        uint16_t flags;
        unsigned frameTime;
        dslib::basic_sVector<int> velocity;
        int updates;
        dslib::basic_sVector<int> endVelocity;
        dslib::basic_sVector<int> endPosition;
    };
    Case const cases[] = {
        {"gravity grows the velocity", GameObject::FLAG_PHYSICS, 1, vec(0, 0), 3, vec(0, 3 * 1638),
         vec(0, 1638 + 2 * 1638 + 3 * 1638)},
        {"no gravity without physics", 0, 1, vec(0, 0), 3, vec(0, 0), vec(0, 0)},
        {"two frames of time move twice", 0, 2, vec(px(1), 0), 1, vec(px(1), 0), vec(px(2), 0)},
        {"a fixed step moves once", GameObject::FLAG_FIXED_STEP, 2, vec(px(1), 0), 1, vec(px(1), 0),
         vec(px(1), 0)},
        {"no time, no move", 0, 0, vec(px(1), 0), 1, vec(px(1), 0), vec(0, 0)},
        {"three frames of time, rounded to nearest", 0, 3, vec(1365, -1365), 1, vec(1365, -1365), vec(4095, -4095)},
    };
    // Set before the loop so every object takes gravity 1638 when it is built.
    GravityScope gravity(vec(0, 1638));
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        FrameTime time(c.frameTime);
        GameObject object;
        object.raiseGameObjectFlags(c.flags);
        object.setVelocity(c.velocity);
        for (int i = 0; i < c.updates; ++i) {
            object.update();
        }
        EXPECT_EQ(object.getVelocity(), c.endVelocity);
        EXPECT_EQ(object.getPosition(), c.endPosition);
        EXPECT_EQ(object.getLastPosition(), c.endPosition);
    }
}

// The delta is taken from the position the previous update recorded, so a move made between
// updates is included: 0 to 11 pixels on the first update, then only the 1 pixel of velocity.
TEST(GameObject, PositionDeltaCountsMovesMadeBetweenUpdates) {
    FrameTime time(1);
    GameObject object;
    object.setVelocity(vec(px(1), 0));
    object.setPosition(vec(px(10), 0));  // as an effect would, before the update
    object.update();
    EXPECT_EQ(object.getPositionDelta(), vec(px(11), 0));
    object.update();
    EXPECT_EQ(object.getPositionDelta(), vec(px(1), 0));
}

// Each update asks the controller about both steps, even when the velocity step is denied, so two
// updates make four calls. A denied velocity step leaves the velocity at zero; a denied position
// step still lets gravity raise it to 100. Without a controller the third update takes the
// velocity to 200 and moves the position from 0 to 200.
TEST(GameObject, APhysicsControllerCanVetoEitherStep) {
    struct Veto : dslib::GameObjectPhysicsController {
        bool velocity = true, position = true;
        int asked = 0;
        bool allowVelocityStep(GameObject*) override { return ++asked, velocity; }
        bool allowPositionStep(GameObject*) override { return ++asked, position; }
    };
    FrameTime time(1);
    GravityScope gravity(vec(0, 100));
    Veto veto;
    GameObject object;
    object.raiseGameObjectFlags(GameObject::FLAG_PHYSICS);
    object.setPhysicsController(&veto);
    veto.velocity = false;
    object.update();
    EXPECT_EQ(object.getVelocity(), vec(0, 0));
    veto.velocity = true;
    veto.position = false;
    object.update();
    EXPECT_EQ(object.getVelocity(), vec(0, 100));
    EXPECT_EQ(object.getPosition(), vec(0, 0));
    EXPECT_EQ(veto.asked, 4);
    object.setPhysicsController(nullptr);
    object.update();
    EXPECT_EQ(object.getPosition(), vec(0, 200));
}

// Fixture for objects in a level: the collision scope gives the segments, the grid and the object
// list, frame time 1 and gravity 1638 are set for every actor built, and the log collects the
// actors' callbacks.
class GameObjectInWorld : public ::testing::Test {
protected:
    std::unique_ptr<Actor> actor(std::string name) {
        std::unique_ptr<Actor> a(new Actor(std::move(name), &log));
        // The box spans 0 to 10 across and -10 to 0 upwards from the position, so the later boxes
        // are the position plus these offsets.
        a->setBox(0, -10, 10, 0);  // the position is the bottom-left corner
        return a;
    }
    // A level of 1000 by 300 pixels with these segments, for the grid and the segment collision.
    void loadLevel(std::vector<titlekit::LevelSegmentSpec> segments = {}) {
        // The old level file is released before the new one is built, then the segments and the
        // grid are reloaded from it.
        m_file.reset();
        m_file.reset(new LevelFile(levelWith(std::move(segments))));
        scope.segments().loadLevel(m_file->level(), false);
        scope.grid().loadLevel(m_file->level());
    }

    CollisionScope scope;
    FrameTime time{1};
    GravityScope gravity{vec(0, 1638)};
    std::vector<std::string> log;
    std::unique_ptr<LevelFile> m_file;
};

TEST_F(GameObjectInWorld, TheGridEntryFollowsMovesUnlessTheObjectStaysOut) {
    loadLevel();
    auto a = actor("a");
    // The same place as the starting position is not a move, so no key is made and it stays
    // invalid.
    a->place(0, 0);  // unchanged: the grid is not touched
    EXPECT_EQ(a->getPartitionKey().valid, 0);
    a->place(300, 50);
    // Position (300, 50) plus the box offsets gives pixels 300 to 310 by 40 to 50.
    EXPECT_EQ(a->getPartitionKey(), scope.grid().keyOf(pxUBox(300, 40, 310, 50)));
    // A box that grew is re-filed on the next update once flagged.
    a->setBox(0, -10, 200, 0);
    // The wider box alone does not re-file the object; the key keeps the old box until the flag is
    // raised.
    a->update();
    EXPECT_EQ(a->getPartitionKey(), scope.grid().keyOf(pxUBox(300, 40, 310, 50)));
    a->raiseGameObjectFlags(GameObject::FLAG_REFRESH_PARTITION);
    a->update();
    // 300 + 200 = 500 on the right; the flag is cleared once the entry is re-filed.
    EXPECT_EQ(a->getPartitionKey(), scope.grid().keyOf(pxUBox(300, 40, 500, 50)));
    EXPECT_EQ(a->getGameObjectFlags() & GameObject::FLAG_REFRESH_PARTITION, 0);

    auto out = actor("out");
    // With the partition turned off no key is made, even when a move and the refresh flag both
    // call for one.
    out->setUseSpacePartition(false);
    out->place(20, 20);
    out->raiseGameObjectFlags(GameObject::FLAG_REFRESH_PARTITION);
    out->update();
    EXPECT_EQ(out->getPartitionKey().valid, 0);
    // Through the list the collision does not need the grid: the object keeps testing.
    out->setCheckObjectCollision(true, false, false);
    out->setUseSpacePartition(false);
    EXPECT_NE(out->getGameObjectFlags() & GameObject::FLAG_OBJECT_COLLISION, 0);
}

// Destroying an object removes it from the object list, from every grid cell and from the frame's
// segments, leaving only b's top edge.
TEST_F(GameObjectInWorld, DestructionLeavesTheGridTheListAndTheFrameSegments) {
    loadLevel();
    auto a = actor("a");
    a->place(100, 100);
    a->setCheckObjectCollision(true, false, false);
    a->setSolidSides(GameObject::SIDE_TOP | GameObject::SIDE_LEFT);
    a->update();
    // One segment for each of the two solid sides.
    EXPECT_EQ(scope.segments().getDynamicSegments().size(), 2u);
    auto b = actor("b");
    b->setSolidSides(GameObject::SIDE_TOP);
    b->update();
    a.reset();
    EXPECT_TRUE(scope.objects().getEntries().empty());
    for (auto const& gridLevel : scope.grid().getLevels()) {
        for (auto const& cell : gridLevel.cells) {
            EXPECT_TRUE(cell.empty());
        }
    }
    ASSERT_EQ(scope.segments().getDynamicSegments().size(), 1u);
    EXPECT_EQ(scope.segments().getDynamicSegments()[0].owner, b.get());
}

// The box runs 100 to 140 across and 100 to 120 down. Each solid side becomes a segment centred on
// that side with a unit direction of 4096 and half its length; SIDE_TOP_THIN adds no fifth segment
// but marks the top floor as thin. The edges come in the order top, bottom, left, right.
TEST_F(GameObjectInWorld, PublishedEdgesFaceOutwards) {
    auto a = actor("a");
    a->setPosition(vec(px(100), px(100)));
    a->setBox(0, 0, 40, 20);
    a->setSolidSides(GameObject::SIDE_TOP | GameObject::SIDE_BOTTOM | GameObject::SIDE_LEFT | GameObject::SIDE_RIGHT |
                     GameObject::SIDE_TOP_THIN);
    a->updateSolidPlatform();
    auto const& edges = scope.segments().getDynamicSegments();
    ASSERT_EQ(edges.size(), 4u);
    struct Expected {
        int x, y, dx, dy, half;
        uint8_t type, flags;
    };
    Expected const expected[] = {
        {px(120), px(100), 4096, 0, px(20), CollisionVector::TYPE_FLOOR, CollisionVector::FLAG_THIN},
        {px(120), px(120), -4096, 0, px(20), CollisionVector::TYPE_CEILING, 0},
        {px(100), px(110), 0, -4096, px(10), CollisionVector::TYPE_WALL_B, 0},
        {px(140), px(110), 0, 4096, px(10), CollisionVector::TYPE_WALL_A, 0},
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(edges[i].centerX, expected[i].x);
        EXPECT_EQ(edges[i].centerY, expected[i].y);
        EXPECT_EQ(edges[i].dirX, expected[i].dx);
        EXPECT_EQ(edges[i].dirY, expected[i].dy);
        EXPECT_EQ(edges[i].halfLength, expected[i].half);
        EXPECT_EQ(edges[i].type, expected[i].type);
        EXPECT_EQ(edges[i].flags, expected[i].flags);
        EXPECT_EQ(edges[i].owner, a.get());
    }
}

// Updates run until the first segment is reported, at most 100; the floor at y 100 stops the fall,
// zeroes the vertical speed and sets the standing state.
TEST_F(GameObjectInWorld, LandingOnAFloorStopsTheFallAndReportsTheFloor) {
    loadLevel({floorAt(0, 200, 100)});
    auto a = actor("a");
    a->place(50, 80);
    a->raiseGameObjectFlags(GameObject::FLAG_PHYSICS | GameObject::FLAG_VECTOR_COLLISION);
    int updates = 0;
    while (a->vectorTypes.empty() && updates < 100) {
        a->update();
        ++updates;
    }
    ASSERT_LT(updates, 100);
    EXPECT_EQ(a->getPosition().y, px(100));
    EXPECT_EQ(a->getVelocity().y, 0);
    EXPECT_EQ(a->getCollisionState(), GameObject::STATE_STANDING);
    EXPECT_EQ(a->vectorTypes, std::vector<unsigned>{CollisionVector::TYPE_FLOOR});
    // Standing still: touched again every update, without moving.
    a->update();
    EXPECT_EQ(a->getPosition().y, px(100));
    // Standing adds a second floor entry to the log on this update.
    EXPECT_EQ(a->vectorTypes.size(), 2u);

    // Without segment collision the same object falls through.
    auto b = actor("b");
    b->place(50, 80);
    b->raiseGameObjectFlags(GameObject::FLAG_PHYSICS);
    // Five updates more than a lands after, so b has surely passed y 100 if nothing stops it.
    for (int i = 0; i < updates + 5; ++i) {
        b->update();
    }
    EXPECT_GT(b->getPosition().y, px(100));
    EXPECT_TRUE(b->vectorTypes.empty());
}

// Each segment flag shows as a state bit: thin, marker 2 and slope map one to one, and with
// markers 1 and 3 both set only STATE_MARK_1 is reported. Only a slope floor moves the slope
// bounds, to its y of 100.
TEST_F(GameObjectInWorld, TheSegmentsFlagsAreReportedInTheCollisionState) {
    struct Case {
        const char* name;
        uint8_t flags;
        uint16_t state;
    };
    Case const cases[] = {
        {"plain", 0, GameObject::STATE_STANDING},
        {"thin", CollisionVector::FLAG_THIN, GameObject::STATE_STANDING | GameObject::STATE_THIN},
        {"marker 2", CollisionVector::FLAG_MARK_2, GameObject::STATE_STANDING | GameObject::STATE_MARK_2},
        {"the first marker only", CollisionVector::FLAG_MARK_1 | CollisionVector::FLAG_MARK_3,
         GameObject::STATE_STANDING | GameObject::STATE_MARK_1},
        {"slope", CollisionVector::FLAG_SLOPE, GameObject::STATE_STANDING | GameObject::STATE_SLOPE},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        loadLevel({floorAt(0, 200, 100, c.flags)});
        auto a = actor("a");
        // Placed on the floor's line, so one update is enough to stand.
        a->place(50, 100);
        a->raiseGameObjectFlags(GameObject::FLAG_PHYSICS | GameObject::FLAG_VECTOR_COLLISION);
        a->update();
        EXPECT_EQ(a->getCollisionState(), c.state);
        bool const slope = (c.flags & CollisionVector::FLAG_SLOPE) != 0;
        EXPECT_EQ(a->getSlopeTop(), slope ? px(100) : INT32_MIN);
        EXPECT_EQ(a->getSlopeBottom(), slope ? px(100) : INT32_MAX);
        // A mask without floors lets the object fall.
        a->setVectorCollisionMask(CollisionVector::TYPE_CEILING);
        a->update();
        EXPECT_EQ(a->getCollisionState(), 0);
        EXPECT_GT(a->getPosition().y, px(100));
    }
}

// From x 170 at 3 pixels per update, 40 updates would cover 120 pixels, well past the floor's end
// at 200. With the guard the object halts between 185 and 200, still standing; without it, it
// leaves the floor and falls.
TEST_F(GameObjectInWorld, TheLedgeGuardStopsAtTheEndOfTheFloor) {
    for (bool guarded : {true, false}) {
        SCOPED_TRACE(guarded ? "guarded" : "unguarded");
        loadLevel({floorAt(0, 200, 100)});
        auto a = actor("a");
        a->place(170, 100);
        a->raiseGameObjectFlags(GameObject::FLAG_PHYSICS | GameObject::FLAG_VECTOR_COLLISION |
                                (guarded ? GameObject::FLAG_LEDGE_GUARD : 0));
        a->update();  // standing
        // The vertical speed kept by the standing update is zero; only the horizontal speed is
        // set.
        a->setVelocity(vec(px(3), a->getVelocity().y));
        for (int i = 0; i < 40; ++i) {
            a->update();
        }
        if (guarded) {
            // Stopped while the box one width ahead still reached the floor's end.
            EXPECT_LT(a->getPosition().x, px(200));
            EXPECT_GE(a->getPosition().x, px(185));
            EXPECT_EQ(a->getPosition().y, px(100));
            EXPECT_NE(a->getCollisionState() & GameObject::STATE_STANDING, 0);
        } else {
            EXPECT_GT(a->getPosition().y, px(100));
            EXPECT_EQ(a->getCollisionState() & GameObject::STATE_STANDING, 0);
        }
    }
}

// The platform's top, pixels 0 to 100 at y 100, is the only segment. Each frame the platform is
// updated before the rider and the frame's segments are cleared after both, so the rider always
// touches the edge published this frame.
TEST_F(GameObjectInWorld, ARiderMovesWithThePlatformItStandsOn) {
    loadLevel();
    auto platform = actor("platform");
    platform->setBox(0, 0, 100, 10);
    platform->place(0, 100);
    platform->setSolidSides(GameObject::SIDE_TOP);
    platform->setVelocity(vec(px(2), 0));
    platform->setCarry(vec(0, 0));
    auto rider = actor("rider");
    rider->place(50, 100);
    rider->raiseGameObjectFlags(GameObject::FLAG_PHYSICS | GameObject::FLAG_VECTOR_COLLISION);
    // The platform's first update counts its placement as a move; the rider boards after it.
    platform->update();
    scope.segments().clearFrameLists();
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        log.clear();
        platform->update();
        rider->update();
        scope.segments().clearFrameLists();
        // The first update moved the platform from x 0 to 2, so after frame n it is at 2n + 2
        // while the rider, boarding on frame 1, is at 50 + 2n.
        EXPECT_EQ(platform->getPosition().x, px(2 * frame + 2));
        EXPECT_EQ(rider->getPosition(), vec(px(50 + 2 * frame), px(100)));
        // Each frame the platform hears of the rider first, then the rider logs the type 1 segment
        // it touched.
        EXPECT_EQ(log, (std::vector<std::string>{"platform.hit:rider", "rider.vector:1"}));
    }
    // The carry is added as well.
    platform->setCarry(vec(px(1), 0));
    platform->update();
    rider->update();
    // The rider gains the platform's 2 pixels plus the 1 pixel carry: 56 + 3 = 59.
    EXPECT_EQ(rider->getPosition().x, px(50 + 6 + 3));
}

// The rider is a raw pointer so the hit callback can delete it in the middle of its own update;
// the log shows the update goes no further, with no rider.vector entry after the hit.
TEST_F(GameObjectInWorld, ACallbackMayDestroyTheObjectItIsAbout) {
    loadLevel();
    auto platform = actor("platform");
    platform->setBox(0, 0, 100, 10);
    platform->place(0, 100);
    platform->setSolidSides(GameObject::SIDE_TOP);
    Actor* rider = actor("rider").release();
    rider->place(50, 100);
    rider->raiseGameObjectFlags(GameObject::FLAG_PHYSICS | GameObject::FLAG_VECTOR_COLLISION);
    platform->onHit = [&](Actor* other) {
        delete other;
        rider = nullptr;
    };
    platform->update();
    rider->update();
    EXPECT_EQ(rider, nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"platform.hit:rider"});
}

// The touch box is the world box less the camera's top-left: 100 - 30 = 70 and 90 - 40 = 50, with
// clamping off so the camera stays where it is put.
TEST_F(GameObjectInWorld, TheTouchBoxIsOnTheScreen) {
    dslib::Camera2D* saved = theDSLib.m_pCamera2D;
    dslib::Camera2D camera;
    camera.setClampX(false);
    camera.setClampY(false);
    camera.setTopLeftPosition(vec(px(30), px(40)));
    theDSLib.m_pCamera2D = &camera;
    auto a = actor("a");
    a->place(100, 100);
    dslib::basic_sBox<int> const box = a->getTouchBox();
    // Restored right after the one call that needs it, before any check runs.
    theDSLib.m_pCamera2D = saved;
    EXPECT_EQ(box.minX, px(70));
    EXPECT_EQ(box.minY, px(50));
    EXPECT_EQ(box.maxX, px(80));
    EXPECT_EQ(box.maxY, px(60));
    dslib::basic_sBox<int> cell;
    // A cell box is offset by the position (100, 100): 1 + 100 = 101 and 4 + 100 = 104.
    a->cellBoxToAbsBox(pxBox(1, 2, 3, 4), cell);
    EXPECT_EQ(cell.minX, px(101));
    EXPECT_EQ(cell.maxY, px(104));
}

// OP_HIDE, with no argument, clears both the shown flag and the game-visible flag.
TEST(GameObjectScript, RunsTheObjectCommandsOnAGameObject) {
    GameObject object;
    dslib::GameObjectScript script;
    dslib::ScriptCommand const hide{dslib::ObjectScript::OP_HIDE, nullptr};
    script.evaluate(&hide, &object);
    EXPECT_FALSE(object.hasFlags(Object::FLAG_VISIBLE));
    EXPECT_EQ(object.getGameObjectFlags() & GameObject::FLAG_GAME_VISIBLE, 0);
}

// Each update moves the speed by the change towards the final speed and stops at it, on both axes
// alike, leaving z at 7; -1 + 3 = 2, then 5 is held at 4. reset returns to the starting speed.
TEST(Accelerator, RampsInWholeStepsTowardsTheFinalSpeed) {
    struct Case {
        int speed, change, final;
        std::vector<int> steps;
    };
    Case const cases[] = {
        {0, 2, 5, {2, 4, 5, 5}},
        {5, 2, 0, {3, 1, 0, 0}},
        {-1, 3, 4, {2, 4, 4}},
        {3, 1, 3, {3}},
    };
    for (Case const& c : cases) {
        Accelerator ramp;
        ramp.setMove(vec(px(c.speed), px(c.speed), 7), vec(px(c.change), px(c.change)), vec(px(c.final), px(c.final)));
        std::vector<int> got;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            ramp.update();
            EXPECT_EQ(ramp.getSpeed().x, ramp.getSpeed().y);
            got.push_back(ramp.getSpeed().x / 4096);
        }
        EXPECT_EQ(got, c.steps) << c.speed << "->" << c.final;
        EXPECT_EQ(ramp.getSpeed().z, 7);
        ramp.reset();
        EXPECT_EQ(ramp.getSpeed().x, px(c.speed));
    }
    // Fractions are dropped once it moves; an equal whole part leaves the speed as it is.
    Accelerator ramp;
    ramp.setMove(dslib::MoveParameter{vec(px(1) + 100, px(2) + 100), vec(px(1), 0), vec(px(3), px(2))});
    ramp.update();
    EXPECT_EQ(ramp.getSpeed(), vec(px(2), px(2) + 100));
    ramp.setMove(vec(px(5), 0), vec(px(9), 0));  // keeps the current speed
    ramp.update();
    EXPECT_EQ(ramp.getSpeed().x, px(7));
}

// Spawns one Actor per spawn record, placed at its x and y.
class ActorSpawner : public dslib::GameObjectSpawner {
public:
    // Logs the type, builds an Actor with no log at the record's pixel position and hands it to
    // the spawner; the returned size is how far the spawner moves on to the next record.
    uint32_t spawnObject(dslib::SpawnObject const& record) override {
        types.push_back(record.type);
        auto* a = new Actor("spawned", nullptr);
        a->setPosition(vec(px(record.x), px(record.y)));
        addGameObject(a);
        return recordSize;
    }
    uint32_t recordSize = 16;
    std::vector<uint32_t> types;
};

// Three groups, the second empty, holding types 1 to 4. A length of 32 covers two records, so 2 is
// skipped and 3 read; 17 counts as two records as well; 0 ends its group after its first record,
// giving 1 and then 4.
TEST(GameObjectSpawner, BuildsTheRecordsOfEveryGroupAsLongAsTheyTell) {
    titlekit::LevelSpec spec;
    spec.width = 100;
    spec.height = 100;
    spec.spawnGroups = {{{1, 10, 20, {"a"}, {}}, {2, 30, 40, {}, {}}, {3, 1, 1, {}, {}}},
                        {},
                        {{4, 50, 60, {"b", "c"}, {}}}};
    LevelFile file(spec);
    ASSERT_NE(file.level(), nullptr);
    struct Case {
        const char* name;
        uint32_t recordSize;
        std::vector<uint32_t> types;
    };
    Case const cases[] = {
        {"one record each", 16, {1, 2, 3, 4}},
        {"two records long: the next is skipped", 32, {1, 3, 4}},
        {"a part of a record counts as a whole one", 17, {1, 3, 4}},
        {"no length ends the group", 0, {1, 4}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ActorSpawner spawner;
        spawner.recordSize = c.recordSize;
        spawner.loadLevel(file.level());
        EXPECT_EQ(spawner.types, c.types);
        EXPECT_EQ(spawner.getGameObjects().size(), c.types.size());
        if (c.recordSize == 16) {
            EXPECT_EQ(spawner.getGameObjects().front()->getPosition(), vec(px(10), px(20)));
            EXPECT_EQ(spawner.getGameObjects().back()->getPosition(), vec(px(50), px(60)));
        }
        // Loading again starts afresh.
        spawner.types.clear();
        // Loading no level drops the objects spawned before and spawns none.
        spawner.loadLevel(nullptr);
        EXPECT_TRUE(spawner.getGameObjects().empty());
    }
}

}  // namespace
