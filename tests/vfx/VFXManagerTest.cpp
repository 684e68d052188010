// The level's visual-effect manager: sprite effects that actors' states request, following the actor
// until their animation ends or a kill request names them, and particle bursts that gather at a point.
#include "VfxTestSupport.h"

#include "dslib/gfx/NewSprite.h"
#include "dslib/particle/ParticleObject.h"
#include "dslib/scene/NewSpriteObject.h"
#include "characters/ActorTestSupport.h"
#include "game/rooms/GameLevelStandard.h"
#include "game/vfx/VFXManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace dslib::particle;
using dslib::NewSpriteObject;
using game::VFXManager;
using vfx_test::at;
using vfx_test::kOne;
using vfx_test::px;

// Only the effect name and the last field are set. The poof and heart records differ in that last
// field, and their effects come out at priority 99 and 101. The third record has no name.
const game::GameActor::AttackData kPoof{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "vfx/poof", 0};
const game::GameActor::AttackData kHeartAbove{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "vfx/heart", 1};
const game::GameActor::AttackData kNoEffect{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, 1};

// Its stateUpdate does nothing, so the actor changes state only when a test calls enter.
struct StillHandler : game::GenericStateHandler {
    void stateUpdate() override {}
};

// An actor whose states 1 and 2 name effects: state 0 has no record, state 3 a record without one.
// Its states are entered through its handler, as the actors' own states enter them.
struct TestActor : actor_test::TestActor {
    // Records are indexed by state: 0 is null, 1 is poof, 2 is heart, 3 has no name, and state 7
    // lies past the list.
    TestActor() : actor_test::TestActor(std::string(), new StillHandler) {
        setAttackData({nullptr, &kPoof, &kHeartAbove, &kNoEffect});
    }
    void enter(unsigned state) { getStateHandler()->setNewState(state); }
    // With an empty record list, no state the actor enters names an effect.
    void forgetRecords() { setAttackData({}); }
};

// Exposes the level's own m_vfxManager so its effect list can be read.
struct TestLevel : game::GameLevelStandard {
    TestLevel() : GameLevelStandard(0) {}
    VFXManager& effects() { return m_vfxManager; }
};

class VFXManagerTest : public ::testing::Test {
protected:
    // Frame counts per sprite: poof 3, heart 4, long 8, broken 1, glow 2. Effects end after that
    // many steps of one frame each.
    VFXManagerTest() {
        scope.sprites().add("vfx/poof", sprite_test::frames(3, 1));
        scope.sprites().add("vfx/heart", sprite_test::frames(4, 1));
        scope.sprites().add("vfx/long", sprite_test::frames(8, 1));
        scope.sprites().add("tools/broken", sprite_test::frames(1, 1));
        scope.sprites().add("particles/glow", sprite_test::frames(2, 1));
    }

    // A frame of a room: the scene walk (which steps the effect animations), then the level update.
    void frame(VFXManager& manager) {
        // The walk runs before manager.update, so an animation that ends in the walk is dropped in
        // the same call.
        scope.frame();
        manager.update();
    }

    // Looks the id up in the factory's map and returns null once the manager has let that sprite
    // go.
    static NewSpriteObject* sprite(const VFXManager& manager, unsigned id) {
        const auto& sprites = manager.getSpriteFactory().getSprites();
        const auto found = sprites.find(id);
        return found != sprites.end() ? found->second : nullptr;
    }

    // Kill ids in the order of the manager's effect list, so a test can check both which effects
    // remain and their order.
    static std::vector<uint32_t> killIds(const VFXManager& manager) {
        std::vector<uint32_t> ids;
        for (const VFXManager::VFXInfo& info : manager.getEffects()) ids.push_back(info.killId);
        return ids;
    }

    // Sprites that carry both flags are the ones the root deletes on its next updateTree, as the
    // checks after each manager's end show.
    static bool flaggedForRemoval(const dslib::Object& object) {
        return object.hasFlags(dslib::Object::FLAG_REMOVE | dslib::Object::FLAG_OWNED);
    }

    vfx_test::GameScope scope;
};

