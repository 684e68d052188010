// PNG reading and writing for sprite frames (8-bit RGBA through libpng's simplified interface). A
// picture is read as the platform reads it (PngPixels.cpp), opaque ones given an opaque alpha.
#include <png.h>

#include <algorithm>
#include <cstring>

#include "PngPixels.h"
#include "titlekit/files.h"
#include "titlekit/sprite.h"

namespace titlekit {

namespace {

// What is wrong with a PNG that libpng refused, in the user's words rather than the library's.
std::string pngDamage(const std::vector<uint8_t>& file, const char* libraryMessage) {
    // Empty input is reported before the signature check.
    if (file.empty()) return "an empty file, not a PNG picture";
    const size_t signature = std::min<size_t>(file.size(), 8);
    // png_sig_cmp compares only the bytes present, so a file that is a prefix of the signature
    // passes here and is reported as cut short below.
    if (png_sig_cmp(file.data(), 0, signature) != 0) return "not a PNG picture";
    // libpng's message for running out of input marks a truncated file.
    if (file.size() <= 8 || std::strcmp(libraryMessage, "read beyond end of data") == 0) {
        return "cut short: the file ends inside the picture (" + std::to_string(file.size()) + " bytes)";
    }
    return std::string("a damaged PNG picture: ") + libraryMessage;
}

}  // namespace

bool pngFitsItsFile(uint32_t width, uint32_t height, size_t fileSize) {
    // The fewest bytes a row can decode from: one filter byte plus one bit per pixel, rounded up
    // to whole bytes.
    const uint64_t leastRowBytes = 1 + (uint64_t(width) + 7) / 8;
    // 1032 is about the most bytes that deflate can expand one compressed byte into, so larger
    // claims are impossible; for example, 8000x8000 needs 8000 * 1001 bytes, and therefore a file
    // of at least 7760 bytes.
    return uint64_t(height) * leastRowBytes <= uint64_t(fileSize) * 1032;
}

bool readPng(const std::string& path, Image& out, std::string* error) {
    std::vector<uint8_t> file;
    std::string reason;
    if (!readFileBytes(path, file, reason)) {
        if (error) *error = "cannot read " + path + ": " + reason;
        return false;
    }
    png_image img;
    // The simplified interface needs a zeroed struct with its version set.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    // An empty file is caught before libpng sees it, and pngDamage still explains why it was
    // refused.
    if (file.empty() || !png_image_begin_read_from_memory(&img, file.data(), file.size())) {
        if (error) *error = path + ": " + pngDamage(file, img.message);
        return false;
    }
    // Checked from the header alone, before the pixels are read.
    if (!pngFitsItsFile(img.width, img.height, file.size())) {
        if (error) {
            *error = path + ": claims " + std::to_string(img.width) + "x" + std::to_string(img.height) +
                     " pixels, more than its " + std::to_string(file.size()) + " bytes can hold";
        }
        // Releases what png_image_begin_read_from_memory set up.
        png_image_free(&img);
        return false;
    }
    std::vector<uint8_t> pixels;
    if (!standin::readPngPixels(img, pixels)) {
        if (error) *error = path + ": " + pngDamage(file, img.message);
        return false;
    }
    Image result;
    result.width = img.width;
    result.height = img.height;
    // Without alpha, the buffer is taken as three bytes per pixel, and each pixel gets alpha 255.
    if ((img.format & PNG_FORMAT_FLAG_ALPHA) != 0) {
        result.rgba = std::move(pixels);
    } else {
        result.rgba.reserve(pixels.size() / 3 * 4);
        for (size_t i = 0; i < pixels.size(); i += 3) {
            result.rgba.insert(result.rgba.end(), {pixels[i], pixels[i + 1], pixels[i + 2], 255});
        }
    }
    // out changes only on success.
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
    // Matches Image::rgba, which holds four bytes per pixel in R, G, B, A order.
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    std::vector<uint8_t> bytes;
    // The first call, with no buffer, only reports the size needed; the second writes into a
    // buffer of that size. A size of 0 marks failure of either call, and img.message then says
    // why.
    if (png_image_write_to_memory(&img, nullptr, &size, 0, image.rgba.data(), 0, nullptr)) {
        bytes.resize(size);
        if (!png_image_write_to_memory(&img, bytes.data(), &size, 0, image.rgba.data(), 0, nullptr)) size = 0;
    }
    if (size == 0) {
        if (error) *error = path + ": " + img.message;
        return false;
    }
    // Trims the buffer to the size the second call reported.
    bytes.resize(size);
    std::string reason;
    if (writeFileAtomically(path, bytes, reason)) return true;
    if (error) *error = "cannot write " + path + ": " + reason;
    return false;
}

}  // namespace titlekit
