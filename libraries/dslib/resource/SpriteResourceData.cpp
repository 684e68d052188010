/*
 * Keeps a sprite's frames, each with a pixel block that is either compressed and decoded on demand
 * or stored raw, together with a params resource, a palette and a texture format. A compressed
 * frame's offset, data size and drawn size are known only after decoding, so the size getters call
 * ensureGeometry, which decodes once, keeps the geometry and sets FRAME_GEOMETRY. Blocks can be
 * shared through a factory cache or a shared pixel owner. clone takes one more cache reference per
 * frame, and the destructor gives each one back, deleting the texture only for its last user.
 * getTotalSize counts each distinct block once.
 */
#include "dslib/resource/SpriteResourceData.h"

#include <set>
#include <string>

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/TextureVramManager.h"
#include "dslib/resource/ParamsResourceData.h"
#include "dslib/resource/PltResourceData.h"
#include "dslib/resource/RdtResourceFactory.h"
#include "dslib/resource/ResourceLoader.h"
#include "dslib/resource/SpriteFrameCodec.h"

namespace dslib {

int32_t ScopedSkipAutoUpload::ms_skipLevel = 0;

namespace {

// Static so that the getters can return a reference to it for an out-of-range frame index, and
// that reference stays valid after the call.
const basic_sVector<int> kZero;

// Copies the codec's three-int geometry arrays into the frame's vectors.
void setVector(basic_sVector<int>& v, const int32_t (&values)[3])
{
    v.set(values[0], values[1], values[2]);
}

}  // namespace

SpriteResourceData::SpriteResourceData() : ResourceData(KIND_SPRITE) {}

SpriteResourceData::~SpriteResourceData()
{
    // clone loads the params loader once for each copy, so each object releases its own load here.
    if (ResourceLoader* params = m_params.getLoader()) {
        params->unload();
    }
    TextureVramManager* textures = theDSLib.m_pTextureVramManager;
    if (m_factory != nullptr) {
        const auto& cache = m_factory->getCache();
        for (unsigned i = 0; i < m_frameCount; ++i) {
            // A damaged frame got no block and holds no reference.
            if (m_frames[i].pixels == nullptr) {
                continue;
            }
            const uint32_t key = m_frames[i].textureKey;
            // Frames of several sprites can share one block and its texture: only the last user's
            // release deletes the texture.
            auto it = cache.find(key);
            const bool lastUser = it == cache.end() || it->second.refCount <= 1;
            if (lastUser && textures != nullptr) {
                textures->removeGLES(key, true);
            }
            m_factory->removeFromCache(key, 0);
        }
    } else if (m_pixelOwner != nullptr && m_pixelOwner.use_count() == 1 && textures != nullptr) {
        for (unsigned i = 0; i < m_frameCount; ++i) {
            textures->removeGLES(m_frames[i].textureKey, true);
        }
    }
    delete[] m_frames;
}

ParamsResourceData* SpriteResourceData::params() const
{
    return m_params.getData();
}

// Returns a newly decoded texture that the caller must delete[]. It returns null for an
// out-of-range index, an uncompressed frame or a failed decode. In every case except the first
// two, the frame is marked FRAME_GEOMETRY.
uint8_t* SpriteResourceData::getDecompressedData(unsigned i)
{
    Frame* f = frame(i);
    if (f == nullptr || (f->flags & FRAME_COMPRESSED) == 0) {
        return nullptr;
    }
    sprite_codec::FrameGeometry geometry;
    uint8_t* texture = sprite_codec::decodeFrame(f->pixels, f->blockSize, m_format, geometry);
    if (texture != nullptr) {
        setVector(f->offset, geometry.offset);
        setVector(f->dataSize, geometry.dataSize);
        setVector(f->size, geometry.drawnSize);
    } else if (f->pixels != nullptr) {
        // The frame draws as nothing (a black board, a vanished button); the title is told which. A
        // frame without a block was named when the sprite was loaded.
        reportDamagedResource(m_name, "frame " + std::to_string(i) + " does not decode");
    }
    // A damaged frame keeps zero geometry and is not decoded again for it.
    f->flags |= FRAME_GEOMETRY;
    return texture;
}

void SpriteResourceData::ensureGeometry(unsigned i) const
{
    const Frame* f = frame(i);
    if (f == nullptr || (f->flags & FRAME_GEOMETRY) != 0) {
        return;
    }
    // Counts each decode done only to learn geometry. The decoded texture is thrown away at once,
    // and only the geometry stored on the frame is kept.
    ++ms_geometryDecodes;
    delete[] const_cast<SpriteResourceData*>(this)->getDecompressedData(i);
}

const basic_sVector<int>& SpriteResourceData::getSize(unsigned i) const
{
    ensureGeometry(i);
    // The geometry check runs before the bounds test, but frame(i) gives null for a bad index, so
    // nothing is decoded in that case.
    return i < m_frameCount ? m_frames[i].size : kZero;
}

const basic_sVector<int>& SpriteResourceData::getDataSize(unsigned i) const
{
    ensureGeometry(i);
    return i < m_frameCount ? m_frames[i].dataSize : kZero;
}

const basic_sVector<int>& SpriteResourceData::getDataOffset(unsigned i) const
{
    ensureGeometry(i);
    return i < m_frameCount ? m_frames[i].offset : kZero;
}

// Runs from offset to offset plus drawn size: offset (2,3) with size (10,4) gives the box
// (2,3)–(12,7). The second getter finds the geometry already set and does not decode again.
basic_sBox<int> SpriteResourceData::getFrameBox(unsigned i) const
{
    const basic_sVector<int>& offset = getDataOffset(i);
    return basic_sBox<int>(offset, offset + getSize(i));
}

// The copy shares each frame's pixel block, the factory and the pixel owner instead of duplicating
// pixels.
ResourceData* SpriteResourceData::clone() const
{
    SpriteResourceData* copy = new SpriteResourceData();
    copy->m_params = m_params;
    if (ResourceLoader* params = copy->m_params.getLoader()) {
        params->load();
    }
    copy->m_palette = m_palette;
    copy->m_factory = m_factory;
    copy->m_pixelOwner = m_pixelOwner;
    copy->m_format = m_format;
    copy->m_name = m_name;
    copy->m_frameCount = m_frameCount;
    if (m_frameCount != 0) {
        copy->m_frames = new Frame[m_frameCount];
        for (unsigned i = 0; i < m_frameCount; ++i) {
            copy->m_frames[i] = m_frames[i];
            // The copy releases each frame's block when it goes, so it holds a reference of its own.
            if (m_factory != nullptr && m_frames[i].pixels != nullptr) {
                m_factory->getFromCache(m_frames[i].textureKey);
            }
        }
    }
    return copy;
}

// Adds up the object, the frame array, the params and each distinct pixel block.
unsigned SpriteResourceData::getTotalSize() const
{
    unsigned total = static_cast<unsigned>(sizeof(*this) + sizeof(Frame) * m_frameCount);
    if (const ParamsResourceData* p = params()) {
        total += p->getTotalSize();
    }
    std::set<const uint8_t*> counted;
    for (unsigned i = 0; i < m_frameCount; ++i) {
        const Frame& f = m_frames[i];
        // The set makes sure a block shared by several frames is counted only once.
        if (f.pixels == nullptr || !counted.insert(f.pixels).second) {
            continue;
        }
        if ((f.flags & FRAME_COMPRESSED) != 0) {
            total += f.blockSize;
        } else {
            // dataSize is shifted right by 12 before the call, so 0x40000 becomes 64.
            total += TextureVramManager::calcTexSize(m_format, static_cast<uint32_t>(f.dataSize.x >> 12),
                                                     static_cast<uint32_t>(f.dataSize.y >> 12));
        }
    }
    return total;
}

}  // namespace dslib
