// The engine's screen size in pixels. 256 by 192 (the handheld's screen) until the platform layer's
// view set-up replaces them with the display's size.
#pragma once

namespace dslib {

extern int LCD_WIDTH;
extern int LCD_HEIGHT;
extern int LCD_WIDTH_HALF;
extern int LCD_HEIGHT_HALF;
extern int LCD_WIDTH_TILES;   // 8-pixel tiles
extern int LCD_HEIGHT_TILES;
// Each of the two screens of the two-screen layout; the display's size does not change them.
extern int TOP_LCD_WIDTH;
extern int TOP_LCD_HEIGHT;
extern int BOTTOM_LCD_WIDTH;
extern int BOTTOM_LCD_HEIGHT;

}  // namespace dslib