TEST_F(VFXManagerTest, ActorStatesSpawnTheirEffects) {
    const struct Case {
        unsigned state;
        bool mirrored;
        unsigned frames;  // of the effect sprite; 0: no effect
        int priority;
    } cases[] = {
        {1, false, 3, 99}, {1, true, 3, 99}, {2, false, 4, 101}, {2, true, 4, 101},
        {0, false, 0, 0},  {3, false, 0, 0}, {7, true, 0, 0},
    };
    // Manager and actor live in an inner block so each case can check what the manager's
    // destructor leaves under the root.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << (c.mirrored ? " mirrored" : ""));
        {
            VFXManager manager;
            TestActor actor;
            actor.setPosition(at(40, 70));
            actor.setFlipX(c.mirrored);
            // Entering the state reaches the manager at once, with no frame in between, because
            // the manager listens from construction.
            actor.enter(c.state);
            if (c.frames == 0) {
                EXPECT_TRUE(manager.getEffects().empty());
                EXPECT_TRUE(scope.root().getChildren().empty());
                // continue skips the root checks after the block, since these cases leave no
                // sprite there.
                continue;
            }
            ASSERT_EQ(manager.getEffects().size(), 1u);
            const VFXManager::VFXInfo& info = manager.getEffects().front();
            EXPECT_EQ(info.position, &actor.getPosition()) << "it follows the actor";
            // The kill id is the actor's unique id, so one kill request naming the actor removes
            // every effect it started.
            EXPECT_EQ(info.killId, uint32_t(actor.getUniqueId()));
            // A fresh manager numbers its sprites from 0.
            EXPECT_EQ(info.spriteId, 0u);
            NewSpriteObject* effect = sprite(manager, 0);
            ASSERT_NE(effect, nullptr);
            EXPECT_EQ(effect->getParent(), &scope.root());
            EXPECT_EQ(effect->getPosition(), at(40, 70));
            EXPECT_EQ(effect->getSpriteData()->getFrameCount(), c.frames) << "the state's effect sprite";
            EXPECT_EQ(effect->getOpacity(), 3277) << "actors always ask for 0.8";
            EXPECT_EQ(effect->getPriority(), c.priority);
            EXPECT_EQ((effect->getSprite()->m_flags & dslib::NewSprite::FLAG_MIRROR_X) != 0, c.mirrored);
            EXPECT_EQ(effect->getFirstCameraIndex(), -1);
            EXPECT_EQ(effect->getSwappedCameraIndex(), -1);
            EXPECT_EQ(effect->getSpriteFlags() & NewSpriteObject::SPRITE_FRAME_TIME, 0) << "a step per update";
            EXPECT_EQ(effect->getAnimationFlags(), NewSpriteObject::ANIM_PLAYING) << "once, forwards";
            EXPECT_EQ(effect->getFlags() & dslib::Object::FLAG_OWNED, 0u) << "the manager owns it";
        }
        // The manager's end leaves its sprites to the root, which deletes them in its next walk.
        ASSERT_EQ(scope.root().getChildren().size(), 1u);
        // The only child left is the sprite from the manager that just ended, flagged so the walk
        // below deletes it.
        EXPECT_TRUE(flaggedForRemoval(*scope.root().getChildren().front()));
        scope.root().updateTree();
        EXPECT_TRUE(scope.root().getChildren().empty());
    }

    // Outside the loop: an actor with no records enters state 1, which names an effect only
    // through a record.
    VFXManager manager;
    TestActor withoutRecords;
    withoutRecords.forgetRecords();
    withoutRecords.enter(1);
    EXPECT_TRUE(manager.getEffects().empty()) << "an actor without records sends nothing";
}

