// The two-dimensional actor's named animation states: sanitised names, registration by name and id,
// compiled animation tables, cached states, and switching by id with its fallback to the placeholder.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ActorTestSupport.h"

namespace {

using actor_test::durations;
using actor_test::TestActor;
using game::GameActor;
using game::GameActor2D;
using sprite_test::Handle;

class AnimationStates : public ::testing::Test {
protected:
    AnimationStates()
    {
        auto& f = resources.factory();
        f.add("tools/broken", sprite_test::frames(1, 1));
        f.add("chars/bob_idle", durations({2, 2}));
        f.add("chars/bob_talk", durations({1, 1, 1}));
        f.add("chars/bob_wave", durations({1, 1}));
    }

    Handle get(const std::string& name) { return resources.manager().getNonSafe(name); }
    uint32_t loads(const std::string& name) { return get(name).getLoader()->getLoadCount(); }

    static std::vector<std::pair<std::string, uint32_t>> ids(const GameActor2D& actor)
    {
        std::vector<std::pair<std::string, uint32_t>> out;
        for (const auto& entry : actor.getStates()) out.emplace_back(entry.first, entry.second.id);
        return out;
    }

    sprite_test::ResourceScope resources;
};

TEST_F(AnimationStates, NamesAreStoredSanitised)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"  _Idle2", "idle2"}, {"--", ""}, {"State3", "state3"}, {"9Lives_A", "9lives_a"}, {"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(GameActor2D::sanitizeStateName(c.in), c.out) << '"' << c.in << '"';
    }
}

TEST_F(AnimationStates, RegisteringByNameAndId)
{
    TestActor actor("chars/bob");
    EXPECT_TRUE(actor.addStateBySuffix("State3", "_idle", 3));
    EXPECT_TRUE(actor.addStateBySuffix("state3", "_talk", 3));
    EXPECT_EQ(ids(actor), (std::vector<std::pair<std::string, uint32_t>>{{"state3", 3}}))
        << "the same entry, with the later resource";
    EXPECT_EQ(actor.getStates().at("state3").resource, get("chars/bob_talk"));

    // An id registered again under another name moves to it.
    actor.addStateBySuffix("a", "_idle", 4);
    actor.addStateBySuffix("b", "_wave", 4);
    EXPECT_EQ(ids(actor), (std::vector<std::pair<std::string, uint32_t>>{{"b", 4}, {"state3", 3}}));

    // Without ids: the next free id for a new name, the name's own id again.
    TestActor fresh("chars/bob");
    fresh.addStateBySuffix("x", "_idle");
    fresh.addStateBySuffix("y", "_talk");
    fresh.addStateBySuffix("X", "_wave");
    EXPECT_EQ(ids(fresh), (std::vector<std::pair<std::string, uint32_t>>{{"x", 0}, {"y", 1}}));
    EXPECT_EQ(fresh.getNextStateId(), 2u);
    EXPECT_TRUE(fresh.addState("z", "chars/bob_idle"));

    // A resource nothing provides: registered all the same, without a resource.
    EXPECT_FALSE(fresh.addStateBySuffix("swim", "_swim", 9));
    ASSERT_EQ(fresh.getStates().count("swim"), 1u);
    EXPECT_FALSE(fresh.getStates().at("swim").resource);
}

const GameActor::AttackData kSwipe{0, 0, 0, 0, 0, 5, 0, 0, 0, 0, nullptr, 0};

