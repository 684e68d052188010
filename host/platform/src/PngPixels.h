// A PNG's pixels as the platform shows them (PngPixels.cpp). Self-contained (libpng alone), so that
// titlekit reads every picture as the platform's texture does.
#pragma once
#include <png.h>

#include <cstdint>
#include <vector>

namespace standin {

// The pixels of a picture whose header png_image_begin_read_* has read: RGBA when it has an alpha
// channel or a transparency chunk, else RGB; image.format says which. Frees the image. False with the
// library's reason in image.message.
bool readPngPixels(png_image& image, std::vector<uint8_t>& pixels);

}  // namespace standin
