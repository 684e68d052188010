#include "dslib/camera/CameraFilters.h"

#include "dslib/core/math/AngleTables.h"

#include <cstdint>

namespace dslib {

namespace {

constexpr int kFullTurn = 360 * 4096;
// 65536/360 in 32.32 fixed point, truncated: degrees to 16-bit angle units.
constexpr uint64_t kDegreesTo16Bit = 781874935307u;

int mul(int a, int b) { return X<int, 12u>::mulRound(a, b); }

}  // namespace

int JitterSuppressionCameraFilter::applyFilter(basic_uVector<int>& position, basic_uVector<int>& target,
                                               basic_uVector<int>&) {
    if ((position - lastPosition).getLen() <= threshold.raw && (target - lastTarget).getLen() <= threshold.raw) {
        position = lastPosition;
        target = lastTarget;
        return 1;
    }
    lastPosition = position;
    lastTarget = target;
    return 1;
}

int LaggedPOVCameraFilter::applyFilter(basic_uVector<int>&, basic_uVector<int>& target, basic_uVector<int>&) {
    if (!started) {
        laggedTarget = target;
        started = true;
        return 1;
    }
    const basic_uVector<int> diff = target - laggedTarget;
    laggedTarget += diff * factor;
    target = laggedTarget;
    if (!autoRemove) return 1;
    // Scaled in 64 bits: in 32 a lag of 128.0 or more would wrap and drop the filter while far off.
    const int64_t lag = int64_t(diff.getLen()) << 12;
    return removeDistance.raw < lag ? 1 : 0;
}

int OrbitCameraFilter::applyFilter(basic_uVector<int>& position, basic_uVector<int>& target, basic_uVector<int>&) {
    const basic_uVector<int> rel = position - target;
    angle = static_cast<int>(static_cast<uint32_t>(angle) + static_cast<uint32_t>(speed));
    if (angle > kFullTurn) angle -= kFullTurn;
    // The angle rounded to 1/65536 of a turn, then cut to the table's 1/4096 steps. The product
    // wraps unsigned: the bits kept are the exact product's for any angle.
    const uint64_t turn = static_cast<uint64_t>(int64_t(angle)) * kDegreesTo16Bit + (uint64_t(1) << 43);
    const auto& sinCos = SinCosTable16[static_cast<size_t>((turn >> 48) & 0xFFF)];
    const int s = sinCos[0];
    const int c = sinCos[1];
    // Products in 64 bits, so orbits wider than 128.0 do not wrap.
    position.x = target.x + mul(s, rel.z) + mul(c, rel.x);
    position.z = target.z + mul(c, rel.z) - mul(s, rel.x);
    return 1;
}

int OrbitDistantCameraFilter::applyFilter(basic_uVector<int>& position, basic_uVector<int>& target,
                                          basic_uVector<int>& up) {
    OrbitCameraFilter::applyFilter(position, target, up);
    scale += X<int, 12u>::fromRaw(growth);
    position.x = mul(position.x, scale.raw);
    position.z = mul(position.z, scale.raw);
    return 1;
}

int RollCameraFilter::applyFilter(basic_uVector<int>& position, basic_uVector<int>&, basic_uVector<int>& up) {
    const basic_uVector<int> d = position - lastPosition;
    const basic_uVector<int> v = d * velocityFactor;
    if (state != 0) up += v;
    if (state == 2) up += (d - lastVelocity) * accelerationFactor;
    // A zero up stays zero here; the manager's safety pass after the filters makes it (0, 1.0, 0).
    up.normalize();
    lastVelocity = v;
    lastPosition = position;
    if (state < 2) ++state;
    return 1;
}

void SpringCameraFilter::adjustVector(basic_uVector<int>& value, basic_uVector<int>& lastInput,
                                      basic_uVector<int>& current, basic_uVector<int>& velocity) {
    if (state == 0) {
        lastInput = value;
        current = value;
        return;
    }
    const basic_uVector<int> e = value - current;
    const basic_uVector<int> g = state == 2 ? (value - lastInput) - velocity : basic_uVector<int>();
    lastInput = value;
    const basic_uVector<int> next = current + velocity + e * stiffness + g * damping;
    value = next;
    velocity = next - current;
    current = next;
}

int SpringCameraFilter::applyFilter(basic_uVector<int>& position, basic_uVector<int>& target, basic_uVector<int>&) {
    adjustVector(position, lastPositionInput, springPosition, positionVelocity);
    adjustVector(target, lastTargetInput, springTarget, targetVelocity);
    if (state < 2) ++state;
    return 1;
}

}  // namespace dslib
