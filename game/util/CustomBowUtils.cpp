#include "game/util/CustomBowUtils.h"

#include "dslib/core/math/AngleTables.h"

namespace game {

namespace {

// The arctangent index of a / b for 0 <= a <= b (20.12): the slope in 1/128 steps selects the table
// entry. The same division as the vectors' normalisation, then 5 more bits off.
unsigned atanOfRatio(int a, int b)
{
    const int64_t slope = ((int64_t(a) * (int64_t(1) << 32)) / b) >> 20;
    return AtanIdxTable16[static_cast<size_t>(slope >> 5)];
}

}  // namespace

uint16_t CustomBowUtils::getAngleIdx(const dslib::basic_uVector<int>& from, const dslib::basic_uVector<int>& to)
{
    dslib::basic_uVector<int> d = to - from;
    // A zero vector stays zero and so reads as angle 0.
    d.normalize();
    const int nx = d.x;
    const int ny = d.y;
    unsigned angle = 0;
    if (ny > 0) {
        if (nx > 0) {
            angle = ny < nx ? atanOfRatio(ny, nx) : ny > nx ? 0x4000 - atanOfRatio(nx, ny) : 0x2000;
        } else if (nx == 0) {
            angle = 0x4000;
        } else {
            angle = ny > -nx ? 0x4000 + atanOfRatio(-nx, ny) : ny < -nx ? 0x8000 - atanOfRatio(ny, -nx) : 0x6000;
        }
    } else if (ny == 0) {
        angle = nx < 0 ? 0x8000 : 0;
    } else {
        if (nx > 0) {
            angle = nx < -ny ? 0xC000 + atanOfRatio(nx, -ny) : nx > -ny ? 65536 - atanOfRatio(-ny, nx) : 0xE000;
        } else if (nx == 0) {
            angle = 0xC000;
        } else {
            angle = -ny < -nx ? 0x8000 + atanOfRatio(-ny, -nx) : -ny > -nx ? 0xC000 - atanOfRatio(-nx, -ny) : 0xA000;
        }
    }
    return static_cast<uint16_t>(angle & 0xFFFF);
}

}  // namespace game
