#include "Png.h"

#include <png.h>

#include <cstring>

namespace e2e {

bool readPng(const std::string& file, Image& image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, file.c_str())) return false;
    png.format = PNG_FORMAT_RGB;
    image.width = png.width;
    image.height = png.height;
    image.rgb.assign(PNG_IMAGE_SIZE(png), 0);
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    return true;
}

size_t countOtherThan(const Image& image, uint8_t r, uint8_t g, uint8_t b) {
    size_t count = 0;
    for (size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
        count += image.rgb[i] != r || image.rgb[i + 1] != g || image.rgb[i + 2] != b;
    }
    return count;
}

}  // namespace e2e
