// Bezier points and paths of cubic sections.
#pragma once

#include "dslib/core/math/Vector.h"

#include <map>

namespace dslib {

struct BezierPoint {
    int x;
    int y;
};

// A path of cubic Bezier sections through an array of points: section i uses points 3i to 3i + 3, so
// n sections take 3n + 1 points. The parameter t runs from 0 (start of the path) to 4096 (its end)
// over all sections. A path of fewer than four points has no sections and is empty: every point of
// it is (0, 0, 0).
class Bezier4Path {
public:
    // The points are not copied and must outlive the path.
    Bezier4Path(const BezierPoint* points, unsigned count);
    virtual ~Bezier4Path() = default;

    int getNumSections() const;
    virtual basic_sVector<int> operator()(int t) const;

protected:
    const BezierPoint* m_points;
    unsigned m_count;
    int m_numSections;
    int m_invNumSections;  // 1 / sections in 20.12; 0 for an empty path
};

// A Bezier path that remembers every point it computed, keyed by the parameter.
class CachedBezier4Path : public Bezier4Path {
public:
    CachedBezier4Path(const BezierPoint* points, unsigned count);

    basic_sVector<int> operator()(int t) const override;
    void clearCache();

private:
    mutable std::map<int, basic_sVector<int>> m_cache;
};

}  // namespace dslib
