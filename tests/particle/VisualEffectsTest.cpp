// The sparkle presets: what they attach under an object, how often sparkles come and how long they
// live, and how the two kinds of box behave when the object moves, hides or is disabled.
#include "ParticleTestSupport.h"
#include "spriteobject/SpriteObjectTestSupport.h"

#include "dslib/particle/ParticleObject.h"
#include "dslib/particle/VisualEffects.h"
#include "dslib/scene/NewSpriteObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

namespace {

using namespace dslib::particle;
using namespace dslib::visual_effects;
using dslib::NewSpriteObject;
using dslib::Object;
using particle_test::Frames;
using particle_test::kOne;
using particle_test::seed;
using sprite_test::FrameRecipe;
using sprite_test::ParamEntry;
using sprite_test::SpriteRecipe;

using particle_test::px;

using particle_test::at;

// The particle objects under an object.
std::vector<ParticleObject*> sparklesOf(const Object& object) {
    // Children are filtered by class id, so sprites and other objects under the same parent are
    // skipped.
    std::vector<ParticleObject*> found;
    for (Object* child : object.getChildren()) {
        if (child->instanceOf(ParticleObject::CLASS_ID))
            found.push_back(static_cast<ParticleObject*>(child));
    }
    return found;
}

// Reads the system's hidden flag directly, independent of whether anything was drawn.
bool hidden(const ParticleObject& o) { return (o.system.flags & ParticleSystem::PS_FLAG_HIDDEN) != 0; }

class SparklePresets : public ::testing::Test {
protected:
    // The presets load their animation by this resource name, so it must be registered before any
    // preset is applied.
    SparklePresets() {
        // The sparkle animation: three 8 by 8 frames.
        m_resources.factory().add("particles/sparkle", sprite_test::frames(3, 1));
    }

    // A sprite of one frame of the given size, under the root at the position.
    NewSpriteObject* addSprite(int w, int h, int x, int y, std::vector<ParamEntry> params = {}) {
        // Params are marked present only when some were given.
        SpriteRecipe recipe;
        recipe.frames = {FrameRecipe{0, 0, 0, w, h}};
        recipe.hasParams = !params.empty();
        recipe.params = std::move(params);
        auto* sprite = new NewSpriteObject(sprite_test::makeSprite(recipe), NewSpriteObject::TYPE_BILLBOARD, true);
        // FLAG_OWNED is raised before the sprite goes under m_root, the same flag
        // WhatEachPresetAttaches expects on each sparkle object.
        sprite->raiseFlags(Object::FLAG_OWNED);
        sprite->setPosition(at(x, y));
        m_root.add(sprite);
        return sprite;
    }

    // Updates the tree until the object's sparkles hold a particle (at most `limit` updates).
    int updateUntilASparkle(ParticleObject& sparkles, int limit = 400) {
        // Returns the number of the update that produced the first particle, or -1 if none came
        // within the limit. Callers assert a positive result.
        for (int u = 1; u <= limit; ++u) {
            m_root.updateTree();
            if (!sparkles.system.particles.empty())
                return u;
        }
        return -1;
    }

    // What the sparkles draw when the screen walk reaches them (it skips invisible subtrees).
    std::set<std::pair<float, float>> drawnCorners(ParticleObject& sparkles) {
        // Advancing the frame means the quads read back come only from this draw.
        m_frames.next();
        std::vector<Object*> queued;
        // The sparkles are rendered only if the tree walk queued them, so a hidden or invisible
        // subtree shows no quads.
        m_root.renderTree(0, queued);
        if (std::find(queued.begin(), queued.end(), &sparkles) != queued.end()) {
            sparkles.render();
        }
        std::set<std::pair<float, float>> corners;
        // Each quad contributes its top-left corner. Equal corners collapse, so the set's size
        // counts distinct positions.
        for (const particle_test::Quad& q : m_frames.quads()) corners.emplace(q.left(), q.top());
        return corners;
    }

