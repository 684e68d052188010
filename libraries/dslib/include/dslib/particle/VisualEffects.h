// The engine's sparkle presets: a self-running glitter effect attached under a scene object, either
// inside the object's own box and moving with it (basicSparkly) or placed in its absolute box at each
// sparkle's birth (boundSparkly). Each call adds one more effect, owned by the object from then on.
// A null object makes every call do nothing.
#pragma once

#include "dslib/core/math/Vector.h"

namespace dslib {

class NewSpriteObject;
class Object;

namespace visual_effects {

// The sprite resources 0, 1 and 2 of every preset's renderer.
extern const char* g_pParticleAsset0;
extern const char* g_pParticleAsset1;
extern const char* g_pParticleAsset2;

// Sparkles at random points of the object's box moved by `offset`, after random delays of up to
// meanDelay + delaySpread updates.
void basicSparkly(Object* object, basic_sVector<int> const& offset, int meanDelay, int delaySpread);
void boundSparkly(Object* object, int meanDelay, int delaySpread);

void applySparklyEffect(Object* object, basic_sVector<int> const& offset);
// Around the sprite's frame centre: the offset is the negated pivot of its billboard.
void applySparklyEffect(NewSpriteObject* sprite);
void applySuperSparklyEffect(Object* object, basic_sVector<int> const& offset);
void applySuperSparklyEffect(NewSpriteObject* sprite);
void applyBoundSparklyEffect(Object* object);
void applyBoundSparklyEffect(NewSpriteObject* sprite);

}  // namespace visual_effects
}  // namespace dslib
