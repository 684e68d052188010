// The older sprite scene object: it owns one sprite-set sprite and forwards its animation, drawing
// and looks to it.
#pragma once

#include <string>

#include "dslib/scene/Object.h"

namespace dslib {

class Sprite;

// Least form: a scene object owning its sprite (none from the constructor here); building the
// sprite from a sprite set and forwarding update, drawing, colour, opacity, scale, rotation and
// boxes to it are missing.
class SpriteObject : public Object {
public:
    SpriteObject() = default;
    ~SpriteObject() override;

    bool instanceOf(unsigned id) const override;
    std::string toString() const override;

    // Null when the object has no sprite.
    Sprite* getSprite() const { return m_pSprite; }

protected:
    Sprite* m_pSprite = nullptr;
};

} // namespace dslib
