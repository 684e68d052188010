// The sprite game object: states found by name and switched by name, prefix or id; frame stepping;
// the parameters' pivot, looping, bounds and per-frame boxes; the world box with flips and scale; and
// holding or dropping the resource's load as the object is shown, hidden or switched off.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "WorldTestSupport.h"
#include "dslib/effects/StagingEffects.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/scene/BroadcastMember.h"
#include "dslib/scene/ClassId.h"
#include "dslib/scene/NewSpriteGameObject.h"
#include "spriteobject/SpriteObjectTestSupport.h"
#include "support/MissingReports.h"

using dslib::GameObject;
using dslib::NewSpriteGameObject;
using namespace sprite_test;
using world_test::ClassFlags;

namespace {

using NSGO = NewSpriteGameObject;

struct SwitchLog : dslib::BroadcastMember<dslib::SpriteGameObjectEvent> {
    void receive(dslib::SpriteGameObjectEvent const& event) override { events.push_back(event); }
    std::vector<dslib::SpriteGameObjectEvent> events;
};

SpriteRecipe durations(std::vector<uint16_t> const& times) {
    SpriteRecipe recipe;
    for (uint16_t t : times) recipe.frames.push_back(FrameRecipe{t});
    return recipe;
}

class SpriteGameObject : public ::testing::Test {
protected:
    SpriteGameObject() {
        auto& f = resources.factory();
        f.add("chars/bob_idle", durations({3, 2}));
        f.add("chars/bob_walk", durations({1, 1, 1, 1}));
        f.add("chars/bob_jump", durations({1}));
        f.add("chars/amy_idle", durations({2, 2}));
        f.add("chars/amy_run", durations({2}));
        f.add("tools/broken", durations({1}));
    }

    Handle get(std::string const& name) { return resources.manager().getNonSafe(name); }
    uint32_t loads(std::string const& name) { return get(name).getLoader()->getLoadCount(); }

    ResourceScope resources;
};

TEST_F(SpriteGameObject, StateNamesAreSanitised) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Only 'A'..'Z' are lowered: a Latin-1 capital stays as it is, whatever the locale would say.
    Case const cases[] = {{"Idle", "idle"}, {"__Walk", "walk"}, {"_-2Fast", "2fast"}, {"a_B", "a_b"},
                          {"", ""},         {"___", ""},        {"\xC4x", "x"},     {"R\xC9Z@[", "r\xC9z@["}};
    for (Case const& c : cases) {
        EXPECT_EQ(NSGO::sanitizeStateName(c.in), c.out) << c.in;
    }
}

TEST_F(SpriteGameObject, AutomaticStatesComeFromTheResourceNames) {
    SwitchLog log;
    NSGO bob("chars/bob", NSGO::AUTO_STATES);
    std::vector<std::pair<std::string, uint32_t>> states;
    for (auto const& entry : bob.getStates()) states.emplace_back(entry.first, entry.second.id);
    // Visited in name order: idle, jump, walk.
    EXPECT_EQ(states, (std::vector<std::pair<std::string, uint32_t>>{{"idle", 5}, {"jump", 6}, {"walk", 7}}));
    EXPECT_EQ(bob.getNextStateId(), 8u);
    EXPECT_EQ(bob.getResource(), get("chars/bob_idle"));
    EXPECT_EQ(bob.getStateName(), "idle");
    EXPECT_EQ(bob.getCurrentStateId(), 5u);
    EXPECT_TRUE(bob.isAnimPlaying());
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].object, &bob);
    EXPECT_EQ(log.events[0].newState, 5u);
    EXPECT_EQ(log.events[0].previousState, 0u);
    EXPECT_TRUE(bob.instanceOf(1));
    EXPECT_TRUE(bob.instanceOf(2));

    NSGO walking("chars/bob", NSGO::AUTO_STATES, std::string("Walk"));
    EXPECT_EQ(walking.getStateName(), "walk");
    EXPECT_FALSE(walking.autoStates(""));
    EXPECT_FALSE(walking.autoStates("chars/nobody"));
}

