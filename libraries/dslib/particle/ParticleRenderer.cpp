/*
 * Draws particles as animated, textured quads. Each sprite resource added becomes an AnimInfo
 * record. That record holds each frame's texture rectangle within one shared texture, its offsets
 * from the sprite's centre and its duration, all taken from the resource and its "center" and
 * "bounds" parameters. Each update uploads any frame textures the texture cache lacks. It then
 * advances every particle's frame countdown and writes four vertices per drawn particle into the
 * renderer's vertex array and six indices into its record's list. Last, it allocates one command
 * entry per record. The vertex and quad counts return to zero at the end of each update, so every
 * update refills the buffers from the start.
 */
#include "dslib/particle/ParticleRenderer.h"

#include <algorithm>
#include <cstring>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/math/AngleTables.h"
#include "dslib/gfx/TextureVramManager.h"
#include "dslib/particle/ParticleActions.h"
#include "dslib/resource/Param.h"
#include "dslib/resource/ParamsResourceData.h"
#include "dslib/resource/SpriteResourceData.h"
#include "sdk/mtx.h"

namespace dslib {
namespace particle {

namespace {

using Vertex = CommandBufferGLES::Vertex;

// 1.0 in 20.12.
constexpr int32_t kOne = 4096;
constexpr int32_t kDefaultCell = 0x8000;  // 8 pixels
constexpr int16_t kWholeSprite = -1;
// Every command entry is drawn textured, vertex-coloured and alpha blended.
constexpr uint16_t kEntryFlags =
    CommandBufferGLES::FLAG_TEXTURED | CommandBufferGLES::FLAG_COLOURED | CommandBufferGLES::FLAG_BLEND_ALPHA;

// Keeps the low 32 bits; for example 2^32 + 5 gives 5.
int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Parameter values are little-endian 32-bit integers; a value too short for its index is absent.
bool readInts(const ParamsResourceData& params, const char* name, int32_t* out, unsigned count) {
    // The name is hashed over its strlen bytes, so no terminating zero is included.
    const Param* param = params.find(ParamsResourceData::hashName(name, static_cast<unsigned>(std::strlen(name))),
                                     kWholeSprite, kWholeSprite);
    // count values need count * 4 bytes, so "bounds" needs 16; bytes beyond that are ignored.
    if (param == nullptr || param->getValue() == nullptr || param->getSize() < count * 4) {
        return false;
    }
    const uint8_t* b = param->getValue();
    for (unsigned i = 0; i < count; ++i, b += 4) {
        // For example, the bytes 01 02 00 00 give 0x0201 = 513.
        out[i] =
            static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    }
    return true;
}

// A 20.12 channel as 5 bits.
uint8_t channel5(int32_t v) { return static_cast<uint8_t>(std::clamp(v >> 7, 0, 31)); }

// An empty whole gives 0 rather than a division by zero.
float ratio(int32_t part, uint32_t whole) {
    return whole == 0 ? 0.0f : static_cast<float>(part) / static_cast<float>(whole);
}

}  // namespace

// ---- AnimInfo ----

AnimSpriteRenderer::AnimInfo::AnimInfo(const ResourceRef<SpriteResourceData, 0>& handle) : resource(handle) {
    // An empty reference leaves the record with its defaults and no frames.
    if (!resource) {
        return;
    }
    // Each load here is matched by the unload in the destructor.
    load();
    SpriteResourceData* data = resource.getData();
    if (data == nullptr) {
        return;
    }
    int32_t centre[2] = {0, 0};
    const ParamsResourceData* params = data->params();
    // The centre is given in pixels and scaled to 20.12, so 8 becomes 32768; when absent it stays
    // 0.
    if (params != nullptr && readInts(*params, "center", centre, 2)) {
        centre[0] = wrap(int64_t(centre[0]) * kOne);
        centre[1] = wrap(int64_t(centre[1]) * kOne);
    }
    int32_t bounds[4];
    // The width is bounds[2] - bounds[0] in pixels, scaled to 20.12; bounds of 0, 0, 16, 16 give
    // 65536 by 65536.
    if (params != nullptr && readInts(*params, "bounds", bounds, 4)) {
        cellWidth = wrap((int64_t(bounds[2]) - bounds[0]) * kOne);
        cellHeight = wrap((int64_t(bounds[3]) - bounds[1]) * kOne);
    }
    // Absent bounds, or equal edges, fall back to the 8-pixel default.
    if (cellWidth == 0) {
        cellWidth = kDefaultCell;
    }
    if (cellHeight == 0) {
        cellHeight = kDefaultCell;
    }
    pixelType = data->getFormat() == 1 ? 0x8034u : data->getFormat() == 2 ? 0x8033u : 0u;

    const unsigned count = data->getFrameCount();
    // One default FrameInfo per frame, replacing any earlier list.
    frames.assign(count, FrameInfo());
    if (count == 0) {
        return;
    }
    // The frames are cells of one texture, laid out in rows of `columns` cells.
    const uint32_t texWidth = static_cast<uint32_t>(data->getDataSize(0).x >> 12);
    const uint32_t texHeight = static_cast<uint32_t>(data->getDataSize(0).y >> 12);
    const int32_t w0 = data->getSize(0).x >> 12;
    const int32_t cw = cellWidth >> 12;
    const int32_t ch = cellHeight >> 12;
    // The share of the texture one cell spans; 16-pixel cells in a 64-pixel texture give 0.25.
    const float du = ratio(cw, texWidth);
    const float dv = ratio(ch, texHeight);
    // One more than the whole cells when w0 is an exact multiple of cw. A cell of no width (or one
    // that makes no column) counts as one column instead of dividing by zero.
    int32_t columns = cw != 0 ? (w0 + cw - (w0 % cw)) / cw : 1;
    if (columns <= 0) {
        columns = 1;
    }
    for (unsigned i = 0; i < count; ++i) {
        FrameInfo& f = frames[i];
        const basic_sVector<int>& dataSize = data->getDataSize(i);
        const basic_sVector<int>& size = data->getSize(i);
        const basic_sVector<int>& offset = data->getDataOffset(i);
        f.textureWidth = static_cast<uint32_t>(dataSize.x >> 12);
        f.textureHeight = static_cast<uint32_t>(dataSize.y >> 12);
        // Two bytes per pixel.
        f.textureBytes = static_cast<int32_t>(f.textureWidth * 2 * f.textureHeight);
        f.width = size.x;
        f.height = size.y;
        // Frame i sits at column i % columns and row i / columns; with 5 columns and du 0.25,
        // frame 7 is at column 2, so texLeft is 0.5.
        f.texLeft = du * static_cast<float>(static_cast<int32_t>(i) % columns);
        f.texTop = dv * static_cast<float>(static_cast<int32_t>(i) / columns);
        f.texRight = du + f.texLeft;
        f.texBottom = dv + f.texTop;
        // Offsets are relative to the centre. The mirrored ones reflect the frame across it: with
        // centre 32768, offset 4096 and width 16384, offsetX is -28672 and mirroredOffsetX is
        // 12288.
        f.offsetX = wrap(int64_t(offset.x) - centre[0]);
        f.offsetY = wrap(int64_t(offset.y) - centre[1]);
        f.mirroredOffsetX = wrap(int64_t(centre[0]) - offset.x - f.width);
        f.mirroredOffsetY = wrap(int64_t(centre[1]) - offset.y - f.height);
        // stepFrame narrows this to 8 bits when it sets a countdown.
        f.duration = data->frame(i)->time;
    }
}

// indexCount and commandEntry are not copied. The extra load gives the copy its own matching
// unload in its destructor.
AnimSpriteRenderer::AnimInfo::AnimInfo(const AnimInfo& other)
    : resource(other.resource),
      pixelType(other.pixelType),
      cellWidth(other.cellWidth),
      cellHeight(other.cellHeight),
      frames(other.frames) {
    load();
}

AnimSpriteRenderer::AnimInfo& AnimSpriteRenderer::AnimInfo::operator=(const AnimInfo& other) {
    if (this == &other) {
        return *this;
    }
    // The new load comes first, so replacing a record by one of the same resource keeps its data.
    if (ResourceLoader* loader = other.resource.getLoader()) {
        loader->load();
    }
    // Releases the resource being replaced, after the new one is already held.
    unload();
    resource = other.resource;
    pixelType = other.pixelType;
    cellWidth = other.cellWidth;
    cellHeight = other.cellHeight;
    // The old index list and command entry belonged to the replaced record's drawing.
    indexCount = 0;
    commandEntry = nullptr;
    frames = other.frames;
    return *this;
}

AnimSpriteRenderer::AnimInfo::~AnimInfo() { unload(); }

void AnimSpriteRenderer::AnimInfo::load() {
    if (ResourceLoader* loader = resource.getLoader()) {
        loader->load();
    }
}

void AnimSpriteRenderer::AnimInfo::unload() {
    if (ResourceLoader* loader = resource.getLoader()) {
        loader->unload();
    }
}

// ---- AnimSpriteRenderer ----

AnimSpriteRenderer::AnimSpriteRenderer(Flags<unsigned char> options)
    : vertices(new Vertex[kVertexCount]()), flags(options) {}

// The resource becomes record 0.
AnimSpriteRenderer::AnimSpriteRenderer(const ResourceRef<SpriteResourceData, 0>& resource, Flags<unsigned char> options)
    : AnimSpriteRenderer(options) {
    addResource(resource);
}

// The frames' textures go with the renderer; any other user of the resource uploads them again.
AnimSpriteRenderer::~AnimSpriteRenderer() {
    // Without a texture cache there is nothing to remove.
    TextureVramManager* cache = theDSLib.m_pTextureVramManager;
    if (cache == nullptr) {
        return;
    }
    for (const AnimInfo& info : animInfos) {
        const SpriteResourceData* data = info.resource.getData();
        for (unsigned i = 0; data != nullptr && i < info.frames.size(); ++i) {
            if (const SpriteResourceData::Frame* frame = data->frame(i)) {
                cache->removeGLES(frame->textureKey, true);
            }
        }
    }
}

// Returns the new record's index.
unsigned AnimSpriteRenderer::addResource(const ResourceRef<SpriteResourceData, 0>& resource) {
    animInfos.emplace_back(resource);
    return static_cast<unsigned>(animInfos.size() - 1);
}

unsigned AnimSpriteRenderer::setResource(const ResourceRef<SpriteResourceData, 0>& resource, unsigned index) {
    if (index < animInfos.size()) {
        // The temporary record loads the new resource before the assignment unloads the old one.
        animInfos[index] = AnimInfo(resource);
        return index;
    }
    // An out-of-range index appends instead, and the index actually used is returned.
    const unsigned before = getNumResources();
    animInfos.emplace_back(resource);
    return before;
}

// Gives every frame a texture: the one the cache already holds under the frame's key, or one
// uploaded from the frame's pixels.
void AnimSpriteRenderer::preloadTexPal() {
    TextureVramManager* cache = theDSLib.m_pTextureVramManager;
    for (AnimInfo& info : animInfos) {
        // Each update's index lists start empty here.
        info.indexCount = 0;
        SpriteResourceData* data = info.resource.getData();
        for (unsigned i = 0; i < info.frames.size(); ++i) {
            const SpriteResourceData::Frame* frame = data != nullptr ? data->frame(i) : nullptr;
            uint32_t texture = 0;
            if (frame != nullptr && cache != nullptr) {
                texture = cache->textureLoadedGLES(frame->textureKey);
                // 0 means the cache has no texture for this key yet.
                if (texture == 0) {
                    uint8_t* decompressed = nullptr;
                    const uint8_t* pixels = frame->pixels;
                    if ((frame->flags & SpriteResourceData::FRAME_COMPRESSED) != 0) {
                        // A compressed frame is uploaded from this buffer, which is freed just
                        // after the upload; when nothing was decompressed the pointer is null and
                        // delete[] does nothing.
                        decompressed = data->getDecompressedData(i);
                        pixels = decompressed;
                    }
                    const uint32_t kind = data->getFormat();
                    const uint32_t width = static_cast<uint32_t>(data->getDataSize(i).x >> 12);
                    const uint32_t height = static_cast<uint32_t>(data->getDataSize(i).y >> 12);
                    if (pixels != nullptr) {
                        texture = cache->addGLES(
                            frame->textureKey, pixels, TextureVramManager::calcTexSize(kind, width, height), nullptr,
                            TextureVramManager::convertToNativeTextureFormat(kind), width, height, false);
                    }
                    delete[] decompressed;
                }
            }
            // A frame with no data, no cache or no pixels is left with texture 0.
            info.frames[i].texture = texture;
        }
    }
}

// Moves the particle one frame forward, or backward when it is reversed. At either end it kills
// the particle if the renderer or the particle asks for that, and otherwise wraps to the other end
// when looping or holds the end frame. Returns false only after a kill.
bool AnimSpriteRenderer::stepFrame(ParticleIterator it, ParticleIterator& last, const AnimInfo& info) const {
    Particle& p = *it;
    const int8_t lastFrame = static_cast<int8_t>(static_cast<uint8_t>(info.frames.size() - 1));
    const bool kill = flags.test(ANIM_SPRITE_KILL_AT_END) || (p.flags & PARTICLE_KILL_AT_END) != 0;
    const bool loop = flags.test(ANIM_SPRITE_LOOP) || (p.flags & PARTICLE_LOOP) != 0;
    if ((p.flags & PARTICLE_REVERSE) == 0) {
        p.frame = static_cast<uint8_t>(p.frame + 1);  // the not-started 255 becomes 0
        // With 4 frames lastFrame is 3: stepping from 3 gives 4, which kills, loops to 0 or holds
        // at 3.
        if (static_cast<int8_t>(p.frame) > lastFrame) {
            if (kill) {
                Action::killParticle(it, last);
                return false;
            }
            p.frame = loop ? 0 : static_cast<uint8_t>(lastFrame);
        }
    } else {
        p.frame = static_cast<uint8_t>(p.frame - 1);  // from 255 this runs past the start at once
        if (static_cast<int8_t>(p.frame) < 0) {
            if (kill) {
                Action::killParticle(it, last);
                return false;
            }
            p.frame = loop ? static_cast<uint8_t>(lastFrame) : 0;
        }
    }
    // The new frame's duration starts its countdown; a frame out of range gets 0.
    p.frameCountdown = p.frame < info.frames.size() ? static_cast<uint8_t>(info.frames[p.frame].duration) : 0;
    return true;
}

unsigned AnimSpriteRenderer::update(unsigned, ParticleIterator first, ParticleIterator last) {
    // With no records or no particles, the textures, vertex counts and command entries are left
    // untouched and no kills are reported.
    if (animInfos.empty() || first == last) {
        return 0;
    }
    preloadTexPal();

    // Without tinting every quad takes the colour of the particle that is first now.
    const uint8_t working[3] = {channel5(first->color.x), channel5(first->color.y), channel5(first->color.z)};

    CommandBufferGLES* buffer = theDSLib.m_pCommandBuffer;
    unsigned kills = 0;
    ParticleIterator it = first;
    while (it != last) {
        Particle& p = *it;
        // A particle whose spriteIndex names no record is neither animated nor drawn.
        if (p.spriteIndex >= animInfos.size()) {
            ++it;
            continue;
        }
        AnimInfo& info = animInfos[p.spriteIndex];
        // The countdown is read signed, so a value of 128 or more steps the frame at once, as 0
        // does.
        if (static_cast<int8_t>(p.frameCountdown) > 0) {
            --p.frameCountdown;
        } else if (!stepFrame(it, last, info)) {
            ++kills;
            continue;  // `it` now holds the particle that was last
        }
        // 128 is the lowest alpha that gives a nonzero 5-bit value (128 >> 7 = 1).
        const bool visible = p.alpha >= 128;
        // The frame is read signed, so the not-started 255 becomes -1, which fails the unsigned
        // comparison.
        const bool frameExists =
            static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(p.frame))) < info.frames.size();
        // The vertex buffer and the index lists hold kMaxQuads quads: further particles are still
        // animated but not drawn this frame, rather than written past either.
        if (visible && frameExists && buffer != nullptr && quadCount < kMaxQuads) {
            const uint8_t own[3] = {channel5(p.color.x), channel5(p.color.y), channel5(p.color.z)};
            drawQuad(p, info, flags.test(ANIM_SPRITE_TINT) ? own : working);
        }
        ++it;
    }
    // One entry per record, taken once its quads are written: should taking one make the batcher
    // draw what it holds to free its ring, no entry of ours is drawn before it is complete.
    for (AnimInfo& info : animInfos) {
        info.commandEntry = nullptr;
        if (buffer == nullptr) {
            continue;
        }
        CommandBufferGLES::CommandEntry* entry = buffer->allocCommandEntry();
        entry->vertices = vertices.get();
        entry->indices = info.indices;
        // Frame 0's texture serves every quad of the record, since the frames are cells of that
        // one texture.
        entry->texture = info.frames.empty() ? 0 : info.frames[0].texture;
        entry->flags = kEntryFlags;
        // The index count is narrowed to 16 bits.
        entry->indexCount = static_cast<uint16_t>(info.indexCount);
        info.commandEntry = entry;
    }
    nextVertex = 0;
    quadCount = 0;
    return kills;
}

