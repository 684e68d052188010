// A hanging cloth, rope or ribbon: point masses joined by distance constraints. Each update gives
// every point the same acceleration, moves the points by position Verlet integration and relaxes
// the constraints a fixed number of times, holding one point at the object's position. The points
// come from a straight line, a two-row strip or a model text; each constraint is drawn as a 2D line,
// x and y read as screen pixels.
//
// Coordinates are 20.12 and wrap at 32 bits like all engine arithmetic: a point that falls for ever
// wraps round, but differences, and so the constraints, stay exact.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "dslib/core/math/FixedPoint.h"
#include "dslib/core/math/Vector.h"
#include "dslib/scene/Object.h"

namespace dslib {

class ClothSim : public Object {
public:
    struct ClothVertex {
        basic_uVector<int> position;
        basic_uVector<int> previousPosition;
        basic_uVector<int> acceleration;
    };

    struct Constraint {
        int32_t vertexA;
        int32_t vertexB;
        int32_t restLength;
    };

    // Nothing reads the kind a cloth is initialised as.
    enum ClothType { CLOTH_LINE, CLOTH_RIBBON, CLOTH_MODEL };

    // Where a face's missing vertex is measured from (such a pair is not joined).
    static const basic_uVector<int> ms_defaultPosVector;

    ClothSim(unsigned int iterations, basic_uVector<int> const& gravity);
    ~ClothSim() override;

    void update() override;
    void render() override;
    virtual void satisfyConstraints();

    void initialize(ClothType type);
    // Replace the cloth by count + 1 points from start to end (the last two both at end), joined in
    // a chain. A count of 1 is the single segment from start to end; 0 leaves the cloth empty.
    void createLine(basic_sVector<int> const& start, basic_sVector<int> const& end, unsigned int count,
                    X<int, 12u> restLength);
    // Replace the cloth by a strip two points wide (the width along world x) from start to end,
    // braced with diagonals; the counts behave as in createLine.
    void createRibbon(basic_sVector<int> const& start, basic_sVector<int> const& end, unsigned int count,
                      X<int, 12u> restLength);
    // Appends the points and edges of the model text name + ".obj"; a missing model adds nothing.
    void loadModel(std::string const& name);
    // Appends the points and edges of a model text (up to its first NUL or its end).
    void loadModelText(char const* begin, char const* end);
    // Moves every point, current and previous alike, by position minus the object's position.
    void initToPosition(basic_sVector<int> const& position);

    bool hasConstraint(int a, int b) const;
    void accumulateForces();
    void verlet();
    void drawLine(int a, int b);

    std::vector<ClothVertex> vertices;
    std::list<Constraint> constraints;
    basic_uVector<int> gravity;
    uint32_t iterations;
    // Outside the vertex range nothing is held.
    int32_t pinnedVertex = 0;

private:
    void clearAll();
    void appendVertex(basic_uVector<int> const& position, basic_uVector<int> const& acceleration);
    // Appends the constraint unless the pair is already joined or either index is not a vertex.
    void join(int64_t a, int64_t b, int32_t restLength);
    // The per-axis step of count segments from start to end (count above 1).
    static basic_uVector<int> stepOf(basic_sVector<int> const& start, basic_sVector<int> const& end, unsigned int count);
};

}  // namespace dslib