TEST_F(VFXManagerTest, AnEffectFollowsItsActorUntilItsLastFrame) {
    VFXManager manager;
    TestActor actor;
    actor.setPosition(at(40, 70));
    actor.enter(1);
    NewSpriteObject* effect = sprite(manager, 0);
    ASSERT_NE(effect, nullptr);
    // The effect picks up each new actor position on the manager update, because info.position
    // points at the actor's own position.
    for (int f = 1; f <= 2; ++f) {
        actor.setPosition(at(40 + 5 * f, 70 - f));
        frame(manager);
        ASSERT_EQ(manager.getEffects().size(), 1u) << "frame " << f;
        EXPECT_EQ(effect->getPosition(), at(40 + 5 * f, 70 - f)) << "frame " << f;
    }
    // The third step ends the three-frame animation; the update after it ends the effect.
    actor.setPosition(at(90, 90));
    // The third walk ends the three-frame animation, and manager.update then drops the record and
    // hands the sprite to the root.
    frame(manager);
    EXPECT_TRUE(manager.getEffects().empty());
    EXPECT_EQ(sprite(manager, 0), nullptr);
    EXPECT_TRUE(flaggedForRemoval(*effect));
    scope.root().updateTree();
    EXPECT_TRUE(scope.root().getChildren().empty());

    // Flag 0x4: the effect stays where it was spawned while the point moves on.
    dslib::basic_sVector<int> point = at(10, 20);
    // The request carries the address of the local point. The manager's counter goes on from 0, so
    // this sprite gets id 1.
    dslib::BroadcastMember<game::VFXEvent>::broadcast(game::VFXEvent{&point, "vfx/long", 0x4 | 0x1, 9});
    EXPECT_EQ(manager.getEffects().front().position, nullptr);
    NewSpriteObject* staying = sprite(manager, 1);
    ASSERT_NE(staying, nullptr);
    EXPECT_EQ(staying->getOpacity(), kOne) << "without 0x8, fully opaque";
    EXPECT_NE(staying->getSprite()->m_flags & dslib::NewSprite::FLAG_MIRROR_X, 0);
    // Four frames are fewer than the 8 of vfx/long, so the effect is still listed afterwards.
    for (int f = 1; f <= 4; ++f) {
        point = at(10 + f * 20, 20);
        frame(manager);
        EXPECT_EQ(staying->getPosition(), at(10, 20));
    }
    EXPECT_EQ(manager.getEffects().size(), 1u);
}

TEST_F(VFXManagerTest, EffectsEndingTogetherAreRemovedTogether) {
    VFXManager manager;
    TestActor first, second;
    dslib::basic_sVector<int> point = at(5, 5);
    // Sprite ids follow the order of the requests: first 0, the point effect 1, second 2 and third
    // 3.
    first.enter(1);
    manager.spawnSpriteVFX(point, "vfx/long", 0x8, 77);
    second.enter(1);
    TestActor third;
    third.enter(1);
    // Three frames end the three-frame animations of all three actors' effects. Only the 8-frame
    // one with kill id 77 remains.
    for (int f = 0; f < 3; ++f) frame(manager);
    EXPECT_EQ(killIds(manager), std::vector<uint32_t>{77}) << "the three short ones went in one update";
    point = at(60, 60);
    frame(manager);
    // That effect was given the point itself, without 0x4, so it moves with the point like an
    // actor's effect.
    EXPECT_EQ(sprite(manager, 1)->getPosition(), at(60, 60)) << "the survivor still follows";
    scope.root().updateTree();
    EXPECT_EQ(scope.root().getChildren().size(), 1u);

    // A paused animation counts as ended.
    NewSpriteObject* survivor = sprite(manager, 1);
    // The pause flag is raised while the animation still has frames left, and the next update
    // drops the effect anyway.
    survivor->setAnimationFlags(NewSpriteObject::ANIM_PLAYING | NewSpriteObject::ANIM_PAUSED);
    manager.update();
    EXPECT_TRUE(manager.getEffects().empty());
    EXPECT_TRUE(flaggedForRemoval(*survivor));
}

TEST_F(VFXManagerTest, KillRequestsRemoveEveryEffectWithTheirId) {
    VFXManager manager;
    const dslib::basic_sVector<int> point = at(30, 30);
    // Five effects take sprite ids 0 to 4 with kill ids 4, 5, 5, 5, 6, so ids 1 to 3 share kill id
    // 5.
    for (uint32_t id : {4u, 5u, 5u, 5u, 6u}) manager.spawnSpriteVFX(point, "vfx/long", 0x8, id);

    // Kill id 99 matches no effect, so the list stays whole and in order.
    dslib::BroadcastMember<game::VFXKillEvent>::broadcast(game::VFXKillEvent{99});
    EXPECT_EQ(killIds(manager), (std::vector<uint32_t>{4, 5, 5, 5, 6})) << "an unknown id changes nothing";

    // The kill acts during the broadcast, with no update, and takes all three effects that share
    // id 5.
    dslib::BroadcastMember<game::VFXKillEvent>::broadcast(game::VFXKillEvent{5});
    EXPECT_EQ(killIds(manager), (std::vector<uint32_t>{4, 6}));
    for (unsigned id : {1u, 2u, 3u}) EXPECT_EQ(sprite(manager, id), nullptr);
    // The walk deletes the three sprites handed over and leaves those of kill ids 4 and 6.
    scope.root().updateTree();
    EXPECT_EQ(scope.root().getChildren().size(), 2u) << "the killed sprites left the scene";
    // The two survivors go on through a normal frame and are still listed after it.
    frame(manager);
    EXPECT_EQ(manager.getEffects().size(), 2u);
}