// Builds the quad's matrix: optional rotation, translation to the particle, optional scale by its
// size, the frame's offset, and finally the cell size. The static unit quad's corners are sent
// through this matrix and shifted by the global modelview translation. The results become four
// vertices, and six indices are appended to the record's list.
void AnimSpriteRenderer::drawQuad(const Particle& p, AnimInfo& info, const uint8_t rgb[3]) {
    const FrameInfo& frame = info.frames[p.frame];
    // An alpha of 4096 gives 32, which is capped at 31.
    const uint8_t alpha = static_cast<uint8_t>(std::min(p.alpha >> 7, 31));

    FxMtx43 m;
    MTX_Identity43(&m);
    if (flags.test(ANIM_SPRITE_ROTATE)) {
        using RotFn = void (*)(FxMtx43*, fx32, fx32);
        const RotFn rotations[3] = {MTX_RotX43, MTX_RotY43, MTX_RotZ43};
        const int32_t angles[3] = {p.rotation.x, p.rotation.y, p.rotation.z};
        for (int axis = 0; axis < 3; ++axis) {
            // The low 12 bits of each angle index the 4096-entry table; an index of 0 adds no
            // rotation and is skipped.
            const unsigned index = static_cast<unsigned>(angles[axis]) & 0xFFFu;
            if (index != 0) {
                FxMtx43 r;
                rotations[axis](&r, SinCosTable16[index][0], SinCosTable16[index][1]);
                MTX_Concat43(&m, &r, &m);
            }
        }
    }
    // The translation is written after the rotations, so they turn the quad about the particle and
    // do not move it.
    m.m[3][0] = p.position.x;
    m.m[3][1] = p.position.y;
    m.m[3][2] = p.position.z;
    if (flags.test(ANIM_SPRITE_SCALE)) {
        MTX_ScaleApply43(&m, &m, p.size.x, p.size.y, p.size.z);
    }
    const bool flipX = (p.flags & PARTICLE_FLIP_X) != 0;
    const bool flipY = (p.flags & PARTICLE_FLIP_Y) != 0;
    MTX_TransApply43(&m, &m, flipX ? frame.mirroredOffsetX : frame.offsetX,
                     flipY ? frame.mirroredOffsetY : frame.offsetY, 0);
    // This last scale stretches the unit quad to the cell's size, leaving z at 1.0.
    MTX_ScaleApply43(&m, &m, info.cellWidth, info.cellHeight, kOne);

    const CommandBufferGLES* buffer = theDSLib.m_pCommandBuffer;
    // update calls this only when a command buffer exists.
    const int32_t* t = buffer->getGlobalModelviewTranslate();
    const basic_uVector<int>* quad = CommandBufferGLES::getStaticQuadVertsFx32();
    // Bottom-left, bottom-right, top-left, top-right.
    const int corners[4] = {2, 3, 0, 1};
    const float left = flipX ? frame.texRight : frame.texLeft;
    const float right = flipX ? frame.texLeft : frame.texRight;
    const float top = flipY ? frame.texBottom : frame.texTop;
    const float bottom = flipY ? frame.texTop : frame.texBottom;
    const float u[4] = {left, right, left, right};
    const float v[4] = {bottom, bottom, top, top};
    const uint8_t r = CommandBufferGLES::expand5(rgb[0]);
    const uint8_t g = CommandBufferGLES::expand5(rgb[1]);
    const uint8_t b = CommandBufferGLES::expand5(rgb[2]);
    const uint8_t a = CommandBufferGLES::expand5(alpha);
    // The depth is the particle's own z and is not transformed; 20.12 becomes float by dividing by
    // 4096, so 6144 gives 1.5.
    const float z = static_cast<float>(p.position.z) / 4096.0f;

    const uint32_t n = nextVertex;
    for (int i = 0; i < 4; ++i) {
        FxVec3 out;
        MTX_MultVec43(&quad[corners[i]], &m, &out);
        Vertex& vertex = vertices[n + i];
        vertex.x = static_cast<float>(wrap(int64_t(out.x) + t[0])) / 4096.0f;
        vertex.y = static_cast<float>(wrap(int64_t(out.y) + t[1])) / 4096.0f;
        vertex.depth = z;
        vertex.u = u[i];
        vertex.v = v[i];
        vertex.r = r;
        vertex.g = g;
        vertex.b = b;
        vertex.a = a;
    }
    const uint16_t base = static_cast<uint16_t>(n);
    // Two triangles, (0, 1, 2) and (1, 3, 2), sharing the edge from corner 1 to corner 2.
    const uint16_t quadIndices[6] = {
        base, uint16_t(base + 1), uint16_t(base + 2), uint16_t(base + 1), uint16_t(base + 3), uint16_t(base + 2)};
    std::copy(quadIndices, quadIndices + 6, info.indices + info.indexCount);
    info.indexCount += 6;
    // This wraps at kVertexCount, while update's kMaxQuads limit bounds how many quads one update
    // writes.
    nextVertex = (nextVertex + 4) % kVertexCount;
    ++quadCount;
}

}  // namespace particle
}  // namespace dslib
