#include "WindowScale.h"

#include <algorithm>

namespace runner {

PictureRect fitPicture(int areaWidth, int areaHeight, int displayWidth, int displayHeight) {
    PictureRect picture;
    if (areaWidth <= 0 || areaHeight <= 0 || displayWidth <= 0 || displayHeight <= 0) return picture;
    const int whole = std::min(areaWidth / displayWidth, areaHeight / displayHeight);
    if (whole >= 1) {
        picture.width = displayWidth * whole;
        picture.height = displayHeight * whole;
    } else if (static_cast<int64_t>(areaWidth) * displayHeight <= static_cast<int64_t>(areaHeight) * displayWidth) {
        picture.width = areaWidth;
        picture.height = std::max(1, static_cast<int>(static_cast<int64_t>(areaWidth) * displayHeight / displayWidth));
    } else {
        picture.height = areaHeight;
        picture.width = std::max(1, static_cast<int>(static_cast<int64_t>(areaHeight) * displayWidth / displayHeight));
    }
    picture.x = (areaWidth - picture.width) / 2;
    picture.y = (areaHeight - picture.height) / 2;
    return picture;
}

namespace {

int16_t toDisplay(int value, int start, int length, int display) {
    if (length <= 0 || display <= 0) return 0;
    const int64_t pixel = (static_cast<int64_t>(value) - start) * display / length;
    return static_cast<int16_t>(std::clamp<int64_t>(pixel, 0, std::min(display - 1, 32767)));
}

}  // namespace

void windowToDisplay(const PictureRect& picture, int displayWidth, int displayHeight, int x, int y, int16_t& outX,
                     int16_t& outY) {
    outX = toDisplay(x, picture.x, picture.width, displayWidth);
    outY = toDisplay(y, picture.y, picture.height, displayHeight);
}

}  // namespace runner