TEST_F(SpriteGameObject, SwitchingByNameFallsBackToAPrefixOrToTheBrokenPicture) {
    struct Case {
        const char* name;
        bool prefix;
        bool switched;
        const char* state;  // the state shown afterwards, "" for the broken picture
    };
    Case const cases[] = {
        {"walk", false, true, "walk"},
        {"WALK", false, true, "walk"},
        {"__Walk", false, true, "walk"},
        {"walkfast", true, true, "walk"},
        {"walkfast", false, false, ""},
        {"jumpjumpjump", true, true, "jump"},
        {"run", true, false, ""},
        {"", true, false, ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.prefix ? " with prefix" : ""));
        NSGO bob("chars/bob", NSGO::AUTO_STATES);
        EXPECT_EQ(bob.hasState(c.name, c.prefix), c.switched);
        EXPECT_EQ(bob.switchState(c.name, c.prefix), c.switched);
        EXPECT_EQ(bob.getStateName(), c.state);
        if (c.switched) {
            EXPECT_EQ(bob.getCurrentStateId(), bob.getStates().at(c.state).id);
        } else {
            EXPECT_EQ(bob.getResource(), get("tools/broken"));
            EXPECT_EQ(bob.getCurrentStateId(), 5u);  // unchanged
        }
    }
}

TEST_F(SpriteGameObject, EverySwitchRestartsTheStateAndIsBroadcast) {
    NSGO bob("chars/bob", NSGO::AUTO_STATES);
    SwitchLog log;
    bob.lowerGameObjectFlags(GameObject::FLAG_REFRESH_PARTITION);
    bob.update();
    bob.update();
    bob.update();
    EXPECT_EQ(bob.getFrame(), 1u);
    EXPECT_TRUE(bob.switchState("idle", false));  // already current: runs in full
    EXPECT_EQ(bob.getFrame(), 0u);
    EXPECT_NE(bob.getGameObjectFlags() & GameObject::FLAG_REFRESH_PARTITION, 0);
    EXPECT_TRUE(bob.switchState(7u));
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0].newState, 5u);
    EXPECT_EQ(log.events[0].previousState, 5u);
    EXPECT_EQ(log.events[1].newState, 7u);
    EXPECT_EQ(log.events[1].previousState, 5u);
    EXPECT_EQ(bob.getStateName(), "walk");

    EXPECT_FALSE(bob.switchState(99u));
    EXPECT_EQ(bob.getResource(), get("tools/broken"));
    EXPECT_EQ(bob.getCurrentStateId(), 7u);
    EXPECT_EQ(bob.getStateName(), "");
}

TEST_F(SpriteGameObject, RegisteringStates) {
    NSGO bob("chars/bob", NSGO::AUTO_STATES);
    // An id in use by another state takes that state's place.
    EXPECT_TRUE(bob.addState("Run", "chars/amy_run", 6));
    EXPECT_EQ(bob.getStates().count("jump"), 0u);
    EXPECT_EQ(bob.getStates().at("run").id, 6u);
    // The two-argument form keeps the id of an existing state, or takes the next one.
    EXPECT_TRUE(bob.addState("run", "chars/amy_idle"));
    EXPECT_EQ(bob.getStates().at("run").id, 6u);
    EXPECT_EQ(bob.getStates().at("run").resource, get("chars/amy_idle"));
    EXPECT_TRUE(bob.addStateBySuffix("hop", "_jump"));
    EXPECT_EQ(bob.getStates().at("hop").id, 8u);
    EXPECT_EQ(bob.getStates().at("hop").resource, get("chars/bob_jump"));
    // A resource nothing provides still registers the state, which then cannot be switched to. Only
    // the switch, when the broken picture shows, names it in the missing-data report.
    test_support::MissingReports reports;
    EXPECT_FALSE(bob.addStateBySuffix("swim", "_swim"));
    EXPECT_FALSE(bob.addState("dive", "chars/bob_dive", 20));
    EXPECT_EQ(bob.getStates().count("swim"), 1u);
    EXPECT_FALSE(bob.hasState("swim", false));
    EXPECT_TRUE(reports.items().empty());
    EXPECT_FALSE(bob.switchState("swim", false));
    EXPECT_EQ(bob.getResource(), get("tools/broken"));
    EXPECT_FALSE(bob.switchState(20u));
    EXPECT_EQ(reports.summary(), (std::vector<std::string>{"resource chars/bob_swim: not found",
                                                           "resource chars/bob_dive: not found"}));
}