    sprite_test::ResourceScope m_resources;
    Frames m_frames;
    Object m_root;
};

// Capacity is the area in whole pixels divided by 256. For 64 by 64, 4096/256 is 16. For 10 by 20,
// 200/256 is 0. For 64 by 32, 2048/256 is 8. Half-pixel edges drop to 0 and 100, so 100 by 40
// gives 4000/256, which is 15. An inverted box gives 0.
TEST_F(SparklePresets, CapacityIsTheBoxAreaOver256) {
    struct Case {
        const char* name;
        dslib::basic_sBox<int> box;
        unsigned capacity;
    } const cases[] = {
        {"64 by 64", dslib::basic_sBox<int>(0, 0, 0, px(64), px(64), 0), 16},
        {"10 by 20", dslib::basic_sBox<int>(0, 0, 0, px(10), px(20), 0), 0},
        {"around the origin", dslib::basic_sBox<int>(px(-32), px(-16), 0, px(32), px(16), 0), 8},
        {"fractions of pixels dropped", dslib::basic_sBox<int>(kOne / 2, 0, 0, px(100) + kOne / 2, px(40), 0), 15},
        {"inverted", dslib::basic_sBox<int>(px(64), 0, 0, 0, px(64), 0), 0},
    };
    for (const Case& c : cases) {
        // Both presets use the same capacity rule for the same box.
        for (bool bound : {false, true}) {
            Object object;
            object.setBoundingBox(c.box);
            // The position is set to show that it has no effect on capacity.
            object.setPosition(at(7, 9));
            if (bound) {
                applyBoundSparklyEffect(&object);
            } else {
                applySparklyEffect(&object, dslib::basic_sVector<int>());
            }
            const std::vector<ParticleObject*> sparkles = sparklesOf(object);
            ASSERT_EQ(sparkles.size(), 1u) << c.name;
            EXPECT_EQ(sparkles[0]->system.maxParticles, c.capacity) << c.name << (bound ? " (bound)" : "");
        }
    }

    NewSpriteObject* big = addSprite(64, 64, 0, 0);
    NewSpriteObject* small = addSprite(10, 20, 0, 0);
    // The sprite overloads take the box from the sprite's frame: 64 by 64 gives 16 and 10 by 20
    // gives 0.
    applySparklyEffect(big);
    applySuperSparklyEffect(small);
    EXPECT_EQ(sparklesOf(*big).at(0)->system.maxParticles, 16u);
    EXPECT_EQ(sparklesOf(*small).at(0)->system.maxParticles, 0u);
    // A second call adds another sparkle object beside the first rather than replacing it.
    applySuperSparklyEffect(big);
    EXPECT_EQ(sparklesOf(*big).size(), 2u) << "each call adds one more effect";

    // A null object builds nothing.
    applySparklyEffect(static_cast<NewSpriteObject*>(nullptr));
    applyBoundSparklyEffect(static_cast<Object*>(nullptr));
    basicSparkly(nullptr, dslib::basic_sVector<int>(), 1, 1);
}

TEST_F(SparklePresets, WhatEachPresetAttaches) {
    // The sprite's pivot at its centre: the box-bound sparkles are placed around it.
    NewSpriteObject* sprite = addSprite(64, 32, 20, 30, {ParamEntry::point("center", 32, 16)});
    applySparklyEffect(sprite);
    applyBoundSparklyEffect(sprite);
    const std::vector<ParticleObject*> both = sparklesOf(*sprite);
    ASSERT_EQ(both.size(), 2u);
    // The newest child stands first among equal priorities.
    ParticleObject* boxBound = both[1];
    ParticleObject* screenBound = both[0];

    // Only the box-bound kind follows its parent and shows only while the parent is enabled. Both
    // kinds share visibility with their parent.
    EXPECT_EQ(boxBound->particleFlags,
              PARTICLE_OBJECT_FOLLOW_PARENT | PARTICLE_OBJECT_VISIBLE_WITH_PARENT | PARTICLE_OBJECT_SHOW_WHEN_ENABLED);
    EXPECT_EQ(screenBound->particleFlags, PARTICLE_OBJECT_VISIBLE_WITH_PARENT);
    for (ParticleObject* sparkles : both) {
        EXPECT_TRUE(sparkles->hasFlags(Object::FLAG_ACTIVE | Object::FLAG_VISIBLE | Object::FLAG_OWNED));
        EXPECT_EQ(sparkles->system.startDelay, 0u);
        auto* renderer = dynamic_cast<AnimSpriteRenderer*>(sparkles->system.renderer.get());
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->flags.value(), 4);
        ASSERT_EQ(renderer->getNumResources(), 3u);
        EXPECT_EQ(renderer->animInfos[0].frames.size(), 3u) << "the sparkle animation";
        // Each system creates, then fades alpha by 68 per update towards 0, then destroys
        // particles whose alpha falls below 128.
        ASSERT_EQ(sparkles->system.actions.size(), 3u);
        auto* create = dynamic_cast<RandomCreate*>(sparkles->system.actions[0].get());
        auto* fade = dynamic_cast<StepAlpha*>(sparkles->system.actions[1].get());
        auto* destroy = dynamic_cast<DestroyAlpha*>(sparkles->system.actions[2].get());
        ASSERT_TRUE(create && fade && destroy);
        EXPECT_EQ(create->system, &sparkles->system);
        EXPECT_EQ(fade->target, 0);
        EXPECT_EQ(fade->step, 68);
        EXPECT_EQ(destroy->threshold, 128);
        EXPECT_FALSE(destroy->above);
        EXPECT_FALSE(fade->domain || destroy->domain) << "no filter";
    }

