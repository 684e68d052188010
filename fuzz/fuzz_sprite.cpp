// Sprite records over any bytes: the record reader and the frame decoder on their own, then the
// loaders (the resource table's sprites, their palette copies, and the older palette-indexed records)
// loading the record at offset 0, decoding every frame and letting go of every block they took.
#include "fuzz_target.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "dslib/core/file/RamFile.h"
#include "dslib/resource/RdtPltSpriteResourceLoader.h"
#include "dslib/resource/RdtResourceFactory.h"
#include "dslib/resource/RdtiPhoneSpriteResourceLoader.h"
#include "dslib/resource/SpriteFrameCodec.h"
#include "dslib/resource/SpriteResourceData.h"
#include "engine_setup.h"
#include "titlekit/rdt.h"
#include "titlekit/sprite.h"

namespace codec = dslib::sprite_codec;

namespace {

using SpriteRef = dslib::ResourceRef<dslib::SpriteResourceData, 0>;
using LoadedSprite = dslib::ResourceRef<dslib::SpriteResourceData, 1>;

void decodeCodec(dslib::RamFile& file) {
    codec::Record record;
    if (!codec::readRecord(file, 0, record)) return;
    std::vector<uint8_t> block;
    uint32_t at = 0;
    uint32_t format = 3;
    std::vector<uint8_t> info;
    if (!record.blocks.empty() && codec::readTableBlock(file, record.blocks[0], info) && info.size() >= 8) {
        format = info[6] | (info[7] << 8);
    }
    for (size_t i = 2; i < record.blocks.size() && i < 34; ++i) {
        if (!codec::readBlock(file, record.blocks[i], block, at)) continue;
        for (uint32_t f : {format & 7, 1u, 6u}) {
            codec::FrameGeometry geometry = {};
            uint8_t* texture = codec::decodeFrame(block.data(), static_cast<uint32_t>(block.size()), f, geometry);
            delete[] texture;
        }
    }
}

// Loads through the loader, decodes every frame as the renderer would, and reads the geometry.
void useSprite(const SpriteRef& handle) {
    LoadedSprite loaded(handle);
    dslib::SpriteResourceData* data = loaded.getData();
    if (data == nullptr) return;
    for (unsigned i = 0; i < data->getFrameCount() && i < 32; ++i) {
        delete[] data->getDecompressedData(i);
        (void)data->getSize(i);
    }
    (void)data->getTotalSize();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x7FFFFFFFu) return 0;
    prepareEngineOnce();
    dslib::RamFile file(data, static_cast<unsigned>(size));
    file.open("");
    decodeCodec(file);

    // One factory for the whole run: its cache must be empty again after every input, or a loader
    // kept or dropped a reference too many.
    static dslib::RdtResourceFactory factory("/fuzz.rdt");
    {
        const SpriteRef sprite(new dslib::RdtiPhoneSpriteResourceLoader(&factory, &file, 0));
        useSprite(sprite);
        {
            LoadedSprite source(sprite);
            const SpriteRef copy = dslib::RdtiPhoneSpriteResourceLoader::cloneNonSafe(sprite);
            static_cast<dslib::RdtiPhoneSpriteResourceLoader*>(copy.getLoader())->setPaletteToApply(sprite);
            useSprite(copy);
        }
        useSprite(SpriteRef(new dslib::RdtPltSpriteResourceLoader(&factory, &file, 0)));
    }
    if (!factory.getCache().empty()) std::abort();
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
            spec.frames.push_back(spec.frames[0]);  // shares the first frame's block
            const std::vector<uint8_t> params =
                format == 3 ? titlekit::encodeParamRecord("seed", {titlekit::RdtParam::point("center", 1, 2)})
                            : std::vector<uint8_t>();
            std::vector<uint8_t> record;
            if (titlekit::encodeSpriteRecord(spec, 0, params, record)) seeds.push_back(record);
        }
    }
    for (uint16_t bits : {2, 4, 8}) {
        titlekit::IndexedSpriteSpec spec;
        spec.frameCount = 2;
        spec.bits = bits;
        spec.palette.assign(1 + (2u << bits), 0x33);
        for (uint16_t w : {5, 9}) {
            titlekit::IndexedSpriteFrame frame;
            frame.width = w;
            frame.height = 3;
            frame.rows.assign(3u * w, 0x21);
            spec.frames.push_back(frame);
        }
        std::vector<uint8_t> record;
        if (titlekit::encodeIndexedSpriteRecord(spec, 0, record)) seeds.push_back(record);
    }
    return seeds;
}