TEST_F(SpriteGameObject, CachedStatesHoldTheirLoadUntilTheyGo) {
    {
        NSGO bob("chars/bob", NSGO::AUTO_STATES);
        EXPECT_EQ(loads("chars/bob_walk"), 0u);
        EXPECT_TRUE(bob.addCachedStateBySuffix("walk", "_walk"));
        EXPECT_TRUE(bob.getStates().at("walk").cached);
        EXPECT_EQ(loads("chars/bob_walk"), 1u);
        EXPECT_FALSE(bob.addCachedStateBySuffix("swim", "_swim"));
        // Re-registering a cached state gives its load back.
        EXPECT_TRUE(bob.addStateBySuffix("walk", "_walk"));
        EXPECT_FALSE(bob.getStates().at("walk").cached);
        EXPECT_EQ(loads("chars/bob_walk"), 0u);
        EXPECT_TRUE(bob.addCachedStateBySuffix("walk", "_walk", 40));
        EXPECT_EQ(loads("chars/bob_walk"), 1u);
        EXPECT_EQ(loads("chars/bob_idle"), 1u);  // the current resource

        // A new base: the new states, and the old cached state's load is given back.
        EXPECT_TRUE(bob.changeBaseResource("chars/amy", "Idle"));
        EXPECT_EQ(bob.getBaseResourceName(), "chars/amy");
        EXPECT_EQ(bob.getStateName(), "idle");
        EXPECT_EQ(bob.getResource(), get("chars/amy_idle"));
        EXPECT_EQ(bob.getStates().size(), 2u);
        EXPECT_EQ(loads("chars/bob_walk"), 0u);
        EXPECT_EQ(loads("chars/bob_idle"), 0u);
        EXPECT_FALSE(bob.changeBaseResource("", "idle"));
        EXPECT_FALSE(bob.changeBaseResource("chars/amy", "swim"));

        EXPECT_TRUE(bob.addCachedStateBySuffix("run", "_run"));
        EXPECT_EQ(loads("chars/amy_run"), 1u);
    }
    EXPECT_EQ(loads("chars/amy_run"), 0u);
    EXPECT_EQ(loads("chars/amy_idle"), 0u);
    EXPECT_EQ(resources.factory().counters.spriteDataDeleted, resources.factory().counters.spriteLoads);
}

TEST_F(SpriteGameObject, OtherConstructors) {
    NSGO broken("", 0, true);
    EXPECT_EQ(broken.getResource(), get("tools/broken"));
    NSGO named("chars/bob", 0, true);
    EXPECT_FALSE(named.getResource());
    EXPECT_EQ(named.getBaseResourceName(), "chars/bob");
    NSGO direct(get("chars/bob_walk"));
    EXPECT_EQ(direct.getResource(), get("chars/bob_walk"));
    EXPECT_TRUE(direct.isAnimPlaying());
    NSGO none{Handle()};
    EXPECT_FALSE(none.getResource());
    EXPECT_EQ(none.getFrameCount(), 0u);
}

TEST_F(SpriteGameObject, SpriteObjectEffectsLeaveItAlone) {
    // It answers the sprite object's class id, but the sprite object's effects must not take it for one.
    NSGO object(makeSprite(durations({1, 1, 1})));
    object.playAnim(true, false);
    EXPECT_TRUE(object.instanceOf(dslib::CLASS_SPRITE_OBJECT));
    object.pushEffect(new dslib::StopAnimationEffect(true));
    object.pushEffect(new dslib::AnimateEffect(false, true));
    for (int i = 0; i < 3; ++i) {
        object.runEffects();
    }
    EXPECT_TRUE(object.isAnimPlaying());
    EXPECT_FALSE(object.isAnimReversed());
}