    auto* create = static_cast<RandomCreate*>(boxBound->system.actions[0].get());
    auto* box = dynamic_cast<AABox*>(create->source.positionDomain.get());
    ASSERT_NE(box, nullptr);
    // The frame box spans 0 to 64 by 0 to 32. Moved by minus the pivot (32, 16), it spans -32 to
    // 32 by -16 to 16, giving centre 0 and half extents 32 and 16.
    EXPECT_EQ(box->center, particle_test::v3(0, 0, 0)) << "the frame box moved by minus the pivot";
    EXPECT_EQ(box->halfExtents, particle_test::v3(px(32), px(16), 0));
    auto* screenCreate = static_cast<RandomCreate*>(screenBound->system.actions[0].get());
    // The screen-bound kind samples positions from a BoundObject domain rather than a fixed box.
    EXPECT_NE(dynamic_cast<BoundObject*>(screenCreate->source.positionDomain.get()), nullptr);

    // Sprite indices 0, 1 and 2 all occur.
    seed(12);
    std::set<uint8_t> indices;
    // 300 draws are enough for every sprite index to appear, and each newborn sparkle starts
    // opaque and still.
    for (int i = 0; i < 300; ++i) {
        Particle p;
        create->source.generate(p);
        indices.insert(p.spriteIndex);
        ASSERT_EQ(p.alpha, kOne);
        ASSERT_EQ(p.velocity, particle_test::v3(0, 0, 0));
    }
    EXPECT_EQ(indices, (std::set<uint8_t>{0, 1, 2}));
}

TEST_F(SparklePresets, DelaysAndBatchSizes) {
    struct Case {
        const char* name;
        void (*apply)(Object*, dslib::basic_sVector<int> const&);
        int longest;
    } const cases[] = {{"sparkly", applySparklyEffect, 90}, {"super sparkly", applySuperSparklyEffect, 15}};
    seed(99);
    for (const Case& c : cases) {
        Object object;
        object.setBoundingBox(dslib::basic_sBox<int>(0, 0, 0, px(64), px(64), 0));
        c.apply(&object, dslib::basic_sVector<int>());
        auto* create = static_cast<RandomCreate*>(sparklesOf(object).at(0)->system.actions[0].get());
        // 20000 draws reveal the extremes of the delay range. The tolerance of 1000 around 10000
        // checks that batches of one come about half the time.
        int shortest = 1000, longest = -1, ones = 0;
        const int draws = 20000;
        for (int i = 0; i < draws; ++i) {
            create->generateCurrentDelayAndNumber();
            shortest = std::min(shortest, create->currentDelay);
            longest = std::max(longest, create->currentDelay);
            ASSERT_TRUE(create->currentNumber == 0 || create->currentNumber == 1) << c.name;
            ones += create->currentNumber;
        }
        EXPECT_EQ(shortest, 0) << c.name;
        EXPECT_EQ(longest, c.longest) << c.name;
        EXPECT_NEAR(ones, draws / 2, draws / 20) << c.name << ": batches of 0 or 1 with even odds";
    }
}

