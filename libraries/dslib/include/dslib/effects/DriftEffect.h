// Carries its object from a start point, leaving it with a given velocity per frame, to an end point
// where it arrives at rest: a cubic Bezier curve whose last two control points are both the end
// point. Ends by its end frame, which puts the object on the end point (the target).
#pragma once

#include "dslib/effects/MoveEffect.h"

namespace dslib {

class DriftEffect : public MoveEffect {
public:
    DriftEffect(basic_uVector<int> const& start, basic_uVector<int> const& velocity, basic_uVector<int> const& end,
                unsigned startFrame, unsigned endFrame);

    void run() override;

    // The control point that makes a curve over frames leave p0 with the velocity: p0 + velocity x
    // frames / 3.
    static basic_uVector<int> calculateP1(basic_uVector<int> const& p0, basic_uVector<int> const& velocity,
                                          unsigned frames);

private:
    basic_uVector<int> m_p0;
    basic_uVector<int> m_p1;
    basic_uVector<int> m_p3;
};

} // namespace dslib
