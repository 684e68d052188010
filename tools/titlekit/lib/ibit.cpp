#include "titlekit/ibit.h"

namespace titlekit {

namespace {

void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}
uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint32_t powerOfTwo(uint32_t n) {
    uint32_t p = 1;
    while (p < n) p <<= 1;
    return p;
}
uint8_t expand5(unsigned c) { return uint8_t((c << 3) | (c >> 2)); }

}  // namespace

bool writeIbit(const Image& image, std::vector<uint8_t>& out, std::string* error) {
    if (image.width == 0 || image.height == 0 || image.width > kIbitMaxSide || image.height > kIbitMaxSide ||
        image.rgba.size() != size_t(image.width) * image.height * 4) {
        if (error) {
            *error = "a " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                     " picture; a bitmap background needs one of 1 to " + std::to_string(kIbitMaxSide) +
                     " pixels a side";
        }
        return false;
    }
    const uint32_t tw = powerOfTwo(image.width), th = powerOfTwo(image.height);
    out.assign(kIbitHeaderSize + size_t(tw) * th * 2, 0);
    put32(out, 8, tw);
    put32(out, 12, th);
    put32(out, 16, image.width);
    put32(out, 20, image.height);
    for (uint32_t row = 0; row < image.height; ++row) {
        // The first stored row is the picture's bottom row.
        const uint8_t* src = &image.rgba[size_t(image.height - 1 - row) * image.width * 4];
        uint8_t* dst = &out[kIbitHeaderSize + size_t(row) * tw * 2];
        for (uint32_t x = 0; x < image.width; ++x, src += 4) {
            const uint16_t v =
                uint16_t((src[0] >> 3) << 11 | (src[1] >> 3) << 6 | (src[2] >> 3) << 1 | (src[3] >= 128 ? 1 : 0));
            dst[2 * x] = uint8_t(v);
            dst[2 * x + 1] = uint8_t(v >> 8);
        }
    }
    return true;
}

bool readIbit(const std::vector<uint8_t>& file, IbitInfo& info, Image& image, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (file.size() < kIbitHeaderSize) return fail("shorter than the 64-byte header");
    info = IbitInfo{get32(&file[8]), get32(&file[12]), get32(&file[16]), get32(&file[20])};
    if (info.textureWidth == 0 || info.textureHeight == 0) return fail("a texture of no size");
    if (info.imageWidth > info.textureWidth || info.imageHeight > info.textureHeight)
        return fail("an image larger than its texture");
    if (kIbitHeaderSize + uint64_t(info.textureWidth) * info.textureHeight * 2 > file.size())
        return fail("pixels past the end of the file");
    image.width = info.imageWidth;
    image.height = info.imageHeight;
    image.rgba.assign(size_t(image.width) * image.height * 4, 0);
    for (uint32_t row = 0; row < image.height; ++row) {
        const uint8_t* src = &file[kIbitHeaderSize + size_t(row) * info.textureWidth * 2];
        uint8_t* dst = &image.rgba[size_t(image.height - 1 - row) * image.width * 4];
        for (uint32_t x = 0; x < image.width; ++x, dst += 4) {
            const unsigned v = unsigned(src[2 * x] | src[2 * x + 1] << 8);
            dst[0] = expand5((v >> 11) & 31u);
            dst[1] = expand5((v >> 6) & 31u);
            dst[2] = expand5((v >> 1) & 31u);
            dst[3] = (v & 1u) ? 255 : 0;
        }
    }
    return true;
}

}  // namespace titlekit
