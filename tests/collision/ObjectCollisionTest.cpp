// Object against object collision: pairs found through the registered list once per frame, and through
// the grid; the box test; objects removed or destroyed from inside a collision callback.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "CollisionTestSupport.h"

using dslib::GameObject;
using dslib::ObjectCollision;
using namespace collision_test;

namespace {

class ObjectCollisionTest : public ::testing::Test {
protected:
    // A moving actor with a 10-pixel box at (x, y), checking collision.
    std::unique_ptr<Actor> actor(std::string name, int x, int y, bool moving = true) {
        std::unique_ptr<Actor> a(new Actor(std::move(name), &log));
        a->setBox(0, 0, 10, 10);
        a->place(x, y);
        if (moving) {
            a->setVelocity(vec(px(1), 0));
        }
        a->setCheckObjectCollision(true, false, false);
        return a;
    }

    CollisionScope scope;
    std::vector<std::string> log;
};

TEST_F(ObjectCollisionTest, BoxesMeetOnWholePixelsWithTouchingEdges) {
    struct Case {
        const char* name;
        int x, y;  // of the second 10-pixel box; the first is at (0, 0)
        bool meets;
    };
    Case const cases[] = {
        {"overlapping", 5, 5, true},
        {"edges touching", 10, 0, true},
        {"corners touching", 10, 10, true},
        {"one pixel apart", 11, 0, false},
        {"apart below", 0, 11, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        auto a = actor("a", 0, 0);
        auto b = actor("b", c.x, c.y);
        scope.objects().update();
        a->handleObjectCollision();
        std::vector<std::string> const pair{"a.hit:b", "b.hit:a"};
        EXPECT_EQ(log, c.meets ? pair : std::vector<std::string>());
    }
    // Within a pixel: a box ending a fraction into pixel 10 still only reaches pixel 10.
    log.clear();
    auto a = actor("a", 0, 0);
    auto b = actor("b", 11, 0);
    a->setBoundingBox(dslib::basic_sBox<int>(0, 0, 0, px(11) - 1, px(10), 0));
    scope.objects().update();
    a->handleObjectCollision();
    EXPECT_TRUE(log.empty());
}

TEST_F(ObjectCollisionTest, TheListTestsEachPairOncePerFrame) {
    auto a = actor("a", 0, 0);
    auto b = actor("b", 5, 0);
    auto c = actor("c", 100, 0);
    scope.objects().update();
    a->handleObjectCollision();
    b->handleObjectCollision();  // its pair with a was tested when a was handled
    c->handleObjectCollision();
    EXPECT_EQ(log, (std::vector<std::string>{"a.hit:b", "b.hit:a"}));

    log.clear();
    scope.objects().update();  // the next frame
    b->handleObjectCollision();
    EXPECT_EQ(log, (std::vector<std::string>{"b.hit:a", "a.hit:b"}));

    // Registration: once, and removal takes the entry out.
    scope.objects().add(a.get());
    EXPECT_EQ(scope.objects().getEntries().size(), 3u);
    a->setCheckObjectCollision(false, false, false);
    EXPECT_EQ(scope.objects().getEntries().size(), 2u);
    EXPECT_EQ(a->getGameObjectFlags() & GameObject::FLAG_OBJECT_COLLISION, 0);
}

TEST_F(ObjectCollisionTest, AStillObjectIsNotTestedUnlessAskedTo) {
    auto a = actor("a", 0, 0, false);
    auto b = actor("b", 5, 0, false);
    scope.objects().update();
    a->handleObjectCollision();
    EXPECT_TRUE(log.empty());

    // Moved by something else since its last update: positionDelta counts as moving.
    a->update();
    a->place(1, 0);
    a->update();
    EXPECT_EQ(a->getPositionDelta(), vec(px(1), 0));
    EXPECT_EQ(log, (std::vector<std::string>{"a.hit:b", "b.hit:a"}));

    log.clear();
    scope.objects().update();
    b->setCheckObjectCollision(true, true, false);
    EXPECT_NE(b->getGameObjectFlags() & GameObject::FLAG_ALWAYS_TEST, 0);
    b->handleObjectCollision();
    EXPECT_EQ(log, (std::vector<std::string>{"b.hit:a", "a.hit:b"}));
}

TEST_F(ObjectCollisionTest, RemovingFromACallbackOnlyMarksUntilTheWalkEnds) {
    auto a = actor("a", 0, 0);
    auto b = actor("b", 5, 0);
    auto c = actor("c", 6, 0);
    b->onHit = [&](Actor*) {
        scope.objects().remove(c.get());
        EXPECT_EQ(scope.objects().getEntries().size(), 3u);
        EXPECT_EQ(scope.objects().getEntries().back().removed, 1);
    };
    scope.objects().update();
    a->handleObjectCollision();
    EXPECT_EQ(log, (std::vector<std::string>{"a.hit:b", "b.hit:a"}));
    EXPECT_EQ(scope.objects().getEntries().size(), 2u);
    EXPECT_EQ(scope.objects().getDepth(), 0u);
}

TEST_F(ObjectCollisionTest, DestroyingEitherObjectOfAPairFromACallbackIsSafe) {
    for (bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "grid" : "list");
        if (grid) {
            scope.grid().loadLevel(512, 512);
            scope.objects().setGridMode(true, true);
        }
        log.clear();
        auto a = actor("a", 0, 0);
        Actor* b = actor("b", 5, 0).release();
        Actor* c = actor("c", 4, 0).release();
        // a's callback destroys the candidate before it hears of a; that ends nothing else.
        a->onHit = [&](Actor* other) {
            if (other == b) {
                delete b;
                b = nullptr;
            }
        };
        scope.objects().update();
        a->handleObjectCollision();
        EXPECT_EQ(b, nullptr);
        EXPECT_NE(std::find(log.begin(), log.end(), "c.hit:a"), log.end());
        EXPECT_EQ(std::count(log.begin(), log.end(), "b.hit:a"), 0);

        // c's callback destroys c itself: the walk over its candidates ends there.
        log.clear();
        auto d = actor("d", 3, 0);
        c->onHit = [&](Actor*) {
            // The closure dies with c: nothing of it is touched after the delete.
            Actor* const self = c;
            c = nullptr;
            delete self;
        };
        scope.objects().update();
        c->handleObjectCollision();
        EXPECT_EQ(c, nullptr);
        EXPECT_EQ(log.size(), 1u);
        EXPECT_EQ(scope.objects().getDepth(), 0u);
    }
}

TEST_F(ObjectCollisionTest, TheGridFindsFiledCandidatesThatTakePart) {
    scope.grid().loadLevel(512, 512);
    scope.objects().setGridMode(true, false);
    auto a = actor("a", 1, 0);
    auto b = actor("b", 5, 0);
    auto target = actor("target", 4, 4, false);
    target->setCheckObjectCollision(false, false, true);  // not testing, but still a target
    EXPECT_NE(target->getGameObjectFlags() & GameObject::FLAG_COLLISION_TARGET, 0);
    auto bystander = actor("bystander", 6, 6, false);
    bystander->setCheckObjectCollision(false, false, false);
    auto unfiled = actor("unfiled", 2, 0);
    unfiled->setUseSpacePartition(false);
    // Out of the grid while the grid is searched: it cannot test either (nor be met).
    EXPECT_EQ(unfiled->getGameObjectFlags() & GameObject::FLAG_OBJECT_COLLISION, 0);
    EXPECT_TRUE(scope.objects().getEntries().empty());  // the list is not used in grid mode

    a->handleObjectCollision();
    std::vector<std::string> const fromA = log;
    EXPECT_EQ(std::count(fromA.begin(), fromA.end(), "a.hit:b"), 1);
    EXPECT_EQ(std::count(fromA.begin(), fromA.end(), "a.hit:target"), 1);
    EXPECT_EQ(std::count(fromA.begin(), fromA.end(), "a.hit:bystander"), 0);
    EXPECT_EQ(std::count(fromA.begin(), fromA.end(), "a.hit:unfiled"), 0);

    // Each moving object of a pair reports it again when it is handled.
    log.clear();
    b->handleObjectCollision();
    EXPECT_EQ(std::count(log.begin(), log.end(), "b.hit:a"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "a.hit:b"), 1);
    EXPECT_FALSE(scope.grid().isBusy());
}

TEST_F(ObjectCollisionTest, ADestroyedObjectLeavesTheListEvenInGridMode) {
    auto a = actor("a", 0, 0);
    EXPECT_EQ(scope.objects().getEntries().size(), 1u);
    scope.objects().setGridMode(true, true);
    a.reset();
    EXPECT_TRUE(scope.objects().getEntries().empty());
}

}  // namespace
