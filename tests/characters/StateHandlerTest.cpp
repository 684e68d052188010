// The generic state handler: entering states (with the owner's animation, effect and sound-trigger
// reset), the last input, and table-driven handlers whose rows change the state or destroy the actor
// from inside the actor's own update.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ActorTestSupport.h"
#include "dslib/input/Input.h"
#include "dslib/scene/BroadcastMember.h"
#include "game/vfx/VFXManager.h"

namespace {

using actor_test::durations;
using actor_test::TableHandler;
using actor_test::TestActor;
using actor_test::Trace;
using game::GameActor;
using game::GenericStateHandler;
using sprite_test::Handle;

class StateHandler : public ::testing::Test {
protected:
    StateHandler()
    {
        auto& f = resources.factory();
        f.add("tools/broken", sprite_test::frames(1, 1));
        f.add("chars/bob_idle", durations({1, 1}));
        f.add("chars/bob_hop", durations({1, 1, 1}));
        f.add("chars/bob_bow", durations({1, 1}));
    }

    Handle get(const std::string& name) { return resources.manager().getNonSafe(name); }

    // An actor whose states 0 to 4 show idle, hop, bow, bow, hop, with the handler installed after them.
    TestActor* makeActor(GenericStateHandler* handler)
    {
        auto* actor = new TestActor("chars/bob");
        const char* suffixes[] = {"_idle", "_hop", "_bow", "_bow", "_hop"};
        for (unsigned i = 0; i < 5; ++i) {
            actor->addStateBySuffix("state" + std::to_string(i), suffixes[i], i);
        }
        actor->install(handler);
        return actor;
    }