TEST_F(SpriteGameObject, FramesStepByTheAnimationSpeed) {
    struct Case {
        const char* name;
        std::vector<uint16_t> times;
        bool loop;
        bool reverse;
        int speed;
        std::vector<unsigned> frames;  // after each update
        int stopsAt;                   // update (1-based) after which it no longer plays; 0 = never
        int loopedAt;                  // first update after which looped is set; 0 = never
    };
    Case const cases[] = {
        {"durations 3 and 2, once", {3, 2}, false, false, 4096, {0, 0, 1, 1, 1, 1}, 5, 0},
        {"durations 3 and 2, looping", {3, 2}, true, false, 4096, {0, 0, 1, 1, 0, 0}, 0, 5},
        {"half speed", {3, 2}, false, false, 2048, {0, 0, 0, 0, 0, 1}, 0, 0},
        {"reversed, once", {1, 1, 1}, false, true, 4096, {1, 0, 0}, 3, 0},
        {"reversed, looping", {1, 1, 1}, true, true, 4096, {1, 0, 2, 1}, 0, 3},
        {"frames without time step one per update", {0, 0, 0}, true, false, 4096, {1, 2, 0, 1}, 0, 3},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        NSGO object(makeSprite(durations(c.times)));
        object.setAnimSpeed(c.speed);
        object.playAnim(c.loop, c.reverse);
        EXPECT_EQ(object.isAnimReversed(), c.reverse);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            int const update = int(i) + 1;
            object.update();
            EXPECT_EQ(object.getFrame(), c.frames[i]) << "update " << update;
            EXPECT_EQ(object.isAnimPlaying(), c.stopsAt == 0 || update < c.stopsAt) << "update " << update;
            EXPECT_EQ(object.isAnimLooped(), c.loopedAt != 0 && update >= c.loopedAt) << "update " << update;
            if (update >= 2 || c.frames[i] != (c.reverse ? c.times.size() - 1 : 0)) {
                EXPECT_EQ(unsigned(object.getSprite()->getFrame()), object.getFrame()) << "update " << update;
            }
        }
    }
}

TEST_F(SpriteGameObject, LongFramesAreCappedPerUpdateButNotByTime) {
    auto countOnFrame1 = [](bool byTime) {
        NSGO object(makeSprite(durations({1, 300, 1})));
        object.setAnimSpeed(2048);
        object.playAnim(false, false);
        int steps = 0;
        while (object.getFrame() != 2 && steps < 10000) {
            if (byTime) {
                object.incrementAnimationByTime(4096);
            } else {
                object.update();
            }
            if (object.getFrame() == 1) ++steps;
        }
        return steps;
    };
    EXPECT_EQ(countOnFrame1(false), 510);
    EXPECT_EQ(countOnFrame1(true), 600);

    // The first frame set by playAnim is not capped.
    NSGO first(makeSprite(durations({300, 1})));
    first.playAnim(false, false);
    EXPECT_EQ(first.getCountdown(), 300 * 4096);

    // A looping run of frames without time ends each call after one pass.
    NSGO timeless(makeSprite(durations({0, 0})));
    timeless.playAnim(true, false);
    timeless.incrementAnimationByTime(4096);
    EXPECT_TRUE(timeless.isAnimLooped());
}

TEST_F(SpriteGameObject, PlayStopPauseAndSingleFrames) {
    NSGO one(makeSprite(durations({4})));
    one.playAnim(false, false);
    EXPECT_FALSE(one.isAnimPlaying());
    EXPECT_TRUE(one.isAnimLooped());

    NSGO object(makeSprite(durations({1, 1, 1})));
    object.playAnim(true, false);
    object.playAnim(false, false);  // the looping flag stays
    EXPECT_TRUE(object.isAnimLooping());
    object.pauseAnim();
    EXPECT_FALSE(object.isAnimPlaying());
    object.update();
    EXPECT_EQ(object.getFrame(), 0u);
    object.resumeAnim();
    object.update();
    EXPECT_EQ(object.getFrame(), 1u);
    object.stopAnim();
    EXPECT_FALSE(object.isAnimPlaying());
    EXPECT_TRUE(object.isAnimLooping());
    object.update();
    EXPECT_EQ(object.getFrame(), 1u);
}

