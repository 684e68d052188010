// Moves that swing their object on a sine around the start point; the target vector is the
// amplitude. The phase is a 16-bit angle (65536 = one turn) advanced by the speed every frame.
#pragma once

#include <cstdint>

#include "dslib/effects/MoveEffect.h"

namespace dslib {

class MoveSineEffect : public MoveEffect {
public:
    MoveSineEffect(basic_uVector<int> const& amplitude, bool startFromObject, unsigned startFrame, unsigned endFrame,
                   uint16_t speed, uint16_t phase);
    void run() override;

protected:
    // Advances the phase and gives start point + amplitude x sine on all three axes.
    basic_uVector<int> swing();

private:
    uint16_t m_speed;
    uint16_t m_phase;
};

// Only x swings; y and z stay as the object has them.
class MoveSineXEffect : public MoveSineEffect {
public:
    using MoveSineEffect::MoveSineEffect;
    void run() override;
};

// Only y swings; x and z stay as the object has them.
class MoveSineYEffect : public MoveSineEffect {
public:
    using MoveSineEffect::MoveSineEffect;
    void run() override;
};

} // namespace dslib
