// A world object of the scene with fixed-point physics.
#pragma once

#include <cstdint>

namespace dslib {

// Least form: the class-wide option flags.
class GameObject {
public:
    // 0x01: new game objects are owned by their parent; 0x02: unload resources while inactive;
    // 0x04: unload resources while hidden. 0 at load.
    static uint8_t ms_flags;
};

}  // namespace dslib
