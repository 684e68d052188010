// Where the display's picture goes in the window, and where a point of the window lies on the
// display. Pure arithmetic, so that the window's scaling and its mouse can be tested without one.
#pragma once
#include <cstdint>

namespace runner {

struct PictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The picture as large as fits in the area, centred, with its aspect kept. An area that holds the
// whole display gets a whole multiple of it, so that every display pixel is the same number of
// window pixels wide (sharp, even pixels); a smaller one gets the display shrunk to fit.
PictureRect fitPicture(int areaWidth, int areaHeight, int displayWidth, int displayHeight);

// The display pixel under a point of the window: points outside the picture (on the bars beside it,
// or beyond the window while the stylus is dragged) go to the nearest edge pixel.
void windowToDisplay(const PictureRect& picture, int displayWidth, int displayHeight, int x, int y, int16_t& outX,
                     int16_t& outY);

}  // namespace runner