    sprite_test::ResourceScope resources;
    sprite_test::FrameTimeScope frameTime{1};
};

TEST_F(StateHandler, OwnerDefaultAndNewStates)
{
    Trace trace;
    auto* handler = new TableHandler(trace);
    EXPECT_EQ(handler->getOwner(), nullptr);
    handler->setNewState(4);  // without an owner only the numbers change
    EXPECT_EQ(handler->getCurrentState(), 4u);

    std::unique_ptr<TestActor> actor(makeActor(handler));
    EXPECT_EQ(handler->getOwner(), actor.get());
    EXPECT_EQ(actor->getStateHandler(), handler);
    EXPECT_EQ(handler->getCurrentState(), 0u);
    EXPECT_EQ(handler->getDefaultState(), 0u);
    EXPECT_EQ(handler->getPreviousState(), 4u);
    EXPECT_EQ(actor->getResource(), get("chars/bob_idle")) << "state 0's animation shows at once";

    handler->setNewState(1);
    handler->setDefaultState(3);
    EXPECT_EQ(handler->getDefaultState(), 3u);
    EXPECT_EQ(handler->getCurrentState(), 3u);
    EXPECT_EQ(handler->getPreviousState(), 1u);
    EXPECT_EQ(actor->getResource(), get("chars/bob_bow"));

    // Entering the current state again restarts it and lets its first frame sound again.
    handler->setNewState(4);
    actor->update();
    actor->update();
    EXPECT_EQ(actor->getCurrentFrame(), 2u);
    actor->setLastSFXFrame(2);
    handler->setNewState(4);
    EXPECT_EQ(actor->getCurrentFrame(), 0u);
    EXPECT_EQ(actor->getLastSFXFrame(), -1);
    EXPECT_EQ(handler->getPreviousState(), 4u);
    EXPECT_EQ(trace.entered, (std::vector<unsigned>{4, 0, 1, 3, 4, 4}));
}

TEST_F(StateHandler, KeepsTheLastInputOfTheSendersItListensTo)
{
    dslib::Input input;
    Trace trace;
    TableHandler handler(trace);
    dslib::InputEvent event;
    event.touching = true;
    event.touchX = 12;
    input.send(event);
    EXPECT_FALSE(handler.getLastInput().touching) << "the base handler subscribes to nothing";

    input.subscribe(&handler);
    input.send(event);
    EXPECT_TRUE(handler.getLastInput().touching);
    EXPECT_EQ(handler.getLastInput().touchX, 12u);
}

TEST_F(StateHandler, RowsRunOncePerUpdateAndMayChangeTheState)
{
    Trace trace;
    std::unique_ptr<TestActor> actor(makeActor(new TableHandler(trace)));
    GenericStateHandler& handler = *actor->getStateHandler();

    actor->update();
    EXPECT_EQ(trace.visited, (std::vector<unsigned>{0}));

    // Row 1 moves on to 2 from inside the update: state 2's animation shows in the same update, and
    // the next update runs row 2, which waits for that animation to end.
    handler.setNewState(1);
    trace.visited.clear();
    actor->update();
    EXPECT_EQ(handler.getCurrentState(), 2u);
    EXPECT_EQ(handler.getPreviousState(), 1u);
    EXPECT_EQ(actor->getResource(), get("chars/bob_bow"));
    EXPECT_EQ(actor->getCurrentStateId(), 2u);
    for (int i = 0; i < 3; ++i) actor->update();
    EXPECT_EQ(trace.visited, (std::vector<unsigned>{1, 2, 2, 0}));
    EXPECT_EQ(handler.getCurrentState(), 0u) << "back to the default once the bow ended";
    EXPECT_EQ(actor->getResource(), get("chars/bob_idle"));
    EXPECT_EQ(trace.commonSteps, 5u);

    // A state beyond the table runs nothing at all, not even the step after the row.
    handler.setNewState(5);
    trace.visited.clear();
    actor->update();
    EXPECT_TRUE(trace.visited.empty());
    EXPECT_EQ(trace.commonSteps, 5u);
    EXPECT_EQ(actor->getResource(), get("tools/broken")) << "state 5 has no animation";
}

// Rows name virtual operations: a further subclass's override is the one the table calls.
struct PatientHandler : TableHandler {
    using TableHandler::TableHandler;
    void stay() override { trace.visited.push_back(100 + m_currentState); }
};

TEST_F(StateHandler, RowsCallTheOverrides)
{
    Trace trace;
    std::unique_ptr<TestActor> actor(makeActor(new PatientHandler(trace)));
    actor->update();
    actor->getStateHandler()->setNewState(4);
    actor->update();
    EXPECT_EQ(trace.visited, (std::vector<unsigned>{100, 104}));
}

TEST_F(StateHandler, AnActorDestroyedByItsOwnRow)
{
    // Without a parent the actor goes at once, with its handler, inside its own update.
    {
        Trace trace;
        TestActor* actor = makeActor(new TableHandler(trace));
        actor->getStateHandler()->setNewState(3);
        actor->update();
        EXPECT_TRUE(trace.handlerGone);
        EXPECT_EQ(trace.visited, (std::vector<unsigned>{3}));
        EXPECT_EQ(trace.commonSteps, 0u);
    }

    // Under a parent it is only flagged, so its update goes on; the parent takes it out and deletes it
    // at the end of its walk, and its sibling is not disturbed.
    {
        dslib::Object root;
        Trace first;
        Trace second;
        TestActor* doomed = makeActor(new TableHandler(first));
        TestActor* sibling = makeActor(new TableHandler(second));
        root.add(doomed);
        root.add(sibling);
        doomed->getStateHandler()->setNewState(3);
        root.updateTree();
        EXPECT_TRUE(first.handlerGone);
        EXPECT_EQ(first.commonSteps, 1u);
        ASSERT_EQ(root.getChildren().size(), 1u);
        EXPECT_EQ(root.getChildren().front(), sibling);
        EXPECT_EQ(second.visited, (std::vector<unsigned>{0}));
        root.remove(sibling);
        delete sibling;
    }
}

// Destroys the actor that asks for an effect.
struct Destroyer : dslib::BroadcastMember<game::VFXEvent> {
    void receive(const game::VFXEvent&) override
    {
        delete victim;
        victim = nullptr;
    }
    GameActor* victim = nullptr;
};

const GameActor::AttackData kPuff{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "vfx/puff", 0};

TEST_F(StateHandler, AnActorDestroyedWhileItsNewStateBegins)
{
    Trace trace;
    TestActor* actor = makeActor(new TableHandler(trace));
    actor->setAttackData({nullptr, nullptr, &kPuff});
    Destroyer destroyer;
    destroyer.victim = actor;
    actor->getStateHandler()->setNewState(1);
    actor->update();  // row 1 enters state 2, whose effect request destroys the actor
    EXPECT_EQ(destroyer.victim, nullptr);
    EXPECT_TRUE(trace.handlerGone);
    EXPECT_EQ(trace.entered.back(), 2u);
    EXPECT_EQ(trace.commonSteps, 0u);
}

TEST_F(StateHandler, HelpersOfOlderActorKinds)
{
    const struct {
        unsigned a, b;
        bool forward;
        unsigned distance;
    } distances[] = {{10, 3, false, 7}, {3, 10, false, 7}, {3, 10, true, 3u - 10u}, {10, 3, true, 7}};
    for (const auto& c : distances) {
        EXPECT_EQ(GenericStateHandler::getDistance(c.a, c.b, c.forward), c.distance);
    }

    Trace trace;
    std::unique_ptr<TestActor> actor(makeActor(new TableHandler(trace)));
    GenericStateHandler& handler = *actor->getStateHandler();
    EXPECT_EQ(handler.getProjectileAfterEffect(1), "");
    // (speed, this frame's movement) -> speed after; the movement recorded before is 0, then each case's.
    const struct {
        int speed;
        int movement;
        int after;
    } steps[] = {
        {0, 5, 2},      // rising within the limit while moving more: +step
        {-3, 2, -5},    // falling within the limit while moving less: -step
        {-20, 4, -18},  // falling past the limit but moving more: +step
        {20, 4, 18},    // anything else: -step
    };
    for (const auto& s : steps) {
        actor->setVelocity(dslib::basic_sVector<int>());
        actor->setPosition(dslib::basic_sVector<int>(0, actor->getPosition().y + s.movement, 0));
        actor->update();  // records the movement of this frame
        ASSERT_EQ(actor->getPositionDelta().y, s.movement);
        actor->setVelocity(dslib::basic_sVector<int>(0, s.speed, 0));
        handler.sineYMovement(10, 2);
        EXPECT_EQ(actor->getVelocity().y, s.after) << s.speed << ", " << s.movement;
    }
}

}  // namespace
