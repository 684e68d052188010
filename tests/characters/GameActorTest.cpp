// The actor base: its ids and spawn copy, its class ids and world flags, the per-frame step (handler,
// friction, speed cap), the damage and push model, and the effect its states ask the level's
// visual-effect manager for.
#include <gtest/gtest.h>

#include <vector>

#include "ActorTestSupport.h"
#include "dslib/gfx/Camera2D.h"
#include "dslib/scene/BroadcastMember.h"
#include "game/vfx/VFXManager.h"
#include "vfx/VfxTestSupport.h"

namespace {

using actor_test::at;
using actor_test::TableHandler;
using actor_test::TestActor;
using actor_test::Trace;
using game::GameActor;
using sprite_test::px;

class ActorBase : public ::testing::Test {
protected:
    ActorBase()
    {
        resources.factory().add("tools/broken", sprite_test::frames(1, 1));
        resources.factory().add("chars/bob_idle", actor_test::durations({2, 2}));
        resources.factory().add("chars/bob_swing", actor_test::durations({1, 1, 1, 1, 1, 1}));
    }

    sprite_test::ResourceScope resources;
};

// Records every effect request of the actors.
struct EffectLog : dslib::BroadcastMember<game::VFXEvent> {
    void receive(const game::VFXEvent& event) override { events.push_back(event); }
    std::vector<game::VFXEvent> events;
};

TEST_F(ActorBase, IdsSpawnCopyAndClassIds)
{
    // Zero-initialised, so every field the test does not set reads 0; only the type and the
    // position are given.
    dslib::SpawnObject spawn{};
    spawn.type = 43;
    spawn.x = 120;
    spawn.y = -8;
    // Only first gets the spawn record; second is built without one, so its copy keeps type 0.
    TestActor first("chars/bob", nullptr, &spawn);
    TestActor second("chars/bob");
    int later = 0;
    {
        // This actor takes an id and is destroyed at the end of the block, yet third's id still
        // comes after it, so a freed id is not handed out again.
        TestActor gone("chars/bob");
        later = gone.getUniqueId();
    }
    TestActor third("chars/bob");

    // Each actor takes the counter plus one; ids are never given again.
    EXPECT_GT(first.getUniqueId(), 0);
    EXPECT_EQ(second.getUniqueId(), first.getUniqueId() + 1);
    EXPECT_EQ(later, second.getUniqueId() + 1);
    EXPECT_EQ(third.getUniqueId(), later + 1);
    // A second initActor draws a fresh id from the same counter, one past third's, and a null
    // record leaves the earlier copy (type 43, x 120, y -8) in place.
    first.initActor(nullptr);
    EXPECT_EQ(first.getUniqueId(), third.getUniqueId() + 1) << "initActor takes the next id";
    EXPECT_EQ(first.getSpawn().type, 43u) << "a null record keeps the copy";

    EXPECT_EQ(first.getSpawn().x, 120);
    EXPECT_EQ(first.getSpawn().y, -8);
    EXPECT_EQ(second.getSpawn().type, 0u);
    EXPECT_EQ(first.getPosition(), dslib::basic_sVector<int>()) << "the spawn does not place the actor";
    EXPECT_NE(first.getGameObjectFlags() & dslib::GameObject::FLAG_VECTOR_COLLISION, 0)
        << "moves through the level's collision segments";

    // Class ids the base actor answers to (0, 2, 1025, 1026) and some it does not (1, 1029, 1038).
    const struct {
        unsigned id;
        bool answer;
    } ids[] = {{0, true}, {1, false}, {2, true}, {1025, true}, {1026, true}, {1029, false}, {1038, false}};
    for (const auto& c : ids) {
        EXPECT_EQ(first.instanceOf(c.id), c.answer) << c.id;
    }
}

TEST_F(ActorBase, UpdateStepsTheHandlerThenFrictionAndTheSpeedCap)
{
    // Speed y 0, acceleration y 2.0, terminal 1.5: the speed is set to -0.5 before the physics step,
    // which then adds the acceleration when gravity applies.
    {
        // Terminal speed 6144 is 1.5 in units of 4096; the scope sets it before the actor is
        // built, because the actor reads it only at construction.
        actor_test::TerminalScope terminal(dslib::basic_sVector<int>(0, 6144, 0));
        for (bool gravity : {false, true}) {
            SCOPED_TRACE(gravity ? "with gravity" : "without gravity");
            TestActor actor("chars/bob");
            EXPECT_EQ(actor.getTerminalSpeedY(), 6144) << "read at construction";
            // Gravity 8192 is 2.0. Trace: the handler step sets y speed to -2048; with
            // FLAG_PHYSICS the physics step adds 8192, giving 6144, which the cap leaves as it is;
            // without the flag -2048 stays, and the position moves from 0 by the same amount.
            actor.setGravity(dslib::basic_sVector<int>(0, 8192, 0));
            if (gravity) actor.raiseGameObjectFlags(dslib::GameObject::FLAG_PHYSICS);
            actor.update();
            EXPECT_EQ(actor.getVelocity().y, gravity ? 6144 : -2048);
            EXPECT_EQ(actor.getPosition().y, gravity ? 6144 : -2048) << "moved by the capped speed";
        }
    }

    // Friction slows a slide only on the ground and only with friction on; a slide ends at speed 0.
    const struct Case {
        const char* name;
        bool sliding, friction, standing;
        int speed;
        int after;
        bool stillSliding;
    } cases[] = {
        {"on the ground", true, true, true, 4096, 3891, true},
        {"rounded", true, true, true, 100, 95, true},
        {"stopped", true, true, true, 0, 0, false},
        {"in the air", true, true, false, 4096, 4096, true},
        {"friction off", true, false, true, 4096, 4096, true},
        {"not sliding", false, true, true, 4096, 4096, false},
    };
    // The expected speeds match about 95 percent of the old one: 4096 becomes 3891 and 100 becomes
    // 95. A speed of 0 also clears the sliding flag, while air or friction off leave both speed
    // and flag untouched.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestActor actor("chars/bob");
        actor.setSliding(c.sliding);
        actor.setFriction(c.friction);
        // A collision state of 0 means not standing, which is the in-the-air case where friction
        // is skipped.
        actor.setCollisionState(c.standing ? dslib::GameObject::STATE_STANDING : 0);
        actor.setVelocity(dslib::basic_sVector<int>(c.speed, 0, 0));
        actor.update();
        EXPECT_EQ(actor.getVelocity().x, c.after);
        EXPECT_EQ(actor.isSliding(), c.stillSliding);
    }
}

