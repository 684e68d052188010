// Untextured lines, points and rectangles in screen pixels, queued into the draw batcher. No camera
// translation or other transform applies. Colours are 15-bit RGB (red in the low bits), alpha 5-bit.
#pragma once

#include "dslib/core/math/Vector.h"

#include <cstdint>

namespace dslib {

// The index list of one-pixel lines.
extern const uint16_t LINE_INDICES[2];

void drawLine(int x0, int y0, int x1, int y1, int depth, unsigned short colour, uint32_t alpha, uint32_t width);
// Alpha 0 draws the outline instead; depth -4096 takes the next camera render depth.
void drawSolidQuad(int x, int y, int w, int h, int depth, unsigned short colour, uint32_t alpha, uint32_t unused);
void drawWireFrameQuad(int x, int y, int w, int h, int depth, unsigned short colour);
void drawPoint(int x, int y, int depth, unsigned short colour, uint32_t alpha, uint32_t size);

// Empty on this platform.
void drawQuad(int, int, int, int, int, const unsigned short*);
void drawGradientQuad(int, int, int, int, int, unsigned short, unsigned short, uint32_t);
void drawSolidTriangle(const basic_uVector<int>&, const basic_uVector<int>&, const basic_uVector<int>&, int,
                       unsigned short, uint32_t, uint32_t);

}  // namespace dslib
