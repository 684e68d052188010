// The sprite record reader and the frame decoder over any bytes: the record at offset 0, its
// information and display-time blocks, and every frame block it names, in each pixel format.
#include "fuzz_target.h"

#include <vector>

#include "dslib/core/file/RamFile.h"
#include "dslib/resource/SpriteFrameCodec.h"
#include "titlekit/sprite.h"

namespace codec = dslib::sprite_codec;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x7FFFFFFFu) return 0;
    dslib::RamFile file(data, static_cast<unsigned>(size));
    file.open("");
    codec::Record record;
    if (!codec::readRecord(file, 0, record)) return 0;
    std::vector<uint8_t> block;
    uint32_t at = 0;
    uint32_t format = 3;
    if (!record.blocks.empty() && codec::readBlock(file, record.blocks[0], block, at)) {
        std::vector<uint8_t> info;
        if (codec::unpackBlock(block.data(), static_cast<uint32_t>(block.size()), codec::kMaxTableBlock, info) &&
            info.size() >= 8) {
            format = info[6] | (info[7] << 8);
        }
    }
    for (size_t i = 2; i < record.blocks.size() && i < 34; ++i) {
        if (!codec::readBlock(file, record.blocks[i], block, at)) continue;
        for (uint32_t f : {format & 7, 1u, 6u}) {
            codec::FrameGeometry geometry = {};
            uint8_t* texture = codec::decodeFrame(block.data(), static_cast<uint32_t>(block.size()), f, geometry);
            delete[] texture;
        }
    }
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds() {
    std::vector<std::vector<uint8_t>> seeds;
    for (uint16_t format : {1, 2, 3, 4, 7}) {
        for (titlekit::BlockKind kind : {titlekit::BlockKind::Zlib, titlekit::BlockKind::Stored}) {
            titlekit::SpriteSpec spec;
            spec.format = format;
            spec.blocks = kind;
            for (uint32_t w : {5u, 12u}) {
                titlekit::SpriteFrameSpec frame;
                frame.image.width = w;
                frame.image.height = 3;
                for (uint32_t i = 0; i < w * 3 * 4; ++i) frame.image.rgba.push_back(static_cast<uint8_t>(i * 7));
                spec.frames.push_back(frame);
            }
            std::vector<uint8_t> record;
            if (titlekit::encodeSpriteRecord(spec, 0, {}, record)) seeds.push_back(record);
        }
    }
    return seeds;
}
