// The model transform's angle rule, shared with its tests.
#pragma once

#include <cstdint>

namespace dslib {

// Entry of the 4096-step sine table for a 20.12 angle in degrees: degrees x 4096 / 360 plus 1/32,
// rounded down, taken from a 64-bit product with floor(2^48 / 360) as the device forms it (so
// 90 degrees gives 1024 and -90 gives 3072).
inline unsigned modelSineIndex(int32_t degrees) {
    constexpr uint64_t kScale = (uint64_t(1) << 48) / 360;
    const uint64_t product = uint64_t(int64_t(degrees)) * kScale + (uint64_t(1) << 43);
    return unsigned(int64_t(product) >> 48) & 4095u;
}

}  // namespace dslib
