// A move that lets its object wander smoothly around its start point: up to about 36 pixels across
// and 18 down, read every frame from two one-dimensional fractal noise signals.
#pragma once

#include "dslib/effects/MoveEffect.h"

namespace game {

// Value noise on the integer lattice in -1 .. 1, blended with a weight curve that swings twice
// within each cell (see the source).
double noise2d_gradient(double x, double y, int seed);

class MovePerlinNoiseEffect : public dslib::MoveEffect {
public:
    // The two last values are accepted and not read: the reach of the wander is fixed.
    MovePerlinNoiseEffect(bool startFromObject, unsigned startFrame, unsigned endFrame, unsigned short,
                          unsigned short);
    ~MovePerlinNoiseEffect() override;

    void run() override;
};

}  // namespace game
