// Whole-pixel tests of 20.12 points and boxes, as the minigame pages make them: each value is cut to
// whole pixels (shifted right by 12) and the box edges count as inside.
#pragma once

#include "dslib/core/math/Box.h"
#include "dslib/core/math/Vector.h"

namespace game {

inline bool isWithinBoxPixels(dslib::basic_sBox<int> const& box, dslib::basic_Vector<int> const& pos)
{
    int const x = pos.x >> 12;
    int const y = pos.y >> 12;
    int const z = pos.z >> 12;
    return x >= (box.minX >> 12) && x <= (box.maxX >> 12) && y >= (box.minY >> 12) && y <= (box.maxY >> 12) &&
           z >= (box.minZ >> 12) && z <= (box.maxZ >> 12);
}

// Whether the boxes share at least one whole pixel on x and y (sprite boxes are flat in z).
inline bool doBoxesOverlapPixels(dslib::basic_sBox<int> const& a, dslib::basic_sBox<int> const& b)
{
    return (a.minX >> 12) <= (b.maxX >> 12) && (b.minX >> 12) <= (a.maxX >> 12) && (a.minY >> 12) <= (b.maxY >> 12) &&
           (b.minY >> 12) <= (a.maxY >> 12);
}

}  // namespace game
