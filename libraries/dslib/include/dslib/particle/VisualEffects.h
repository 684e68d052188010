// The engine's sparkle presets: a self-running glitter effect attached under a scene object, either
// inside the object's own box and moving with it (basicSparkly) or placed in its absolute box at each
// sparkle's birth (boundSparkly). A null object makes every call do nothing.
#pragma once

#include "dslib/core/math/Vector.h"

namespace dslib {

class NewSpriteGameObject;
class NewSpriteObject;
class Object;

namespace visual_effects {

void basicSparkly(Object* object, basic_sVector<int> const& offset, int meanDelay, int delaySpread);
void boundSparkly(Object* object, int meanDelay, int delaySpread);

void applySparklyEffect(Object* object, basic_sVector<int> const& offset);
// Around the sprite's frame centre: the offset is the negated pivot of its billboard.
void applySparklyEffect(NewSpriteObject* sprite);
// Around the object's pivot: the offset is its negated centre.
void applySparklyEffect(NewSpriteGameObject* object);
void applySuperSparklyEffect(Object* object, basic_sVector<int> const& offset);
void applySuperSparklyEffect(NewSpriteObject* sprite);
void applySuperSparklyEffect(NewSpriteGameObject* object);
void applyBoundSparklyEffect(Object* object);
void applyBoundSparklyEffect(NewSpriteObject* sprite);
void applyBoundSparklyEffect(NewSpriteGameObject* object);

}  // namespace visual_effects
}  // namespace dslib