// getGAAbsBoundingBox returns a cached box: moving the actor leaves the old min x until update or
// calcGAAbsBoundingBox recomputes it. With an empty resource name the box's min x equals the
// position's x.
TEST_F(ActorBase, TheCachedBoxIsRecomputedAfterEachUpdate)
{
    TestActor actor("");
    actor.setPosition(at(10, 20));
    const dslib::basic_sBox<int> first = actor.getGAAbsBoundingBox();
    EXPECT_EQ(first.minX, px(10));
    actor.setPosition(at(50, 20));
    EXPECT_EQ(actor.getGAAbsBoundingBox().minX, px(10)) << "kept until the next update";
    actor.update();
    EXPECT_EQ(actor.getGAAbsBoundingBox().minX, px(50));
    actor.setPosition(at(70, 20));
    actor.calcGAAbsBoundingBox();
    EXPECT_EQ(actor.getGAAbsBoundingBox().minX, px(70));

    // Clamping is turned off so the top-left set below is used as given; the screen position is
    // world minus camera top-left, (70, 20) - (30, 5) = (40, 15). With no camera on the global
    // object, the world position comes back unchanged.
    dslib::Camera2D camera;
    camera.setClampX(false);
    camera.setClampY(false);
    camera.setTopLeftPosition(at(30, 5));
    theDSLib.m_pCamera2D = &camera;
    EXPECT_EQ(actor.getScreenPosition(), at(40, 15));
    theDSLib.m_pCamera2D = nullptr;
    EXPECT_EQ(actor.getScreenPosition(), at(70, 20));
}

// The sixth field 7 is the damage (with damage mod 2 the actor reports 9), and the ninth and tenth
// fields are the push (8192, -4096) given to a victim; there is no effect resource.
const GameActor::AttackData kJab{0, 0, 0, 0, 0, 7, 0, 0, 8192, -4096, nullptr, 0};

// Records each takeDamage call with its amount and source instead of applying it, so the test can
// check what the attacker delivered.
struct Target : TestActor {
    Target() : TestActor("chars/bob") {}
    void takeDamage(unsigned amount, const GameActor* from) override { hits.push_back({amount, from}); }
    std::vector<std::pair<unsigned, const GameActor*>> hits;
};