TEST_F(SpriteGameObject, SettingTheFrameAndReadingTheTime) {
    NSGO object(makeSprite(durations({3, 2, 4})));
    EXPECT_EQ(object.getFrameByTimeCount(), 9 * 4096);
    EXPECT_EQ(object.getFrameByTime(), 0);  // countdown 3 of frame 0's 3
    object.setFrame(1, 1);  // 1 is within the 3 of the frame shown before
    EXPECT_EQ(object.getFrame(), 1u);
    EXPECT_EQ(object.getCountdown(), 4096);
    EXPECT_EQ(object.getFrameByTime(), 4 * 4096);
    object.setFrame(10, 99);  // past the last frame; more than the 2 of frame 1
    EXPECT_EQ(object.getFrame(), 2u);
    EXPECT_EQ(object.getCountdown(), 2 * 4096);
    EXPECT_EQ(unsigned(object.getSprite()->getFrame()), 2u);
    object.setFrame(0, -1);
    EXPECT_EQ(object.getCountdown(), 4 * 4096);
}

SpriteRecipe withParams() {
    SpriteRecipe recipe;
    recipe.frames = {FrameRecipe{1, 2, 3, 16, 8}, FrameRecipe{1, 0, 0, 8, 8}};
    recipe.hasParams = true;
    recipe.params = {
        ParamEntry::point("center", 4, 6),
        ParamEntry::byte("looping", 1),
        ParamEntry::box("attackbox", 1, 2, 3, 4, 0, 7),
        ParamEntry::box("attackbox", 5, 6, 7, 8, 0, 9),
        ParamEntry::box("vulnerablebox", 0, 0, 2, 2, 1, 3),
        ParamEntry::box("attackselectbox", -2, -2, 4, 4, 0, 2),
        ParamEntry::box("attackbox", 0, 0, 1, 1, 5, 1),  // frame 5 does not exist
    };
    return recipe;
}

TEST_F(SpriteGameObject, ParametersSetThePivotLoopingAndTheBoxesPerFrame) {
    NSGO object(makeSprite(withParams()));
    object.setPosition(vec(px(100), px(50), 0));
    EXPECT_EQ(object.getCenter(), vec(px(4), px(6), 0));
    EXPECT_TRUE(object.isAnimLooping());
    // Without "bounds" the box is the frame's.
    EXPECT_EQ(object.getBoundingBox().minX, px(2));
    EXPECT_EQ(object.getBoundingBox().maxY, px(11));

    EXPECT_EQ(object.getAttackBoxCount(), 2u);
    ASSERT_NE(object.getAttackBoxes(), nullptr);
    EXPECT_EQ(object.getAttackBoxes()[1].maxX, px(12));
    EXPECT_EQ(object.getAttackBoxID(0), 7);
    EXPECT_EQ(object.getAttackBoxID(1), 9);
    EXPECT_EQ(object.getAttackBoxID(5), -1);
    dslib::basic_sBox<int> box = object.getAttackBox();  // (1,2)-(4,6) less the pivot, moved
    EXPECT_EQ(box.minX, px(97));
    EXPECT_EQ(box.minY, px(46));
    EXPECT_EQ(box.maxX, px(100));
    EXPECT_EQ(box.maxY, px(50));
    object.setUniformScale(8192);
    box = object.getAttackBox();
    EXPECT_EQ(box.minX, px(94));
    EXPECT_EQ(box.minY, px(42));
    object.setFlipX(true);
    EXPECT_EQ(object.getAttackBox().minX, px(94));  // flips are not applied to hit boxes
    EXPECT_EQ(object.getAttackSelBoxCount(), 1u);
    EXPECT_EQ(object.getAttackSelBoxID(0), 2);
    EXPECT_EQ(object.getVulnerableBoxCount(), 0u);
    EXPECT_EQ(object.getVulnerableBoxes(), nullptr);
    dslib::basic_sBox<int> const none = object.getVulnerableBox();
    EXPECT_EQ(none.minX | none.minY | none.minZ | none.maxX | none.maxY | none.maxZ, 0);

    object.setFrame(1, 0);
    EXPECT_EQ(object.getVulnerableBoxCount(), 1u);
    EXPECT_EQ(object.getVulnerableBoxID(0), 3);
    EXPECT_EQ(object.getVulnerableBoxID(1), -1);
    EXPECT_EQ(object.getAttackBoxCount(), 0u);
    EXPECT_EQ(object.getAttackBoxID(0), -1);
}

