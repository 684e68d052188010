// Jitters its object around the rest position: out to a random offset at up to the speed per frame,
// a frame's pause, back to rest, a pause, again. The amplitude of the offsets changes linearly from
// the from amplitude at the start frame to the to amplitude at the end frame; an axis whose amplitude
// is not above 0 stays still. Removing the shake at any moment puts the object back at rest.
#pragma once

#include <cstdint>

#include "dslib/core/math/Vector.h"
#include "dslib/effects/EffectObject.h"

namespace dslib {

class ShakeEffect : public EffectObject {
public:
    ShakeEffect(unsigned startFrame, unsigned endFrame, basic_uVector<int> const& fromAmplitude,
                basic_uVector<int> const& toAmplitude, int speed);

    void init() override;
    void deinit() override;
    void run() override;

private:
    // A 64-bit linear congruential generator; a draw gives the high word of the new value.
    uint32_t draw();
    void drawGoal();

    uint64_t m_randomValue = 0;
    uint64_t m_randomMultiplier = 0;
    uint64_t m_randomIncrement = 0;
    basic_uVector<int> m_offset;
    basic_uVector<int> m_goal;
    int m_speed;
    basic_uVector<int> m_fromAmplitude;
    basic_uVector<int> m_toAmplitude;
};

} // namespace dslib
