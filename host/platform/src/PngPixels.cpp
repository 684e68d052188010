// The one decoding of a PNG that the platform's texture, titlekit's picture commands and a title
// build's check of a shipped picture all go through, so that none of them sees other colours.
#include "PngPixels.h"

namespace standin {

bool readPngPixels(png_image& image, std::vector<uint8_t>& pixels) {
    // Palette and grey pictures are expanded; an alpha channel (or a transparency chunk) keeps RGBA.
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // 16-bit art without colour-space chunks is reduced to 8 bits as it stands, not taken as linear
    // light and brightened on the way to sRGB.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    pixels.assign(PNG_IMAGE_SIZE(image), 0);
    const bool read = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    if (!read) pixels.clear();
    return read;
}

}  // namespace standin
