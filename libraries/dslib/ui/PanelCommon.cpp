/*
 * Holds the panel helpers' arithmetic on 20.12 fixed-point coordinates, where a whole pixel is the
 * value shifted right by 12. A box edge and a position are summed in unsigned arithmetic, so the
 * sum wraps instead of overflowing. The sum is cut to whole pixels before any comparison or
 * maximum.
 */
#include "PanelCommon.h"

#include <algorithm>
#include <cstdint>

namespace dslib {
namespace panel_common {

namespace {

// Example: 3 pixels give 12288. The shift is done on the unsigned value, so a negative input is
// shifted without signed overflow.
int fx(int pixels) { return static_cast<int>(static_cast<uint32_t>(pixels) << 12); }

// Whole pixels of a 20.12 sum, wrapping like the device.
int pixelsOf(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)) >> 12; }

}  // namespace

basic_sBox<int> childrenBox(Object::ChildList const& children) {
    int right = 0;
    int bottom = 0;
    for (Object const* child : children) {
        basic_sBox<int> const& box = child->getBoundingBox();
        basic_sVector<int> const& at = child->getPosition();
        // Example: a child at x = fx(5) with box maxX = fx(20) gives 25. With no children, right
        // and bottom stay 0 and the box is empty at the origin.
        right = std::max(right, pixelsOf(box.maxX, at.x));
        bottom = std::max(bottom, pixelsOf(box.maxY, at.y));
    }
    return basic_sBox<int>(0, 0, 0, fx(right), fx(bottom), 0);
}

bool childVisible(basic_sBox<int> const& panel, bool clip, Object const& child) {
    if ((child.getFlags() & Object::FLAG_VISIBLE) == 0) {
        return false;
    }
    if (!clip) {
        return true;
    }
    basic_sBox<int> const& box = child.getBoundingBox();
    basic_sVector<int> const& at = child.getPosition();
    // Compares in whole pixels. For a panel maxX of fx(100), a child edge at pixel 100 is inside
    // and one at pixel 101 is not.
    auto inside = [](int value, int lo, int hi) { return (lo >> 12) <= value && value <= (hi >> 12); };
    return inside(pixelsOf(box.minX, at.x), panel.minX, panel.maxX) &&
           inside(pixelsOf(box.minY, at.y), panel.minY, panel.maxY) &&
           inside(pixelsOf(box.minZ, at.z), panel.minZ, panel.maxZ) &&
           inside(pixelsOf(box.maxX, at.x), panel.minX, panel.maxX) &&
           inside(pixelsOf(box.maxY, at.y), panel.minY, panel.maxY) &&
           inside(pixelsOf(box.maxZ, at.z), panel.minZ, panel.maxZ);
}

basic_sBox<int> boxFromJson(Json::JsonValue const& box) {
    // Entries 0 to 3 are whole pixels, converted to fixed point here. The z range is always 0 to
    // 0.
    return basic_sBox<int>(fx(box[0u].asInt()), fx(box[1u].asInt()), 0, fx(box[2u].asInt()), fx(box[3u].asInt()), 0);
}

unsigned short colorFromJson(Json::JsonValue const& rgb) {
    // Example: [31, 40, 2] gives 31 | 31 << 5 | 2 << 10 = 3071. Red fills bits 0 to 4, green bits
    // 5 to 9 and blue bits 10 to 14.
    auto channel = [](int value) { return std::min(static_cast<unsigned>(value), 31u); };
    return static_cast<unsigned short>(channel(rgb[0u].asInt()) | channel(rgb[1u].asInt()) << 5 |
                                       channel(rgb[2u].asInt()) << 10);
}

}  // namespace panel_common
}  // namespace dslib
