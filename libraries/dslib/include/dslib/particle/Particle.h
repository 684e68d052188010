// One particle of a particle system: a plain 96-byte record, copied and swapped as a whole. Every
// quantity is 20.12 fixed point; a new particle starts all zero and is filled by its source.
#pragma once

#include <cstdint>
#include <vector>

#include "dslib/core/math/Vector.h"

namespace dslib {
namespace particle {

enum : uint8_t {
    PARTICLE_FLIP_X = 0x01,
    PARTICLE_FLIP_Y = 0x02,
    PARTICLE_REVERSE = 0x04,
    PARTICLE_LOOP = 0x08,
    PARTICLE_KILL_AT_END = 0x10,
};

struct Particle {
    basic_uVector<int> position;
    basic_uVector<int> startPosition;  // where it was born; the sine-wave actions swing x around it
    basic_uVector<int> velocity;
    basic_uVector<int> rotation;  // turns about each axis: the low 12 bits index the sine table
    basic_uVector<int> angularVelocity;
    basic_uVector<int> size;
    basic_uVector<int> color;
    int32_t alpha = 0;
    int32_t age = 0;
    uint8_t frame = 0;  // 255: not started; the renderer reads it as signed
    uint8_t frameCountdown = 0;
    uint8_t spriteIndex = 0;
    uint8_t flags = 0;
};

using ParticleList = std::vector<Particle>;
using ParticleIterator = ParticleList::iterator;

}  // namespace particle
}  // namespace dslib
