// What the map controller and its control methods share: the scrolled layer's position through the
// background manager, and the clamping and scaling of a move.
#pragma once

#include <cstdint>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/math/FixedPoint.h"
#include "dslib/core/math/Vector.h"
#include "dslib/gfx/BGManager.h"
#include "libraries/dslib/gfx/FixedMath.h"

namespace dslib {
namespace map_layer {

// Without a background manager there is no layer: it stands at the origin and does not move.
inline basic_sVector<int> position(unsigned int layer)
{
    BGManager const* manager = theDSLib.m_pBGManager;
    return manager != nullptr ? manager->getPosition(layer) : basic_sVector<int>();
}

inline void scrollTo(unsigned int layer, basic_sVector<int> const& at)
{
    if (BGManager* manager = theDSLib.m_pBGManager) manager->scrollToPosition(layer, at);
}

// The factor that scales a vector of length L to length s: (s x 2^32 / L) >> 20, truncating
// division then an arithmetic shift. L is not 0.
inline int32_t lengthRatio(int32_t s, uint64_t length)
{
    int64_t const q = (int64_t(s) * (int64_t(1) << 32)) / int64_t(length);
    return gfx_fx::wrap32(q >> 20);
}

inline basic_uVector<int> scaled(basic_uVector<int> const& v, int32_t factor)
{
    return v * X<int, 12u>::fromRaw(factor);
}

// A move cleared of small x and y steps and cut to the cap: a move shorter than cap + 1 whole pixels
// stays as it is; a longer one is scaled to cap pixels. The cap's 20.12 form wraps at 32 bits as the
// device's shift does.
inline void clampMove(basic_uVector<int>& move, int32_t deadZone, uint32_t cap)
{
    auto dead = [deadZone](int32_t c) { return (c < 0 ? -int64_t(c) : int64_t(c)) < deadZone; };
    if (dead(move.x)) move.x = 0;
    if (dead(move.y)) move.y = 0;
    uint64_t const length = gfx_fx::length64(move.x, move.y, move.z);
    if (uint64_t(cap) >= (length >> 12)) return;
    move = scaled(move, lengthRatio(int32_t(uint32_t(cap) << 12), length));
}

}  // namespace map_layer
}  // namespace dslib
