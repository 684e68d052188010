// Directions for the bows' decorations as 16-bit angle indices.
#pragma once

#include "dslib/core/math/Vector.h"

#include <cstdint>

namespace game {

class CustomBowUtils {
public:
    CustomBowUtils() = delete;

    // The angle (65536 steps per turn, 0 along +x, 0x4000 along +y) of the direction from `from` to
    // `to`, z included in the length. Two equal points give 0.
    static uint16_t getAngleIdx(const dslib::basic_uVector<int>& from, const dslib::basic_uVector<int>& to);
};

}  // namespace game
