// PNG reading and writing for sprite frames (8-bit RGBA through libpng's simplified interface).
#include <png.h>

#include <cstring>

#include "titlekit/sprite.h"

namespace titlekit {

bool readPng(const std::string& path, Image& out, std::string* error) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) {
        if (error) *error = path + ": " + img.message;
        return false;
    }
    img.format = PNG_FORMAT_RGBA;
    Image result;
    result.width = img.width;
    result.height = img.height;
    result.rgba.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, result.rgba.data(), 0, nullptr)) {
        if (error) *error = path + ": " + img.message;
        png_image_free(&img);
        return false;
    }
    out = std::move(result);
    return true;
}

bool writePng(const std::string& path, const Image& image, std::string* error) {
    if (image.width == 0 || image.height == 0 || image.rgba.size() != size_t(image.width) * image.height * 4) {
        if (error) *error = path + ": empty or inconsistent picture";
        return false;
    }
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = image.width;
    img.height = image.height;
    img.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&img, path.c_str(), 0, image.rgba.data(), 0, nullptr)) {
        if (error) *error = path + ": " + img.message;
        return false;
    }
    return true;
}

}  // namespace titlekit
