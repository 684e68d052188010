// A world object of the scene with fixed-point physics.
#pragma once

#include <cstdint>

#include "dslib/core/math/Vector.h"
#include "dslib/scene/ClassId.h"
#include "dslib/scene/Object.h"

namespace dslib {

// Least form: a scene object that keeps its last position and how far it moved in its last update;
// the physics, collision, the space-partition grid and the animation hooks are missing.
class GameObject : public Object {
public:
    GameObject() = default;
    ~GameObject() override = default;

    bool instanceOf(unsigned id) const override { return id == CLASS_GAME_OBJECT || Object::instanceOf(id); }
    // Notes the move since the previous update.
    void update() override;

    basic_sVector<int> const& getLastPosition() const { return m_lastPosition; }
    basic_sVector<int> const& getPositionDelta() const { return m_positionDelta; }

    // 0x01: new game objects are owned by their parent; 0x02: unload resources while inactive;
    // 0x04: unload resources while hidden. 0 at load.
    static uint8_t ms_flags;

protected:
    basic_sVector<int> m_lastPosition;
    basic_sVector<int> m_positionDelta;
};

}  // namespace dslib