TEST_F(AnimationStates, CompiledTablesBecomeNumberedStates)
{
    const GameActor2D::AnimationMapData rows[] = {
        {0, "_idle", nullptr, false},
        {1, "_talk", &kSwipe, true},
        {2, "_missing", &kSwipe, false},  // the record is kept though the resource is missing
        {3, "_wave", &kSwipe, false},     // beyond the table of 3 states: skipped
    };
    {
        TestActor actor("chars/bob");
        actor.mapAnimData(rows, 4, 3);
        EXPECT_EQ(ids(actor),
                  (std::vector<std::pair<std::string, uint32_t>>{{"state0", 0}, {"state1", 1}, {"state2", 2}}));
        ASSERT_EQ(actor.getAttackData().size(), 3u);
        EXPECT_EQ(actor.getAttackData()[0], nullptr);
        EXPECT_EQ(actor.getAttackData()[1], &kSwipe);
        EXPECT_EQ(actor.getAttackData()[2], &kSwipe);
        EXPECT_TRUE(actor.getStates().at("state1").cached);
        EXPECT_EQ(loads("chars/bob_talk"), 1u) << "a cached state is loaded at once";
        EXPECT_EQ(loads("chars/bob_idle"), 0u);
        EXPECT_EQ(loads("chars/bob_wave"), 0u);

        // Switching to the cached state adds the shown resource's load; away from it, that one goes.
        EXPECT_TRUE(actor.switchState(1u));
        EXPECT_EQ(loads("chars/bob_talk"), 2u);
        EXPECT_TRUE(actor.switchState(0u));
        EXPECT_EQ(loads("chars/bob_talk"), 1u);

        // Registering the cached state again without caching gives its load back.
        actor.addStateBySuffix("state1", "_talk", 1);
        EXPECT_EQ(loads("chars/bob_talk"), 0u);
        actor.addCachedStateBySuffix("state1", "_talk", 1);
        EXPECT_EQ(loads("chars/bob_talk"), 1u);
    }
    EXPECT_EQ(loads("chars/bob_talk"), 0u) << "the actor gives the cached load back when it goes";
    EXPECT_EQ(loads("chars/bob_idle"), 0u);
    EXPECT_EQ(resources.factory().counters.spriteDataDeleted, resources.factory().counters.spriteLoads);

    TestActor none("chars/bob");
    none.mapAnimData(nullptr, 4, 2);
    EXPECT_EQ(none.getAttackData().size(), 2u);
    EXPECT_TRUE(none.getStates().empty());
}

TEST_F(AnimationStates, SwitchingByIdShowsTheStateFromItsFirstFrame)
{
    sprite_test::FrameTimeScope frameTime(1);
    TestActor actor("chars/bob");
    actor.addStateBySuffix("idle", "_idle", 0);
    actor.addStateBySuffix("talk", "_talk", 6);
    actor.addStateBySuffix("swim", "_swim", 7);

    EXPECT_TRUE(actor.switchState(6u));
    EXPECT_EQ(actor.getResource(), get("chars/bob_talk"));
    EXPECT_EQ(actor.getCurrentStateId(), 6u);
    EXPECT_TRUE(actor.isAnimPlaying());
    EXPECT_NE(actor.getGameObjectFlags() & dslib::GameObject::FLAG_REFRESH_PARTITION, 0)
        << "the box may have changed";

    // The resource already shown is not loaded again; playback restarts from frame 0.
    actor.update();
    actor.update();
    EXPECT_EQ(actor.getCurrentFrame(), 2u);
    const int created = resources.factory().counters.spriteLoads;
    EXPECT_TRUE(actor.switchState(6u));
    EXPECT_EQ(resources.factory().counters.spriteLoads, created);
    EXPECT_EQ(actor.getCurrentFrame(), 0u);
    EXPECT_TRUE(actor.isAnimPlaying());

    // An id without a usable resource, or without any entry: the placeholder, and the id stays.
    for (unsigned id : {7u, 99u}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(actor.switchState(id));
        EXPECT_EQ(actor.getResource(), get("tools/broken"));
        EXPECT_EQ(actor.getCurrentStateId(), 6u);
    }

    EXPECT_TRUE(actor.switchState(actor.getStates().find("idle")));
    EXPECT_EQ(actor.getCurrentStateId(), 0u);
    EXPECT_FALSE(actor.switchState(actor.getStates().end()));
}

}  // namespace