TEST_F(SparklePresets, ASparkleDiesInIts59thUpdate) {
    // 16 by 16 is 256 square pixels, so capacity is 1 and at most one sparkle lives at a time.
    NewSpriteObject* sprite = addSprite(16, 16, 40, 40);  // capacity 1
    applySuperSparklyEffect(sprite);
    ParticleObject& sparkles = *sparklesOf(*sprite).at(0);
    seed(3);
    ASSERT_GT(updateUntilASparkle(sparkles), 0);
    EXPECT_EQ(sparkles.system.particles[0].alpha, kOne - 68) << "it fades in its birth update";
    // The birth update counts as the first of the sparkle's life.
    int lifetime = 1;
    while (!sparkles.system.particles.empty() && lifetime < 100) {
        // With kOne at 4096, after 58 updates alpha is 4096 - 58*68 = 152, still at or above 128.
        // The 59th update brings it to 84, below 128, and it is destroyed.
        if (lifetime == 58) {
            EXPECT_EQ(drawnCorners(sparkles).size(), 1u) << "still drawn at alpha 152";
        }
        m_root.updateTree();
        ++lifetime;
    }
    EXPECT_EQ(lifetime, 59);
}

// applyBoundSparklyEffect yields the screen-bound kind, which stays put. applySuperSparklyEffect
// yields the box-bound kind, which moves with the sprite.
TEST_F(SparklePresets, BoxBoundSparklesMoveWithTheSpriteScreenBoundOnesStay) {
    for (bool bound : {false, true}) {
        m_root.clear();
        NewSpriteObject* sprite = addSprite(64, 64, 100, 50);
        if (bound) {
            applyBoundSparklyEffect(sprite);
        } else {
            applySuperSparklyEffect(sprite);
        }
        ParticleObject& sparkles = *sparklesOf(*sprite).at(0);
        seed(17);
        ASSERT_GT(updateUntilASparkle(sparkles), 0);
        const std::set<std::pair<float, float>> before = drawnCorners(sparkles);
        ASSERT_EQ(before.size(), 1u);
        const auto corner = *before.begin();
        // The first sparkle must lie inside the sprite's horizontal extent, 100 to 164.
        EXPECT_GE(corner.first, 100.0f);
        EXPECT_LE(corner.first, 164.0f);

        sprite->setPosition(at(120, 60));
        m_root.updateTree();
        const std::set<std::pair<float, float>> after = drawnCorners(sparkles);
        // Moving the sprite by (20, 10) shifts box-bound sparkles by the same amount, while
        // screen-bound ones keep their corner.
        const auto expected = bound ? corner : std::make_pair(corner.first + 20, corner.second + 10);
        EXPECT_EQ(after.count(expected), 1u) << (bound ? "screen-bound" : "box-bound");
    }
}

TEST_F(SparklePresets, HiddenWithTheSprite) {
    NewSpriteObject* sprite = addSprite(64, 64, 0, 0);
    applySuperSparklyEffect(sprite);
    applyBoundSparklyEffect(sprite);
    // The older child comes from applySuperSparklyEffect and is the box-bound one.
    ParticleObject& boxBound = *sparklesOf(*sprite).at(1);
    ParticleObject& screenBound = *sparklesOf(*sprite).at(0);
    seed(23);
    ASSERT_GT(updateUntilASparkle(boxBound), 0);
    ASSERT_GT(updateUntilASparkle(screenBound), 0);

    // Disabled: the box-bound sparkles hide but keep ageing; the screen-bound ones do not care.
    sprite->setEnabled(false);
    const int alphaBefore = boxBound.system.particles[0].alpha;
    m_root.updateTree();
    EXPECT_TRUE(drawnCorners(boxBound).empty());
    // Its alpha still drops while disabled, so the fade keeps running even though nothing is
    // drawn.
    EXPECT_LT(boxBound.system.particles[0].alpha, alphaBefore);
    EXPECT_FALSE(drawnCorners(screenBound).empty());
    sprite->setEnabled(true);
    m_root.updateTree();
    EXPECT_FALSE(drawnCorners(boxBound).empty());

    // Invisible: both hide (the box-bound ones because the walk no longer reaches them).
    sprite->setVisible(false);
    m_root.updateTree();
    EXPECT_TRUE(drawnCorners(boxBound).empty());
    EXPECT_TRUE(drawnCorners(screenBound).empty());
    // The screen-bound system is hidden through its own flag, whereas the box-bound one is simply
    // no longer reached by the walk.
    EXPECT_TRUE(hidden(screenBound));
}

}  // namespace
