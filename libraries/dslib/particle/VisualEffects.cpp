#include "dslib/particle/VisualEffects.h"

#include <algorithm>

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/particle/ParticleObject.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/resource/SpriteResourceData.h"
#include "dslib/scene/NewSpriteObject.h"

namespace dslib {
namespace visual_effects {

const char* g_pParticleAsset0 = "particles/sparkle";
const char* g_pParticleAsset1 = "particles/sparkle";
const char* g_pParticleAsset2 = "particles/sparkle";

namespace {

using namespace particle;

// No loop, no kill at the end, no tint, rotation or scaling.
constexpr unsigned char kRendererFlags = 4;
constexpr uint8_t kBoxBoundFlags =
    PARTICLE_OBJECT_FOLLOW_PARENT | PARTICLE_OBJECT_VISIBLE_WITH_PARENT | PARTICLE_OBJECT_SHOW_WHEN_ENABLED;
// A box so large that it would ask for more is given this many: beyond it nothing more is drawn
// anyway, and the pool is reserved up front.
constexpr int64_t kMaxCapacity = 0xFFFF;
constexpr int kStepAlpha = 68;
constexpr int kDeadAlpha = 128;

ResourceRef<SpriteResourceData, 0> sparkleSprite(const char* name) {
    ResourceManager* manager = theDSLib.m_pResourceManager;
    return manager != nullptr ? ResourceRef<SpriteResourceData, 0>(manager->get(name))
                              : ResourceRef<SpriteResourceData, 0>();
}

// One sparkle per 256 square pixels of the box, in whole pixels. An inverted box gives none rather
// than a capacity that wrapped.
unsigned capacityOf(const BoxBounds<int>& box) {
    const int64_t area = (int64_t(box.maxX >> 12) - (box.minX >> 12)) * (int64_t(box.maxY >> 12) - (box.minY >> 12));
    return static_cast<unsigned>(std::clamp<int64_t>(area / 256, 0, kMaxCapacity));
}

// The particle object, its renderer and its actions; the sparkles are born at points of `position`.
void attachSparkles(Object* object, const BoxBounds<int>& capacityBox, uint8_t particleFlags, Ref<Domain> position,
                    int meanDelay, int delaySpread) {
    Ref<AnimSpriteRenderer> renderer(new AnimSpriteRenderer(kRendererFlags));
    renderer->addResource(sparkleSprite(g_pParticleAsset0));
    renderer->addResource(sparkleSprite(g_pParticleAsset1));
    renderer->addResource(sparkleSprite(g_pParticleAsset2));

    auto* sparkles = new ParticleObject(capacityOf(capacityBox), renderer, 0, particleFlags);
    sparkles->raiseFlags(Object::FLAG_ACTIVE | Object::FLAG_OWNED);
    sparkles->Object::setVisible(true);

    Source source(position);
    // The whole part of 0 to 0x2FFF: sprite 0, 1 or 2.
    source.spriteIndexDomain = Ref<Domain>(new LineSegment(0, 0x2FFF));
    ParticleSystem& system = sparkles->system;
    // The start of the delay range is a plain integer, so delays run from 0 (not meanDelay -
    // delaySpread) to meanDelay + delaySpread updates; batches hold 0 or 1 sparkle with even odds.
    const int64_t lastDelay = (int64_t(meanDelay) + delaySpread + 1) * 4096 - 1;
    Ref<Domain> delays(new LineSegment(static_cast<int>(static_cast<uint32_t>(int64_t(meanDelay) - delaySpread)),
                                       static_cast<int>(static_cast<uint32_t>(lastDelay))));
    Ref<Domain> numbers(new LineSegment(1, 0x1FFF));
    system.actions.push_back(Ref<Action>(new RandomCreate(source, &system, delays, numbers)));
    system.actions.push_back(Ref<Action>(new StepAlpha(0, kStepAlpha)));
    system.actions.push_back(Ref<Action>(new DestroyAlpha(kDeadAlpha, false)));

    object->add(sparkles);
}

// The offset that puts the sparkle box around the sprite's frame centre.
basic_sVector<int> negatedCenter(NewSpriteObject const* sprite) {
    BillboardNewSprite const* billboard = sprite->getSprite();
    return billboard != nullptr ? -billboard->m_center : basic_sVector<int>();
}

}  // namespace

void basicSparkly(Object* object, basic_sVector<int> const& offset, int meanDelay, int delaySpread) {
    if (object == nullptr) {
        return;
    }
    const basic_sBox<int> box = object->getBoundingBox();
    const basic_sVector<int> lo = basic_sVector<int>(box.minX, box.minY, box.minZ) + offset;
    const basic_sVector<int> hi = basic_sVector<int>(box.maxX, box.maxY, box.maxZ) + offset;
    attachSparkles(object, box, kBoxBoundFlags, Ref<Domain>(new AABox(basic_uBox<int>(lo, hi))), meanDelay,
                   delaySpread);
}

void boundSparkly(Object* object, int meanDelay, int delaySpread) {
    if (object == nullptr) {
        return;
    }
    attachSparkles(object, object->getAbsBoundingBox(), PARTICLE_OBJECT_VISIBLE_WITH_PARENT,
                   Ref<Domain>(new BoundObject(*object)), meanDelay, delaySpread);
}

void applySparklyEffect(Object* object, basic_sVector<int> const& offset) { basicSparkly(object, offset, 60, 30); }

void applySparklyEffect(NewSpriteObject* sprite) {
    if (sprite != nullptr) {
        basicSparkly(sprite, negatedCenter(sprite), 60, 30);
    }
}

void applySuperSparklyEffect(Object* object, basic_sVector<int> const& offset) { basicSparkly(object, offset, 10, 5); }

void applySuperSparklyEffect(NewSpriteObject* sprite) {
    if (sprite != nullptr) {
        basicSparkly(sprite, negatedCenter(sprite), 10, 5);
    }
}

void applyBoundSparklyEffect(Object* object) { boundSparkly(object, 10, 5); }

void applyBoundSparklyEffect(NewSpriteObject* sprite) { boundSparkly(sprite, 10, 5); }

}  // namespace visual_effects
}  // namespace dslib