TEST_F(ActorBase, DamageAndPushFollowTheCurrentStatesRecord)
{
    // The current state id indexes the attack-data table. An empty table gives damage 1 and no
    // push; a null entry or an index past the end gives 0 and no push; kJab gives 7 + 2 = 9, or 3
    // with fixed damage. For the push, state 257 is taken modulo 256 to 1 and finds kJab, while
    // the damage lookup does not, so damage stays 0.
    const struct Case {
        const char* name;
        std::vector<const GameActor::AttackData*> data;
        unsigned state;
        bool fixed;
        int damage;
        int pushX, pushY;
    } cases[] = {
        {"no attack data", {}, 0, false, 1, 0, 0},
        {"a state without a record", {nullptr, &kJab}, 0, false, 0, 0, 0},
        {"a state beyond the table", {nullptr, &kJab}, 5, false, 0, 0, 0},
        {"a record", {nullptr, &kJab}, 1, false, 9, 8192, -4096},
        {"fixed damage", {nullptr, &kJab}, 1, true, 3, 8192, -4096},
        {"the state taken modulo 256 for the push", {nullptr, &kJab}, 257, false, 0, 8192, -4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestActor actor("chars/bob");
        actor.setAttackData(c.data);
        actor.setCurrentStateId(c.state);
        actor.setDamageMod(2);
        actor.setUseFixedDamage(c.fixed);
        EXPECT_EQ(actor.getDamage(), c.damage);
        EXPECT_EQ(actor.getPushVectorFromAttack(), dslib::basic_sVector<int>(c.pushX, c.pushY, 0));
    }

    // The victim's speed: the attacker's push scaled by the victim's push scale, x turned to the
    // attacker's facing; it then slides.
    TestActor attacker("chars/bob");
    attacker.setAttackData({nullptr, &kJab});
    attacker.setCurrentStateId(1);
    attacker.setFlipX(true);
    Target victim;
    // Push scale 2048 halves the push: (8192, -4096) becomes (4096, -2048), and the attacker's
    // left facing turns x to -4096.
    victim.setPushScale(2048);
    victim.applyHitPush(&attacker);
    EXPECT_EQ(victim.getVelocity(), dslib::basic_sVector<int>(-4096, -2048, 0));
    EXPECT_TRUE(victim.isSliding());
    // A null attacker changes nothing; the speed from the earlier push is kept.
    victim.applyHitPush(nullptr);
    EXPECT_EQ(victim.getVelocity().x, -4096);

    // With pending mask 0x5, a collision with the victim calls its takeDamage once, with amount 0
    // and the attacker as source, copies the mask into the hit mask and marks a landed hit; the
    // null partner adds no call.
    attacker.setPendingHitMask(0x5);
    attacker.handleCombatCollision(&victim);
    attacker.handleCombatCollision(nullptr);
    ASSERT_EQ(victim.hits.size(), 1u);
    EXPECT_EQ(victim.hits[0].first, 0u);
    EXPECT_EQ(victim.hits[0].second, &attacker);
    EXPECT_EQ(attacker.getHitMask(), 0x5u);
    EXPECT_TRUE(attacker.hasLandedHit());

    // Five increments from 0 leave 5 mod 4 = 1.
    for (int i = 0; i < 5; ++i) attacker.incAttackId();
    EXPECT_EQ(attacker.getAttackId(), 1u) << "counts modulo 4";
    // Facing left (flipX set) gives -1 as the signed direction.
    EXPECT_EQ(attacker.getFacingDirS32(), -1);
    attacker.disableMovement();
    EXPECT_TRUE(attacker.isMovementDisabled());
    attacker.enableMovement();
    EXPECT_FALSE(attacker.isMovementDisabled());
}

TEST_F(ActorBase, TheOwnerPushFollowsTheAttackWindow)
{
    // Window frames 1 to 4 of a six-frame swing; the actor faces left.
    const GameActor::AttackData full{1, 1, 0, 1, 4, 1, 4096, -8192, 0, 0, nullptr, 0};
    // Fields four and five are the window's first and last frame, and fields seven and eight are
    // the owner push (4096, -8192). windowOnly differs from full only in its third field, 1, which
    // keeps the hold inside the window and drops the push at its start.
    const GameActor::AttackData windowOnly{1, 1, 1, 1, 4, 1, 4096, -8192, 0, 0, nullptr, 0};
    const GameActor::AttackData backwards{1, 1, 0, 4, 1, 1, 4096, -8192, 0, 0, nullptr, 0};
    // Trace from (1000, 500): at frame 1 the speed is replaced by the push, with x turned left,
    // giving (-4096, -8192); inside the window x becomes 900 and y is held at 0; at frame 4 x
    // stops at 0 and y keeps 500. Outside the window, or when the last frame comes before the
    // first, nothing changes.
    const struct Case {
        const char* name;
        const GameActor::AttackData* record;
        unsigned frame;
        int x, y;  // speed afterwards, from (1000, 500)
    } cases[] = {
        {"before the window", &full, 0, 1000, 500},
        {"its start: the push, x in the facing", &full, 1, -4096, -8192},
        {"inside: slowed and held", &full, 2, 900, 0},
        {"its end: stopped", &full, 4, 0, 500},
        {"after it", &full, 5, 1000, 500},
        {"window only: held inside", &windowOnly, 2, 1000, 0},
        {"window only: nothing at the start", &windowOnly, 1, 1000, 500},
        {"a window that ends before it starts", &backwards, 2, 1000, 500},
        {"no record", nullptr, 2, 1000, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestActor actor("chars/bob");
        // State 1 plays the six-frame swing, so frames 0 to 5 can be set directly; switchState
        // must succeed for the frame to refer to that animation.
        actor.addStateBySuffix("swing", "_swing", 1);
        ASSERT_TRUE(actor.switchState(1u));
        actor.setAttackData({nullptr, c.record});
        actor.setFlipX(true);
        actor.setFrame(c.frame);
        actor.setVelocity(dslib::basic_sVector<int>(1000, 500, 0));
        actor.applyOwnerPush(1);
        EXPECT_EQ(actor.getVelocity().x, c.x);
        EXPECT_EQ(actor.getVelocity().y, c.y);
    }
}

// Both records carry only an effect name; their last field, 0 or 1, decides whether 0x2 is added
// to the request's flags.
const GameActor::AttackData kPuff{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "vfx/puff", 0};
const GameActor::AttackData kSpark{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "vfx/spark", 1};

TEST_F(ActorBase, EachStateChangeAsksForThatStatesEffect)
{
    EffectLog log;
    Trace trace;
    // The table handler moves state 1 on to 2 during update, which is why a single update yields
    // two requests.
    TestActor actor("chars/bob", new TableHandler(trace));
    // Five entries: states 1 and 4 ask for puff, state 2 for spark, states 0 and 3 have no record,
    // and anything from 5 up is past the end.
    actor.setAttackData({nullptr, &kPuff, &kSpark, nullptr, &kPuff});
    actor.setPosition(at(30, 40));
    EXPECT_TRUE(log.events.empty()) << "state 0 has no record";

    game::GenericStateHandler& handler = *actor.getStateHandler();
    // State 1 moves on to 2 inside the update: both effects are asked for, in order.
    handler.setNewState(1);
    actor.update();
    handler.setNewState(1);
    ASSERT_EQ(log.events.size(), 3u);
    // Every request carries 0x8 and spark adds 0x2; each points at the actor's position, so the
    // effect follows the actor, and uses the actor's unique id as its kill id.
    const uint32_t expectedFlags[] = {0x8, 0x8 | 0x2, 0x8};
    const char* expectedNames[] = {"vfx/puff", "vfx/spark", "vfx/puff"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(log.events[i].position, &actor.getPosition()) << "follows the actor";
        EXPECT_STREQ(log.events[i].resource, expectedNames[i]);
        EXPECT_EQ(log.events[i].flags, expectedFlags[i]);
        EXPECT_EQ(log.events[i].killId, uint32_t(actor.getUniqueId()));
    }
    actor.setFlipX(true);
    handler.setNewState(2);
    EXPECT_EQ(log.events.back().flags, 0x8u | 0x2u | 0x1u) << "mirrored with the actor";
    handler.setNewState(3);
    handler.setNewState(9);
    EXPECT_EQ(log.events.size(), 4u) << "no record, and a state beyond the table, ask for nothing";

    // Without a handler there is no current state to read.
    TestActor alone("chars/bob");
    // Without a state handler playVFX has no current state, so even a table whose first entry has
    // a record asks for nothing.
    alone.setAttackData({&kPuff});
    alone.playVFX();
    EXPECT_EQ(log.events.size(), 4u);
}

TEST_F(ActorBase, TheEffectsReachTheLevelsManager)
{
    // The scope supplies the puff's three frames; the manager built inside it receives the actor's
    // request with no registration in the test.
    vfx_test::GameScope scope;
    scope.sprites().add("vfx/puff", sprite_test::frames(3, 1));
    game::VFXManager manager;
    Trace trace;
    TestActor actor("chars/bob", new TableHandler(trace));
    actor.setAttackData({nullptr, &kPuff, nullptr});
    actor.setPosition(at(30, 40));
    actor.getStateHandler()->setNewState(1);
    ASSERT_EQ(manager.getEffects().size(), 1u);
    EXPECT_EQ(manager.getEffects().front().position, &actor.getPosition());
    EXPECT_EQ(manager.getEffects().front().killId, uint32_t(actor.getUniqueId()));
    actor.update();  // state 1 moves on to 2, which has no effect
    EXPECT_EQ(manager.getEffects().size(), 1u);
    // Runs the manager once while its effect is still tied to the live actor's position.
    manager.update();
}

}  // namespace
