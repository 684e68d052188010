// Reading the host's screenshots back.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

struct Image {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<uint8_t> rgb;  // rows top first
};

// False when the file is missing or not a PNG.
bool readPng(const std::string& file, Image& image);

// How many pixels differ from the colour.
size_t countOtherThan(const Image& image, uint8_t r, uint8_t g, uint8_t b);

}  // namespace e2e
