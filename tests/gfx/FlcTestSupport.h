// Animations for the FLC tests, written by titlekit: small indexed pictures with a palette whose
// colours are told apart at 5 bits a channel.
#pragma once

#include "titlekit/flc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace flc_test {

using Bytes = std::vector<uint8_t>;
using Picture = std::vector<uint8_t>;

// Colour i: red 8 x (i % 32), green 8 x (i / 32 % 32), blue 255 - 8 x (i % 32).
inline titlekit::Rgb colourOf(unsigned i)
{
    return titlekit::Rgb{uint8_t(8 * (i % 32)), uint8_t(8 * (i / 32 % 32)), uint8_t(255 - 8 * (i % 32))};
}

inline std::vector<titlekit::Rgb> palette()
{
    std::vector<titlekit::Rgb> colours;
    for (unsigned i = 0; i < 256; ++i) colours.push_back(colourOf(i));
    return colours;
}

// A picture that differs from frame to frame in runs, single pixels, gaps within a line, a lone
// pixel at the far right and whole untouched lines.
inline Picture pattern(uint16_t width, uint16_t height, unsigned frame)
{
    Picture picture(size_t(width) * height);
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            uint8_t v = uint8_t((x / 8 + y) % 7 + 1);
            if (frame > 0 && y % 3 == frame % 3 && x % 24 < 16) v = uint8_t(v + frame * 11 + (x / 12 ? (x * 5 + y) % 3 : 0));
            if (frame > 0 && y == frame * 2 % height && x == width - 1u) v = uint8_t(200 + frame);
            picture[size_t(y) * width + x] = v;
        }
    }
    return picture;
}

// An animation of `frames` pattern pictures, each shown for its delay.
inline Bytes animation(uint16_t width, uint16_t height, const std::vector<uint16_t>& delays, bool fli = false)
{
    std::vector<Picture> pictures;
    for (unsigned i = 0; i < delays.size(); ++i) pictures.push_back(pattern(width, height, i));
    titlekit::FlcAnimation flc;
    std::string error;
    EXPECT_TRUE(titlekit::flcFromPictures(width, height, palette(), pictures, delays, fli, flc, &error)) << error;
    return titlekit::writeFlc(flc);
}

}  // namespace flc_test
