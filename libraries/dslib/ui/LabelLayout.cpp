/*
 * Implements the shared horizontal placement: it picks the overlay's alignment bits for a code and
 * returns the text's x in whole pixels, taken from the parent's box for the codes that need it.
 */
#include "LabelLayout.h"

#include <cstdint>

namespace dslib {
namespace label_layout {

void setAlignment(FontOverlay& overlay, uint8_t mask, uint8_t bits) {
    // Every call marks the overlay stale, even when the bits do not change.
    overlay.m_flags = static_cast<uint8_t>((overlay.m_flags & ~mask) | bits | FontOverlay::FLAG_STALE);
}

int horizontal(FontOverlay* overlay, unsigned code, Object const* parent) {
    uint8_t const LEFT = 0;
    uint8_t const CENTER = FontOverlay::FLAG_HALIGN_CENTER;
    uint8_t const RIGHT = FontOverlay::FLAG_HALIGN_RIGHT;
    auto align = [overlay](uint8_t bits) {
        if (overlay != nullptr) {
            setAlignment(*overlay, FontOverlay::FLAG_HALIGN_MASK, bits);
        }
    };
    switch (code) {
    // These codes place the text inside its own area and need no parent or box.
    case 0:
    case 5:
        align(LEFT);
        return 0;
    case 1:
        align(RIGHT);
        return 0;
    case 2:
        align(CENTER);
        return 0;
    default:
        break;
    }
    if (parent == nullptr || code > 7) {
        return 0;
    }
    basic_sBox<int> const& box = parent->getBoundingBox();
    int const left = px(box.minX);
    int const right = px(box.maxX);
    // 64-bit sums, wrapped back: owners write the area width directly.
    int64_t const area = overlay != nullptr ? overlay->m_areaWidth : 0;
    // For example, a parent spanning 10 to 110 pixels with an area 40 wide gives −32 for code 3,
    // 112 for code 4, 70 for code 6 and 40 for code 7.
    switch (code) {
    case 3:
        align(RIGHT);
        return static_cast<int>(left - area - 2);
    case 4:
        align(LEFT);
        return right + 2;
    case 6:
        align(RIGHT);
        return static_cast<int>(right - area);
    default:  // 7; the shift rounds towards minus infinity
        align(CENTER);
        return static_cast<int>(left + ((right - left - area) >> 1));
    }
}

}  // namespace label_layout
}  // namespace dslib
