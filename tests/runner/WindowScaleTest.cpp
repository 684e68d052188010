// Where the display's picture sits in the window, and which display pixel a mouse point is on.
#include "WindowScale.h"

#include <gtest/gtest.h>

namespace runner {
namespace {

void expectRect(const PictureRect& got, const PictureRect& want, const char* what) {
    EXPECT_EQ(got.x, want.x) << what;
    EXPECT_EQ(got.y, want.y) << what;
    EXPECT_EQ(got.width, want.width) << what;
    EXPECT_EQ(got.height, want.height) << what;
}

TEST(WindowScale, ThePictureIsTheLargestWholeMultipleThatFitsCentred) {
    struct Case {
        const char* what;
        int areaWidth, areaHeight;
        PictureRect want;
    };
    const Case cases[] = {
        {"the window as made at 2x", 640, 480, {0, 0, 640, 480}},
        {"at 1x", 320, 240, {0, 0, 320, 240}},
        {"at 3x", 960, 720, {0, 0, 960, 720}},
        {"resized a little larger: still 2x, centred", 700, 500, {30, 10, 640, 480}},
        {"resized wide: the height decides", 1600, 480, {480, 0, 640, 480}},
        {"resized tall: the width decides", 640, 1000, {0, 260, 640, 480}},
        {"smaller than the display: shrunk with its aspect kept", 160, 240, {0, 60, 160, 120}},
        {"shrunk by the height", 320, 120, {80, 0, 160, 120}},
        {"no area", 0, 480, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        expectRect(fitPicture(c.areaWidth, c.areaHeight, 320, 240), c.want, c.what);
    }
}

TEST(WindowScale, MousePointsMapBackToDisplayPixels) {
    struct Case {
        const char* what;
        PictureRect picture;
        int x, y;
        int16_t displayX, displayY;
    };
    const PictureRect twice{0, 0, 640, 480};
    const PictureRect centred{30, 10, 640, 480};
    const PictureRect shrunk{0, 60, 160, 120};
    const Case cases[] = {
        {"top left", twice, 0, 0, 0, 0},
        {"both window pixels of a display pixel", twice, 1, 1, 0, 0},
        {"the next display pixel", twice, 2, 3, 1, 1},
        {"the play button of the title menu", twice, 400, 250, 200, 125},
        {"bottom right", twice, 639, 479, 319, 239},
        {"past the window while dragging", twice, 700, -50, 319, 0},
        {"far outside", twice, -100000, 100000, 0, 239},
        {"on a centred picture", centred, 430, 260, 200, 125},
        {"on the bar beside it", centred, 5, 5, 0, 0},
        {"on a shrunk picture", shrunk, 100, 122, 200, 124},
        {"an empty picture", {0, 0, 0, 0}, 10, 10, 0, 0},
    };
    for (const Case& c : cases) {
        int16_t x = -1;
        int16_t y = -1;
        windowToDisplay(c.picture, 320, 240, c.x, c.y, x, y);
        EXPECT_EQ(x, c.displayX) << c.what;
        EXPECT_EQ(y, c.displayY) << c.what;
    }
}

}  // namespace
}  // namespace runner
