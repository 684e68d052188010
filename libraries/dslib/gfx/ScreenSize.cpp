#include "dslib/gfx/ScreenSize.h"

namespace dslib {

// Constant initialisers: other globals computed at static initialisation may read these.
int LCD_WIDTH = 256;
int LCD_HEIGHT = 192;
int LCD_WIDTH_HALF = 256 / 2;
int LCD_HEIGHT_HALF = 192 / 2;
int LCD_WIDTH_TILES = 256 / 8;
int LCD_HEIGHT_TILES = 192 / 8;
int TOP_LCD_WIDTH = 256;
int TOP_LCD_HEIGHT = 192;
int BOTTOM_LCD_WIDTH = 256;
int BOTTOM_LCD_HEIGHT = 192;

}  // namespace dslib
