/*
 * Moves an object along a cubic Bezier curve from a start point to an end point. It leaves the
 * start along a given velocity, with the first inner control point at start + velocity × frames /
 * 3. The end point also serves as the second inner control. Each run weighs the points by the
 * cubic weights of the progress t, worked out on the hardware divider.
 */
#include "dslib/effects/DriftEffect.h"

#include "dslib/effects/EffectMath.h"
#include "sdk/cp.h"

namespace dslib {

DriftEffect::DriftEffect(basic_uVector<int> const& start, basic_uVector<int> const& velocity,
                         basic_uVector<int> const& end, unsigned startFrame, unsigned endFrame)
    : MoveEffect(end, false, startFrame, endFrame), m_p0(start),
      m_p1(calculateP1(start, velocity, endFrame - startFrame)), m_p3(end) {}

basic_uVector<int> DriftEffect::calculateP1(basic_uVector<int> const& p0, basic_uVector<int> const& velocity,
                                            unsigned frames) {
    // The divider gives (frames << 12) / 3 as a 12-bit fraction: 30 frames give 10.0, raw 40960.
    CP_SetDiv64_32(static_cast<int64_t>(static_cast<int32_t>(frames << 12)) * 4096, 3 * 4096);
    return p0 + velocity * X<int, 12u>::fromRaw(static_cast<int>(CP_GetDivResult64()));
}

namespace {

// The weights use truncating products, unlike the rounded ones that apply them to the points.
int mulTrunc(int a, int b) {
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>((int64_t(a) * b) >> 12)));
}

} // namespace

void DriftEffect::run() {
    using Fx = X<int, 12u>;
    int const t = effect_math::progressOnDivider(m_counter, m_startFrame, m_endFrame);
    int const u = 4096 - t;
    // With t and u = 1 - t, u3 = u³, w1 = 3tu², w3 = 3t²u and t3 = t³. At t = 0.5 (2048) each
    // outer weight is 512 and each inner 1536, summing to 4096.
    int const t2 = mulTrunc(t, t);
    int const m = mulTrunc(u, u);
    int const h = mulTrunc(t, u);
    int const t3 = mulTrunc(t, t2);
    int const u3 = mulTrunc(m, u);
    int const w1 = 3 * mulTrunc(t, m);
    int const w3 = 3 * mulTrunc(t, h);
    placeObject(m_p0 * Fx::fromRaw(u3) + m_p1 * Fx::fromRaw(w1) + m_p3 * Fx::fromRaw(w3) + m_p3 * Fx::fromRaw(t3));
}

} // namespace dslib