TEST_F(VFXManagerTest, SpriteIdsCountPerManagerAndTheLevelDrivesIt) {
    // Allocated with new so it can be deleted after the level is gone, to check the listener
    // lists.
    auto* older = new VFXManager();
    TestActor actor;
    // Three requests give the older manager sprites 0, 1 and 2 and a next id of 3.
    for (int i = 0; i < 3; ++i) actor.enter(1);
    EXPECT_EQ(older->getNextId(), 3u);
    for (unsigned id = 0; id < 3; ++id) EXPECT_NE(sprite(*older, id), nullptr) << id;

    // The baseline count of listeners, taken with the older manager registered.
    const size_t members = dslib::BroadcastMember<game::VFXEvent>::ms_listeners().size();
    {
        TestLevel level;
        // The level's manager is built after the older one and sits at the front of the listener
        // list.
        EXPECT_EQ(dslib::BroadcastMember<game::VFXEvent>::ms_listeners().front(),
                  static_cast<dslib::BroadcastMember<game::VFXEvent>*>(&level.effects()))
            << "the newest manager hears first";
        // One request reaches both managers. Each numbers its sprites on its own: the level's
        // starts at 0, the older one moves on to 3.
        actor.enter(2);
        EXPECT_EQ(level.effects().getEffects().front().spriteId, 0u) << "a new level's manager starts at 0";
        EXPECT_EQ(older->getNextId(), 4u) << "every manager hears the request";
        // The heart sprite has 4 frames, so four level frames end the level's copy of the effect.
        for (int f = 0; f < 4; ++f) {
            scope.frame();
            level.update();
        }
        EXPECT_TRUE(level.effects().getEffects().empty()) << "the level's update ends the effect";
    }
    // Ending the level takes its manager off the listener list, back to the baseline.
    EXPECT_EQ(dslib::BroadcastMember<game::VFXEvent>::ms_listeners().size(), members);
    delete older;
    EXPECT_EQ(dslib::BroadcastMember<game::VFXEvent>::ms_listeners().size(), members - 1);
    // Once both managers are gone, neither kill nor particle requests have any listener left.
    EXPECT_TRUE(dslib::BroadcastMember<game::VFXKillEvent>::ms_listeners().empty());
    EXPECT_TRUE(dslib::BroadcastMember<game::VFXParticleEvent>::ms_listeners().empty());
    // Both managers' sprites were left flagged under the root, and this walk deletes them.
    scope.root().updateTree();
    EXPECT_TRUE(scope.root().getChildren().empty()) << "the managers' sprites went with them";
}

TEST_F(VFXManagerTest, UnusableRequests) {
    VFXManager manager;
    const dslib::basic_sVector<int> point = at(1, 2);
    // A name that nothing provides shows the one-frame placeholder, finished at once.
    manager.spawnSpriteVFX(point, "vfx/missing", 0x8, 1);
    // The manager still makes a sprite for a name with no registered sprite, and that sprite has
    // one frame.
    ASSERT_NE(sprite(manager, 0), nullptr);
    EXPECT_EQ(sprite(manager, 0)->getSpriteData()->getFrameCount(), 1u);
    // A one-frame animation is over at the first update, so the effect ends at once.
    manager.update();
    EXPECT_TRUE(manager.getEffects().empty());

    // Requests without a point or a name are dropped.
    dslib::BroadcastMember<game::VFXEvent>::broadcast(game::VFXEvent{nullptr, "vfx/poof", 0x8, 1});
    // Requests with a null point or a null name make no sprite. The next id stays at 1, so no id
    // is used up.
    dslib::BroadcastMember<game::VFXEvent>::broadcast(game::VFXEvent{&point, nullptr, 0x8, 1});
    dslib::BroadcastMember<game::VFXParticleEvent>::broadcast(game::VFXParticleEvent{nullptr, "particles/glow"});
    dslib::BroadcastMember<game::VFXParticleEvent>::broadcast(game::VFXParticleEvent{&point, nullptr});
    EXPECT_TRUE(manager.getEffects().empty());
    EXPECT_EQ(manager.getNextId(), 1u);
    scope.root().updateTree();
    EXPECT_TRUE(scope.root().getChildren().empty());
}

