// Pulls its object towards a target on a damped spring and finishes itself, on the target, once the
// motion has died down to the minimum velocity. Ended by its end frame or a stop event instead, it
// leaves the object where its last run put it.
#pragma once

#include "dslib/core/math/Vector.h"
#include "dslib/effects/EffectObject.h"

namespace dslib {

class SpringEffect : public EffectObject {
public:
    // relative: target is an offset from where the object stands when the effect starts. Stiffness
    // and damping are 20.12 factors.
    SpringEffect(basic_uVector<int> target, bool relative, int stiffness, int damping, unsigned startFrame,
                 unsigned endFrame);

    void init() override;
    void run() override;

    void setMinVelocity(int velocity) { m_minVelocity = velocity; }

private:
    basic_uVector<int> m_target;
    basic_uVector<int> m_velocity;
    int m_minVelocity = 0;
    int m_stiffness;
    int m_damping;
    bool m_relative;
    // The constructor's target, kept so that init, which runs twice as an effect starts, makes the
    // target absolute from it each time rather than adding the object's position twice.
    basic_uVector<int> m_offset;
};

} // namespace dslib
