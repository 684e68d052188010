#include "dslib/resource/RdtPltSpriteResourceLoader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "dslib/resource/PltResourceData.h"
#include "dslib/resource/RdtPltResourceLoader.h"
#include "dslib/resource/RdtResourceFactory.h"
#include "dslib/resource/SpriteFrameCodec.h"
#include "dslib/resource/SpriteResourceData.h"
#include "sdk/os.h"

namespace dslib {

namespace codec = sprite_codec;
using Frame = SpriteResourceData::Frame;

namespace {

constexpr uint32_t kIndexFrameHead = 8;
constexpr uint32_t kMaxUnpacked = 0xFFFFFF;  // the block head's 24-bit size

uint32_t get16(const uint8_t* p) { return p[0] | (p[1] << 8); }

// Bytes of one stored row of w indices, and of one texture row w texels wide.
uint32_t storedRowBytes(uint32_t w, uint32_t bits)
{
    return bits == 2 ? (w + 3) / 4 : bits == 4 ? (w + 1) / 2 : w;
}

uint32_t textureRowBytes(uint32_t w, uint32_t bits)
{
    return bits == 2 || bits == 4 ? w * bits / 8 : w;
}

// Unpacks frame block `blockOffset` into index rows at the texture's stride, shared through the cache
// under the block's key. A block that does not fit, or rows beyond its data, leave the frame without
// pixels: it is not drawn.
void readIndexFrame(File& file, RdtResourceFactory& factory, uint32_t blockOffset, uint32_t bits, Frame& frame)
{
    std::vector<uint8_t> block, unpacked;
    uint32_t at = 0;
    if (!codec::readBlock(file, blockOffset, block, at) ||
        !codec::unpackBlock(block.data(), static_cast<uint32_t>(block.size()), kMaxUnpacked, unpacked) ||
        unpacked.size() < kIndexFrameHead) {
        return;
    }
    const uint32_t w = get16(&unpacked[0]), h = get16(&unpacked[2]);
    const int32_t x = static_cast<int16_t>(get16(&unpacked[4])), y = static_cast<int16_t>(get16(&unpacked[6]));
    const uint32_t textureWidth = codec::textureSide(w);
    const uint32_t row = storedRowBytes(w, bits), stride = textureRowBytes(textureWidth, bits);
    if (unpacked.size() - kIndexFrameHead < uint64_t(row) * h) {
        OSi_Printf("RdtPltSpriteResourceLoader: frame at %u is shorter than its rows\n", at);
        return;
    }
    const uint32_t size = stride * h;  // below 2^31: h and the texture width are at most 2^16
    const uint32_t key = factory.getTexKeyOffset() + at;
    uint8_t* pixels = factory.getFromCache(key, size);
    if (pixels == nullptr) {
        if (factory.isCached(key)) {
            OSi_Printf("RdtPltSpriteResourceLoader: frame at %u is cached with another size\n", at);
            return;
        }
        pixels = new (std::nothrow) uint8_t[size != 0 ? size : 1]();
        if (pixels == nullptr) {
            return;
        }
        for (uint32_t r = 0; r < h; ++r) {
            std::memcpy(pixels + r * stride, &unpacked[kIndexFrameHead + r * row], row);
        }
        factory.addToCache(key, pixels, size);
    }
    frame.pixels = pixels;
    frame.textureKey = key;
    frame.offset.set(x * 4096, y * 4096, 0);
    frame.dataSize.set(int(textureWidth << 12), int(h << 12), 0);
    frame.size.set(int(w << 12), int(h << 12), 0);
}

}  // namespace

RdtPltSpriteResourceLoader::RdtPltSpriteResourceLoader(RdtResourceFactory* factory, const File* file, unsigned offset)
    : RdtResourceLoader(factory, file, offset, ResourceData::KIND_SPRITE)
{
}

RdtPltSpriteResourceLoader::~RdtPltSpriteResourceLoader()
{
    deleteData();
}

ResourceData* RdtPltSpriteResourceLoader::loadData() const
{
    codec::Record record;
    File* file = openSpriteRecord(record, "RdtPltSpriteResourceLoader");
    if (file == nullptr) {
        return nullptr;
    }
    RdtResourceFactory* factory = getFactory();
    std::unique_ptr<SpriteResourceData> data(new SpriteResourceData());
    std::vector<uint8_t> info, times;
    // Information, display times and the palette come first; without them the sprite has no frames.
    if (record.blocks.size() >= 3 && codec::readTableBlock(*file, record.blocks[0], info) && info.size() >= 8) {
        const uint32_t bits = get16(&info[6]);
        if (PltResourceData::formatOfBits(bits) == 0) {
            OSi_Printf("RdtPltSpriteResourceLoader: sprite at %u has %u index bits\n", getOffset(), bits);
        } else {
            codec::readTableBlock(*file, record.blocks[1], times);  // unreadable: every frame 0 long
            data->m_palette = ResourceRef<PltResourceData, 0>(new RdtPltResourceLoader(factory, file, record.blocks[2], bits));
            data->m_palette.getLoader()->load();
            data->m_factory = factory;
            // Frame i is the block at 3 + 2 i: a count beyond the table is cut to the frames that exist.
            const uint32_t count = std::min(get16(&info[0]), static_cast<uint32_t>(record.blocks.size() - 2) / 2);
            if (count != 0) {
                Frame* frames = new Frame[count];
                for (uint32_t i = 0; i < count; ++i) {
                    frames[i].flags = SpriteResourceData::FRAME_GEOMETRY;
                    frames[i].time = codec::displayTime(times, i);
                    readIndexFrame(*file, *factory, record.blocks[3 + 2 * i], bits, frames[i]);
                }
                data->m_frames = frames;
                data->m_frameCount = static_cast<uint16_t>(count);
            }
        }
    }
    file->close();
    return data.release();
}

}  // namespace dslib
