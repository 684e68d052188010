// Bitmap backgrounds (.ibit), shown as one texture: bytes 0-7 zero, then little-endian u32 texture
// width, texture height, image width, image height (the part of the texture shown), zeros up to
// byte 64, then the texture's pixels, 16 bits each (red bits 15-11, green 10-6, blue 5-1, alpha bit 0),
// rows from the bottom of the picture up.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "titlekit/sprite.h"

namespace titlekit {

constexpr uint32_t kIbitHeaderSize = 64;
// The largest side of a picture a bitmap background holds.
constexpr uint32_t kIbitMaxSide = 4096;

struct IbitInfo {
    uint32_t textureWidth = 0;
    uint32_t textureHeight = 0;
    uint32_t imageWidth = 0;
    uint32_t imageHeight = 0;
};

// The texture's sides are the picture's raised to powers of two; the texture outside the picture is
// transparent black. Alpha from 128 up sets the alpha bit.
bool writeIbit(const Image& image, std::vector<uint8_t>& out, std::string* error = nullptr);

// Reads the header and the shown part of the picture (top row first); every size is checked.
bool readIbit(const std::vector<uint8_t>& file, IbitInfo& info, Image& image, std::string* error = nullptr);

}  // namespace titlekit