// Counts its runs and reports one kill each time.
struct CountingAction : Action {
    // Returns 1 per run, so the conditional's result shows the sum over its sub-actions.
    unsigned run(ParticleIterator, ParticleIterator) override {
        ++runs;
        return 1;
    }
    int runs = 0;
};

TEST(VFXConditionalAction, RunsItsSubActionsOnceTheFrameHasPassed) {
    // ms_frameCount is static and shared, so it is saved here and restored after the cases.
    const uint32_t saved = dslib::RootObject::ms_frameCount;
    // The comparison is strictly greater: frame 100 does not run at 100 and does run at 101. The
    // values are unsigned, so 0xFFFFFFF0 never passes at 5, while 5 passes at 0xFFFFFFF0.
    const struct Case {
        uint32_t frame;
        uint32_t now;
        bool runs;
    } cases[] = {
        {100, 99, false}, {100, 100, false}, {100, 101, true}, {0, 0, false}, {0, 1, true},
        {0xFFFFFFF0u, 5, false},  // compared unsigned
        {5, 0xFFFFFFF0u, true},
    };
    for (const Case& c : cases) {
        // A fresh action with two counting sub-actions for each case, so run counts never carry
        // over between cases.
        ConditionalAction<VFXManager::ExecuteIfFrameGreaterThan> action;
        action.condition.frame = c.frame;
        auto* a = new CountingAction();
        auto* b = new CountingAction();
        action.addSubAction(Ref<Action>(a));
        action.addSubAction(Ref<Action>(b));
        ParticleList particles(4);
        dslib::RootObject::ms_frameCount = c.now;
        // When the condition holds, each sub-action runs once and the result is 2; otherwise
        // neither runs and the result is 0.
        EXPECT_EQ(action.run(particles.begin(), particles.end()), c.runs ? 2u : 0u) << c.frame << " " << c.now;
        EXPECT_EQ(a->runs, c.runs ? 1 : 0);
        EXPECT_EQ(b->runs, c.runs ? 1 : 0);
    }
    dslib::RootObject::ms_frameCount = saved;
}