TEST_F(SpriteGameObject, TheWorldBoxMirrorsAboutThePivotAndScales) {
    SpriteRecipe recipe = durations({1});
    recipe.hasParams = true;
    recipe.params = {ParamEntry::box("bounds", -10, -20, 40, 20)};
    NSGO object(makeSprite(recipe));
    object.setPosition(vec(px(100), px(50), px(7)));
    struct Case {
        const char* name;
        bool flipX, flipY;
        int scale;
        int minX, minY, maxX, maxY;
    };
    Case const cases[] = {
        {"plain", false, false, 4096, 90, 30, 130, 50},
        {"mirrored in x", true, false, 4096, 70, 30, 110, 50},
        {"mirrored in y", false, true, 4096, 90, 50, 130, 70},
        {"twice the size", false, false, 8192, 80, 10, 160, 50},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        object.setFlipX(c.flipX);
        object.setFlipY(c.flipY);
        object.setUniformScale(c.scale);
        dslib::basic_sBox<int> const box = object.getAbsBoundingBox();
        EXPECT_EQ(box.minX, px(c.minX));
        EXPECT_EQ(box.minY, px(c.minY));
        EXPECT_EQ(box.maxX, px(c.maxX));
        EXPECT_EQ(box.maxY, px(c.maxY));
        EXPECT_EQ(box.minZ, 0);
        EXPECT_EQ(box.maxZ, 0);
    }
    EXPECT_NE(object.getSprite()->m_flags & dslib::NewSprite::FLAG_SCALED, 0);
    object.setScale(vec(4096, 4096, 2));
    EXPECT_EQ(object.getSprite()->m_flags & dslib::NewSprite::FLAG_SCALED, 0);
}

TEST_F(SpriteGameObject, AngularVelocityTurnsTheOtherWayWhenMirrored) {
    NSGO object(makeSprite(durations({1})));
    object.setAngularVelocity(vec(0, 0, 100));
    object.update();
    EXPECT_EQ(object.getRotation(), vec(0, 0, 100));
    EXPECT_NE(object.getSprite()->m_flags & dslib::NewSprite::FLAG_ROTATED, 0);
    object.setFlipX(true);
    object.update();
    object.update();
    EXPECT_EQ(object.getRotation(), vec(0, 0, -100));
    object.setFlipY(true);
    object.update();
    EXPECT_EQ(object.getRotation(), vec(0, 0, 0));
    EXPECT_EQ(object.getSprite()->m_flags & dslib::NewSprite::FLAG_ROTATED, 0);
}

TEST_F(SpriteGameObject, TheLoadIsHeldWhileShownAsTheClassFlagsAsk) {
    struct Case {
        const char* name;
        uint8_t classFlags;
        bool hide, deactivate;
        bool loaded;
    };
    Case const cases[] = {
        {"kept while hidden by default", 0x00, true, false, true},
        {"dropped while hidden with 0x04", 0x04, true, false, false},
        {"inactive also hides: dropped with 0x04", 0x04, false, true, false},
        {"dropped while inactive with 0x02", 0x02, false, true, false},
        {"kept while hidden with 0x02", 0x02, true, false, true},
        {"shown and active: held", 0x06, false, false, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ClassFlags flags(c.classFlags);
        NSGO object("chars/bob", NSGO::AUTO_STATES);
        EXPECT_EQ(loads("chars/bob_idle"), 1u);
        if (c.hide) object.setVisible(false);
        if (c.deactivate) object.setActive(false);
        EXPECT_EQ(object.isLoaded(), c.loaded);
        EXPECT_EQ(loads("chars/bob_idle"), c.loaded ? 1u : 0u);
        EXPECT_EQ(object.getFrameCount(), c.loaded ? 2u : 0u);
        // Not loaded: the animation does not run, and a state switch loads nothing to hold.
        object.update();
        object.switchState("walk", false);
        EXPECT_EQ(loads("chars/bob_walk"), c.loaded ? 1u : 0u);
        EXPECT_EQ(loads("chars/bob_idle"), 0u);
        // Shown and active again: loaded again.
        object.setVisible(true);
        object.setActive(true);
        EXPECT_TRUE(object.isLoaded());
        EXPECT_EQ(loads("chars/bob_walk"), 1u);
    }
}

}  // namespace
