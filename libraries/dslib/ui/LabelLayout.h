// Text placement the two label kinds (NewLabel and the sprite-set Label) share: the horizontal
// alignment codes, which place the text inside its area or beside the parent's box.
#pragma once

#include <cstdint>

#include "dslib/scene/Object.h"
#include "dslib/text/FontOverlay.h"

namespace dslib {
namespace label_layout {

// Writes the overlay's alignment bits of the mask and marks its layout stale.
void setAlignment(FontOverlay& overlay, uint8_t mask, uint8_t bits);

// The text's x in whole pixels for a horizontal code, with the overlay's horizontal alignment set
// to match: 0 and 5 left, 1 right, 2 centre in the area (x 0); with a parent, 3 right with the area
// ending 2 pixels left of the parent's box, 4 left starting 2 pixels right of it, 6 right ending on
// its right edge, 7 centred on it. Without a parent codes 3, 4, 6 and 7, and codes above 7, change
// nothing. A label without an overlay (its font is missing) only gets the x.
int horizontal(FontOverlay* overlay, unsigned code, Object const* parent);

// Whole pixels of a 20.12 box edge.
inline int px(int v) { return v >> 12; }
inline int fx(int pixels) { return static_cast<int>(static_cast<uint32_t>(pixels) << 12); }

}  // namespace label_layout
}  // namespace dslib