TEST_F(VFXManagerTest, AParticleBurstGathersAtThePointInFourPuffs) {
    const uint32_t spawnFrame = 500;
    // The puff conditions below are built from the frame count at the time of the request: 500,
    // 510, 520 and 530.
    dslib::RootObject::ms_frameCount = spawnFrame;
    const dslib::basic_sVector<int> point = at(128, 96);
    {
        // The manager lives only for the request, so the burst checked below is what the manager
        // leaves behind.
        VFXManager manager;
        dslib::BroadcastMember<game::VFXParticleEvent>::broadcast(game::VFXParticleEvent{&point, "particles/glow"});
        EXPECT_TRUE(manager.getEffects().empty()) << "the manager keeps no record of a burst";
    }
    ASSERT_EQ(scope.root().getChildren().size(), 1u) << "the burst outlives the manager";
    auto* burst = dynamic_cast<ParticleObject*>(scope.root().getChildren().front());
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->particleFlags, 0x3F);
    EXPECT_TRUE(burst->hasFlags(dslib::Object::FLAG_ACTIVE | dslib::Object::FLAG_VISIBLE | dslib::Object::FLAG_OWNED));
    EXPECT_EQ(burst->getFirstCameraIndex(), scope.root().getCameraIndex());
    EXPECT_EQ(burst->getSwappedCameraIndex(), scope.root().getCameraIndex());
    ParticleSystem& system = burst->system;
    EXPECT_EQ(system.maxParticles, 24u);
    // A start delay of 6 holds the first puff back to update 6, even though its frame test already
    // passes.
    EXPECT_EQ(system.startDelay, 6u);
    EXPECT_EQ(system.flags & (ParticleSystem::PS_FLAG_INACTIVE | ParticleSystem::PS_FLAG_HIDDEN), 0);
    auto* renderer = dynamic_cast<AnimSpriteRenderer*>(system.renderer.get());
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->flags.value(), 0x0C);
    ASSERT_EQ(renderer->getNumResources(), 1u);
    EXPECT_EQ(renderer->animInfos[0].frames.size(), 2u) << "the requested sprite";

    // Seven actions: four conditional puffs at indices 0 to 3, then fade, alpha destroy and a
    // MoveTo toward the point.
    ASSERT_EQ(system.actions.size(), 7u);
    for (uint32_t puff = 0; puff < 4; ++puff) {
        auto* delayed = dynamic_cast<ConditionalAction<VFXManager::ExecuteIfFrameGreaterThan>*>(
            system.actions[puff].get());
        ASSERT_NE(delayed, nullptr);
        // Puff conditions sit 10 frames apart from the spawn frame, at 500 + 10 × puff.
        EXPECT_EQ(delayed->condition.frame, spawnFrame + 10 * puff);
        ASSERT_EQ(delayed->getNumSubActions(), 1);
        auto* create = dynamic_cast<BurstCreate*>(delayed->subActions[0].get());
        ASSERT_NE(create, nullptr);
        EXPECT_EQ(create->number, 6u);
        EXPECT_FALSE(create->fired);
        EXPECT_EQ(create->system, &system);
    }
    auto* fade = dynamic_cast<StepAlpha*>(system.actions[4].get());
    auto* destroy = dynamic_cast<DestroyAlpha*>(system.actions[5].get());
    auto* gather = dynamic_cast<MoveTo*>(system.actions[6].get());
    ASSERT_TRUE(fade && destroy && gather);
    EXPECT_EQ(fade->step, 68);
    EXPECT_EQ(destroy->threshold, 128);
    EXPECT_FALSE(destroy->above);
    EXPECT_EQ(gather->target, point);
    EXPECT_EQ(gather->rate, dslib::basic_uVector<int>(205, 205, 0));

    // The seed is fixed before the run, so the random ring positions and sizes repeat on every
    // run.
    std::srand(21);
    std::vector<int> puffUpdates;
    size_t most = 0;
    int update = 0;
    // Runs frames until the root has no child, with 200 as a cap on a burst that never goes.
    while (!scope.root().getChildren().empty() && update < 200) {
        const size_t before = system.particles.size();
        scope.frame();
        ++update;
        // Once the root is empty, the loop stops before reading the system of the removed burst.
        if (scope.root().getChildren().empty()) break;
        const size_t now = system.particles.size();
        most = std::max(most, now);
        // Only growing frames count as puffs. The first puff, born on update 6, lives until update
        // 64, so no death hides growth before the last puff at 32.
        if (now <= before) continue;
        puffUpdates.push_back(update);
        EXPECT_EQ(now - before, 6u) << "update " << update;
        for (size_t i = before; i < now; ++i) {
            const Particle& p = system.particles[i];
            // Distance from the gathering point in pixels, measured at birth on the ring.
            const double away = vfx_test::length(p.startPosition - point) / kOne;
            EXPECT_GE(away, 199.0) << "born on the ring";
            EXPECT_LE(away, 321.0) << "born on the ring";
            EXPECT_EQ(p.size.x, p.size.y);
            EXPECT_GE(p.size.x, 6144);
            EXPECT_LE(p.size.x, 12288);
            EXPECT_LT(vfx_test::length(p.position - point), vfx_test::length(p.startPosition - point))
                << "gathering from the first update on";
        }
        // At update 60 every living particle, including the newest from update 32, has gathered to
        // within 100 px of the point.
        if (update == 60) {
            for (const Particle& p : system.particles) {
                EXPECT_LT(vfx_test::length(p.position - point) / kOne, 100.0);
            }
        }
    }
    // The first puff waits for the start delay, the others for the frame count to pass F + 10 ...
    EXPECT_EQ(puffUpdates, (std::vector<int>{6, 12, 22, 32}));
    // Four puffs of 6 come to 24, equal to maxParticles, with no particle dying before the last
    // puff.
    EXPECT_EQ(most, 24u) << "the four puffs fill the capacity exactly";
    // The last puff, born on update 32 and faded once at birth, drops below 128 after 58 more
    // updates, on update 90.
    EXPECT_EQ(update, 32 + 58) << "gone when the last puff has faded out";
}

}  // namespace
