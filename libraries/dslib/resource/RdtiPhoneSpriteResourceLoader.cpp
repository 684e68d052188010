/*
 * Loads sprites from a resource table record. The record's information block gives the frame count
 * and format, and a display-time block follows it. Each frame's compressed block is shared through
 * the factory cache under the key texKeyOffset plus the block's data position. A clone is a second
 * loader on the same record that holds the source sprite's handle. Its loadData copies the
 * source's data and gives every readable frame its own uncompressed texture under a fresh cache
 * key. The texture can be recoloured by matching frame 0 of the source against frame 0 of a
 * palette sprite.
 */
#include "dslib/resource/RdtiPhoneSpriteResourceLoader.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/TextureVramManager.h"
#include "dslib/resource/ParamsResourceData.h"
#include "dslib/resource/RdtParamsResourceLoader.h"
#include "dslib/resource/RdtResourceFactory.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/resource/SpriteFrameCodec.h"
#include "sdk/os.h"

namespace dslib {

namespace codec = sprite_codec;
using Frame = SpriteResourceData::Frame;

namespace {

// Little-endian 16-bit read: bytes 0x34 0x12 give 0x1234.
uint32_t get16(const uint8_t* p) { return p[0] | (p[1] << 8); }

// Prints how many microseconds passed between its construction and the end of its scope.
class ScopeTimer {
public:
    explicit ScopeTimer(const char* name) : m_name(name), m_start(OS_GetTick()) {}
    ~ScopeTimer()
    {
        OSi_Printf("Scope '%s' took %llu usec.\n", m_name,
                   static_cast<unsigned long long>(OS_TicksToMicroSeconds(OS_GetTick() - m_start)));
    }
    ScopeTimer(const ScopeTimer&) = delete;
    ScopeTimer& operator=(const ScopeTimer&) = delete;

private:
    const char* m_name;
    OSTick m_start;
};

// The frame's compressed block: shared through the factory's cache under the block's key, or read
// and added there. A block that does not fit the file, or a key held by a block of another size,
// leaves the frame without pixels: it is not drawn.
void readFrameBlock(File& file, RdtResourceFactory& factory, uint32_t blockOffset, Frame& frame)
{
    uint32_t size = 0;
    uint32_t at = 0;
    if (!codec::readBlockHead(file, blockOffset, size, at)) {
        return;
    }
    // readBlockHead leaves the file at the block's data, so `at` is a file position and the key is
    // unique per block of this table.
    const uint32_t key = factory.getTexKeyOffset() + at;
    // Null both on a miss and when the key holds a block of another size; isCached tells the two
    // apart.
    uint8_t* bytes = factory.getFromCache(key, size);
    if (bytes == nullptr) {
        if (factory.isCached(key)) {
            OSi_Printf("Sprite: block at %u is cached with another size\n", at);
            return;
        }
        // At least one byte is allocated, so a zero-size block still gets a non-null pointer and
        // the frame counts as readable.
        bytes = new (std::nothrow) uint8_t[size != 0 ? size : 1];
        // The read relies on readBlockHead having left the file position at the block's data.
        if (bytes == nullptr || (size != 0 && file.readRaw(bytes, size) != size)) {
            delete[] bytes;
            return;
        }
        // The buffer is not freed here after it is added; the cache is the one place that keeps
        // it.
        factory.addToCache(key, bytes, size);
    }
    frame.pixels = bytes;
    frame.textureKey = key;
    frame.blockSize = size;
}

uint32_t textureBytes(const SpriteResourceData& data, const Frame& frame)
{
    // dataSize is in 20.12 fixed point; shifting by 12 gives whole texels, for example 0x20000 >>
    // 12 = 32.
    return TextureVramManager::calcTexSize(data.m_format, static_cast<uint32_t>(frame.dataSize.x >> 12),
                                           static_cast<uint32_t>(frame.dataSize.y >> 12));
}

// Frame 0's texture goes up at load so the sprite's first picture is ready when first drawn.
void uploadFirstFrame(SpriteResourceData& data)
{
    TextureVramManager* textures = theDSLib.m_pTextureVramManager;
    Frame* frame = data.frame(0);
    // No upload happens when the frame is damaged, there is no texture manager, or the key already
    // has a texture.
    if (textures == nullptr || frame == nullptr || frame->pixels == nullptr ||
        textures->textureLoadedGLES(frame->textureKey) != 0) {
        return;
    }
    // Decoded pixels are freed when this scope ends, after addGLES has taken them.
    std::unique_ptr<uint8_t[]> pixels(data.getDecompressedData(0));
    if (!pixels) {
        return;
    }
    textures->addGLES(frame->textureKey, pixels.get(), textureBytes(data, *frame), nullptr,
                      TextureVramManager::convertToNativeTextureFormat(data.m_format),
                      static_cast<uint32_t>(frame->dataSize.x >> 12), static_cast<uint32_t>(frame->dataSize.y >> 12),
                      false);
}

// The finished texture of frame i: decoded into `owned` when the frame is a compressed block, null
// when it cannot be had.
const uint8_t* frameTexture(SpriteResourceData& data, unsigned i, std::unique_ptr<uint8_t[]>& owned)
{
    const Frame* frame = data.frame(i);
    if (frame == nullptr || frame->pixels == nullptr) {
        return nullptr;
    }
    if ((frame->flags & SpriteResourceData::FRAME_COMPRESSED) == 0) {
        // An uncompressed frame's own buffer is returned, and `owned` stays empty.
        return frame->pixels;
    }
    owned.reset(data.getDecompressedData(i));
    return owned.get();
}

// How one pixel format keeps its colour and alpha apart.
struct PixelRule {
    uint32_t bytes;      // per pixel
    uint32_t alphaMask;  // alpha bits of a pixel
};

// Formats other than 1, 2 and 3 have no rule, so buildColourMap and recolour do nothing for them.
bool pixelRule(uint32_t format, PixelRule& rule)
{
    switch (format) {
    case 1: rule = {2, 0x0001u}; return true;
    case 2: rule = {2, 0x000Fu}; return true;
    case 3: rule = {4, 0xFF000000u}; return true;
    default: return false;
    }
}

uint32_t readPixel(const uint8_t* p, uint32_t bytes)
{
    // memcpy reads the pixel in native byte order without needing an aligned address.
    if (bytes == 2) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void writePixel(uint8_t* p, uint32_t bytes, uint32_t value)
{
    if (bytes == 2) {
        const uint16_t v = static_cast<uint16_t>(value);
        std::memcpy(p, &v, 2);
    } else {
        std::memcpy(p, &value, 4);
    }
}

using ColourMap = std::map<uint32_t, uint32_t>;
constexpr size_t kMaxColours = 4096;

// Source colour (alpha bits cleared) -> palette colour at the same position of frame 0; the first
// colour seen for a key wins.
void buildColourMap(SpriteResourceData& source, SpriteResourceData& palette, ColourMap& map)
{
    PixelRule rule;
    // Both sprites need a frame and the same format with a known rule; otherwise the map stays
    // empty and the clone keeps its colours.
    if (source.m_frameCount == 0 || palette.m_frameCount == 0 || source.m_format != palette.m_format ||
        !pixelRule(source.m_format, rule)) {
        return;
    }
    std::unique_ptr<uint8_t[]> ownedSource, ownedPalette;
    const uint8_t* from = frameTexture(source, 0, ownedSource);
    const uint8_t* to = frameTexture(palette, 0, ownedPalette);
    if (from == nullptr || to == nullptr) {
        return;
    }
    // Only the bytes both textures have are compared, so a smaller palette only maps the leading
    // part of the source.
    const uint32_t bytes = std::min(textureBytes(source, source.m_frames[0]), textureBytes(palette, palette.m_frames[0]));
    // Adding stops once the map holds more than kMaxColours entries, which bounds its size on
    // large textures.
    for (uint32_t at = 0; at + rule.bytes <= bytes && map.size() <= kMaxColours; at += rule.bytes) {
        const uint32_t pixel = readPixel(from + at, rule.bytes);
        // Pixels whose alpha bits are all clear are transparent and take no part in the map.
        if ((pixel & rule.alphaMask) == 0) {
            continue;
        }
        // emplace keeps an existing key, so the first position a colour is seen at decides its
        // palette colour.
        map.emplace(pixel & ~rule.alphaMask, readPixel(to + at, rule.bytes) & ~rule.alphaMask);
    }
}

void recolour(uint8_t* texture, uint32_t size, uint32_t format, const ColourMap& map)
{
    PixelRule rule;
    if (!pixelRule(format, rule)) {
        return;
    }
    // A trailing part smaller than one pixel is left untouched.
    for (uint32_t at = 0; at + rule.bytes <= size; at += rule.bytes) {
        const uint32_t pixel = readPixel(texture + at, rule.bytes);
        if ((pixel & rule.alphaMask) == 0) {
            continue;
        }
        auto it = map.find(pixel & ~rule.alphaMask);
        if (it != map.end()) {
            // The pixel's own alpha bits are kept. In format 1, pixel 0x1235 is looked up as
            // 0x1234, and if that maps to 0x5678 it becomes 0x5679.
            writePixel(texture + at, rule.bytes, it->second | (pixel & rule.alphaMask));
        }
    }
}

// A key for a new texture of the factory: above the frame's key and past every block position of the
// table file, so a record loaded later never finds the new texture under its own block's key.
uint32_t freeTextureKey(const RdtResourceFactory& factory, uint32_t frameKey)
{
    const Ref<File>& file = factory.getFile();
    const uint32_t pastFile = factory.getTexKeyOffset() + (file ? file->getLength() : 0u);
    // Example: texKeyOffset 1000 and file length 500 give pastFile 1500. Frame key 1200 then
    // starts the search at 1500, and frame key 1700 starts it at 1701.
    uint32_t key = frameKey + 1 > pastFile ? frameKey + 1 : pastFile;
    // Key 0 and keys already in the cache are skipped, one step at a time.
    while (key == 0 || factory.isCached(key)) {
        ++key;
    }
    return key;
}

}  // namespace

RdtiPhoneSpriteResourceLoader::RdtiPhoneSpriteResourceLoader(RdtResourceFactory* factory, const File* file,
                                                             unsigned offset)
    : RdtResourceLoader(factory, file, offset, ResourceData::KIND_SPRITE)
{
}

RdtiPhoneSpriteResourceLoader::~RdtiPhoneSpriteResourceLoader()
{
    deleteData();
}

ResourceData* RdtiPhoneSpriteResourceLoader::loadData() const
{
    // A loader that holds a sprite to clone builds a copy of it; any other loader reads its
    // record.
    return m_spriteToClone ? loadPaletteClone() : loadRecord();
}

SpriteResourceData* RdtiPhoneSpriteResourceLoader::loadRecord() const
{
    codec::Record record;
    File* file = openSpriteRecord(record, "RdtiPhoneSpriteResourceLoader");
    if (file == nullptr) {
        return nullptr;
    }
    RdtResourceFactory* factory = getFactory();
    std::unique_ptr<SpriteResourceData> data(new SpriteResourceData());
    data->m_name = getName();
    std::vector<uint8_t> info;
    // A record without blocks yields a sprite with no frames, not a failure.
    if (!record.blocks.empty()) {
        // Information and display times come first; without both the sprite has no frames.
        if (record.blocks.size() < 2 || !codec::readTableBlock(*file, record.blocks[0], info) || info.size() < 8) {
            OSi_Printf("RdtiPhoneSpriteResourceLoader: sprite at %u has no readable information block\n",
                       getOffset());
            reportDamaged("the sprite has no readable information block");
            info.clear();
        }
    }
    if (!info.empty()) {
        // The information block holds the frame count at byte 0 and the format at byte 6.
        uint32_t count = get16(&info[0]);
        // Blocks 0 and 1 are the information and display times; the frame blocks follow them. The
        // size is at least 2 here, because a shorter table clears `info`.
        const uint32_t blocks = static_cast<uint32_t>(record.blocks.size()) - 2;
        // A frame count beyond the block table is cut to the frames whose blocks exist.
        if (count > blocks) {
            OSi_Printf("RdtiPhoneSpriteResourceLoader: sprite at %u counts %u frames but has %u\n", getOffset(),
                       count, blocks);
            reportDamaged("the sprite counts more frames than it has");
            count = blocks;
        }
        // Without a readable display-time block every frame shows for 0 frames.
        std::vector<uint8_t> times;
        codec::readTableBlock(*file, record.blocks[1], times);
        data->m_factory = factory;
        data->m_format = get16(&info[6]);
        if (count != 0) {
            // Every frame starts compressed, with its pixels pointing at the shared cached block.
            // A frame whose block fails keeps null pixels.
            Frame* frames = new Frame[count];
            bool unreadableFrame = false;
            for (uint32_t i = 0; i < count; ++i) {
                frames[i].flags = SpriteResourceData::FRAME_COMPRESSED;
                frames[i].time = codec::displayTime(times, i);
                readFrameBlock(*file, *factory, record.blocks[2 + i], frames[i]);
                unreadableFrame = unreadableFrame || frames[i].pixels == nullptr;
            }
            if (unreadableFrame) {
                reportDamaged("a frame's block does not fit the resource table");
                reportTableDamaged("a frame block of the sprite");
            }
            data->m_frames = frames;
            // count comes from a 16-bit field, so the cast cannot truncate.
            data->m_frameCount = static_cast<uint16_t>(count);
        }
        // Loads made inside a ScopedSkipAutoUpload, as clones do, leave frame 0 unuploaded.
        if (ScopedSkipAutoUpload::ms_skipLevel == 0) {
            uploadFirstFrame(*data);
        }
    }
    // Only a record with exactly one sub-record gets parameters; any other count leaves m_params
    // empty.
    if (record.subRecords.size() == 1) {
        // The parameter loader gets no factory and this loader's file and sub-record offset, and
        // it is loaded at once while the file is still open.
        data->m_params = ResourceRef<ParamsResourceData, 0>(new RdtParamsResourceLoader(nullptr, file, record.subRecords[0]));
        data->m_params.getLoader()->load();
        if (data->m_params.getData() == nullptr) {
            reportDamaged("the sprite's parameter record does not read");
            reportTableDamaged("the parameter record of the sprite");
        }
    }
    // The file is closed only after the frame blocks and the parameter record have been read.
    file->close();
    return data.release();
}

SpriteResourceData* RdtiPhoneSpriteResourceLoader::loadPaletteClone() const
{
    // While this lives, a source record loaded here skips the first-frame upload, since its frames
    // are copied anyway.
    ScopedSkipAutoUpload noUploads;
    ScopeTimer whole("cloneData including source load");
    const ResourceRef<SpriteResourceData, 1> source(m_spriteToClone);
    SpriteResourceData* sourceData = source.getData();
    // A source that yields no data leaves the clone without data.
    if (sourceData == nullptr) {
        return nullptr;
    }
    ScopeTimer afterLoad("cloneData after source sprite load");
    std::unique_ptr<SpriteResourceData> copy(static_cast<SpriteResourceData*>(sourceData->clone()));
    // Without a factory there is no cache for new textures, so the copy keeps the source's frames
    // as they are.
    RdtResourceFactory* factory = copy->m_factory;
    if (factory == nullptr) {
        return copy.release();
    }
    ColourMap map;
    // Without a palette the map stays empty and each frame is only copied into its own texture.
    if (m_paletteToApply) {
        const ResourceRef<SpriteResourceData, 1> palette(m_paletteToApply);
        if (SpriteResourceData* paletteData = palette.getData()) {
            buildColourMap(*copy, *paletteData, map);
        }
    }
    ScopeTimer transform("copyWithPaletteTransform");
    for (unsigned i = 0; i < copy->m_frameCount; ++i) {
        Frame& frame = copy->m_frames[i];
        std::unique_ptr<uint8_t[]> decoded;
        const uint8_t* texture = frameTexture(*copy, i, decoded);
        if (texture == nullptr) {
            continue;  // a damaged frame stays as it is: not drawn
        }
        // The new buffer has the frame's full texture size. It is allocated with at least one
        // byte, and the decoded texture is copied into it.
        const uint32_t size = textureBytes(*copy, frame);
        uint8_t* pixels = new uint8_t[size != 0 ? size : 1];
        std::memcpy(pixels, texture, size);
        if (!map.empty()) {
            recolour(pixels, size, copy->m_format, map);
        }
        // The key is past every block key of the table, so later record loads cannot collide with
        // this texture.
        const uint32_t key = freeTextureKey(*factory, frame.textureKey);
        factory->addToCache(key, pixels, size);
        // The copy took a reference on the source block when it was made; the frame now holds its own.
        factory->removeFromCache(frame.textureKey, 0);
        frame.textureKey = key;
        frame.pixels = pixels;
        // Clearing FRAME_COMPRESSED makes the frame use `pixels` directly. blockSize 0 marks that
        // the frame no longer refers to a block.
        frame.flags = static_cast<uint16_t>(frame.flags & ~SpriteResourceData::FRAME_COMPRESSED);
        frame.blockSize = 0;
    }
    return copy.release();
}

ResourceRef<SpriteResourceData, 0> RdtiPhoneSpriteResourceLoader::cloneNonSafe(
    const ResourceRef<SpriteResourceData, 0>& sprite)
{
    // Only sprites whose loader is of this class can be cloned; any other sprite gives an empty
    // handle.
    auto* source = dynamic_cast<RdtiPhoneSpriteResourceLoader*>(sprite.getLoader());
    if (source == nullptr) {
        return ResourceRef<SpriteResourceData, 0>();
    }
    // The new loader reads from the same factory, file and offset. Its loadData still takes the
    // clone path, because it holds the source sprite.
    auto* loader = new RdtiPhoneSpriteResourceLoader(source->getFactory(), source->getFile(), source->getOffset());
    ResourceRef<SpriteResourceData, 0> handle(loader);
    loader->setSpriteToClone(sprite);
    return handle;
}

ResourceRef<SpriteResourceData, 0> RdtiPhoneSpriteResourceLoader::clone(const ResourceRef<SpriteResourceData, 0>& sprite)
{
    ResourceRef<SpriteResourceData, 0> handle = cloneNonSafe(sprite);
    // An empty handle is replaced by the manager's broken placeholder, when there is a manager.
    if (!handle && theDSLib.m_pResourceManager != nullptr) {
        handle = theDSLib.m_pResourceManager->getBroken();
    }
    return handle;
}

ResourceRef<SpriteResourceData, 0> RdtiPhoneSpriteResourceLoader::cloneWithPalette(
    const ResourceRef<SpriteResourceData, 0>& sprite, const ResourceRef<SpriteResourceData, 0>& palette)
{
    ResourceRef<SpriteResourceData, 0> handle = cloneNonSafe(sprite);
    // The static_cast holds because a non-empty handle from cloneNonSafe always wraps the loader
    // it just made. An empty palette leaves a plain clone.
    if (handle && palette) {
        static_cast<RdtiPhoneSpriteResourceLoader*>(handle.getLoader())->setPaletteToApply(palette);
    }
    if (!handle && theDSLib.m_pResourceManager != nullptr) {
        handle = theDSLib.m_pResourceManager->getBroken();
    }
    return handle;
}

void RdtiPhoneSpriteResourceLoader::setSpriteToClone(const ResourceRef<SpriteResourceData, 0>& sprite)
{
    // A loader is never given its own handle, which would make loadData load its own data as the
    // source.
    if (sprite.getLoader() != this) {
        m_spriteToClone = sprite;
    }
}

void RdtiPhoneSpriteResourceLoader::setPaletteToApply(const ResourceRef<SpriteResourceData, 0>& palette)
{
    if (palette.getLoader() != this) {
        m_paletteToApply = palette;
    }
}

}  // namespace dslib
