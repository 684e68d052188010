/*
 * Loads a PNG file into an 8-bit RGB or RGBA pixel buffer for the platform's texture, refusing
 * images with a zero side or a side above kMaxSide. On any failure the constructor logs the reason
 * and returns before setting any member.
 */
#include "Graphics2D.h"

#include "Kelm/DebugMPI.h"
#include "PngPixels.h"

#include <png.h>

#include <cstring>

namespace {

// Larger images are refused: the platform's art is screen-sized, and the limit keeps a damaged
// header from asking for gigabytes.
constexpr png_uint_32 kMaxSide = 8192;

}  // namespace

CTexturePNG::CTexturePNG(const Glib::ustring& path, bool premultiply, bool keepPixels, bool flipRows) {
    png_image image;
    // libpng's simplified API expects a zeroed png_image with its version set before the first
    // read.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    Carvossa::Kelm::CDebugMPI debug(0);
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        debug.DebugOut(2, "[platform] CTexturePNG: cannot read %s: %s\n", path.c_str(), image.message);
        png_image_free(&image);
        return;
    }
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
        debug.DebugOut(2, "[platform] CTexturePNG: %s has an unsupported size %ux%u\n", path.c_str(), image.width,
                       image.height);
        png_image_free(&image);
        return;
    }
    std::vector<uint8_t> pixels;
    // readPngPixels frees the image itself, so this failure path does not call png_image_free
    // again.
    if (!standin::readPngPixels(image, pixels)) {
        debug.DebugOut(2, "[platform] CTexturePNG: cannot decode %s: %s\n", path.c_str(), image.message);
        return;
    }
    // Read after decoding, because readPngPixels rewrites image.format to RGB or RGBA.
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    m_format = alpha ? kFormatRGBA : kFormatRGB;
    m_width = image.width;
    m_height = image.height;
    m_pixels = std::move(pixels);
}

CTexturePNG::~CTexturePNG() = default;
