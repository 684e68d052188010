#include "dslib/particle/VisualEffects.h"

#include "dslib/gfx/NewSprite.h"
#include "dslib/scene/NewSpriteGameObject.h"
#include "dslib/scene/NewSpriteObject.h"

namespace dslib {
namespace visual_effects {

namespace {

// The offset that puts the sparkle box around the sprite's frame centre.
basic_sVector<int> negatedCenter(NewSpriteObject const* sprite) {
    BillboardNewSprite const* billboard = sprite->getSprite();
    return billboard != nullptr ? -billboard->m_center : basic_sVector<int>();
}

}  // namespace

// The particle system is not there yet: the presets attach nothing.
void basicSparkly(Object* object, basic_sVector<int> const& offset, int meanDelay, int delaySpread) {}

void boundSparkly(Object* object, int meanDelay, int delaySpread) {}

void applySparklyEffect(Object* object, basic_sVector<int> const& offset) { basicSparkly(object, offset, 60, 30); }

void applySparklyEffect(NewSpriteObject* sprite) {
    if (sprite != nullptr) {
        basicSparkly(sprite, negatedCenter(sprite), 60, 30);
    }
}

void applySuperSparklyEffect(Object* object, basic_sVector<int> const& offset) {
    basicSparkly(object, offset, 10, 5);
}

void applySuperSparklyEffect(NewSpriteObject* sprite) {
    if (sprite != nullptr) {
        basicSparkly(sprite, negatedCenter(sprite), 10, 5);
    }
}

void applySparklyEffect(NewSpriteGameObject* object) {
    if (object != nullptr) {
        basicSparkly(object, -object->getCenter(), 60, 30);
    }
}

void applySuperSparklyEffect(NewSpriteGameObject* object) {
    if (object != nullptr) {
        basicSparkly(object, -object->getCenter(), 10, 5);
    }
}

void applyBoundSparklyEffect(Object* object) { boundSparkly(object, 10, 5); }

void applyBoundSparklyEffect(NewSpriteObject* sprite) { boundSparkly(sprite, 10, 5); }

void applyBoundSparklyEffect(NewSpriteGameObject* object) { boundSparkly(object, 10, 5); }

}  // namespace visual_effects
}  // namespace dslib
