// Sprite resources made in the test: frames written by titlekit (compressed blocks as the resource
// table holds them, or finished textures) and handed out by a loader whose data is built by hand.
#pragma once

#include "dslib/resource/ResourceLoader.h"
#include "dslib/resource/ResourceRef.h"
#include "dslib/resource/SpriteFrameCodec.h"
#include "dslib/resource/SpriteResourceData.h"
#include "titlekit/archive.h"
#include "titlekit/sprite.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace sprite_test {

// The first texture key of the tables these tests write.
constexpr uint32_t kKey = 0x10000000;

using SpriteRef = dslib::ResourceRef<dslib::SpriteResourceData, 0>;
// Holds a load for its lifetime, as the scene objects that own sprites do.
using LoadedSpriteRef = dslib::ResourceRef<dslib::SpriteResourceData, 1>;

// A w x h picture whose pixel (x, y) is pick(x, y) as {r, g, b, a}.
template <typename Pick>
titlekit::SpriteFrameSpec frameOf(uint32_t w, uint32_t h, Pick pick, int16_t x = 0, int16_t y = 0)
{
    titlekit::SpriteFrameSpec f;
    f.image.width = w;
    f.image.height = h;
    f.x = x;
    f.y = y;
    for (uint32_t row = 0; row < h; ++row) {
        for (uint32_t column = 0; column < w; ++column) {
            const std::array<uint8_t, 4> p = pick(column, row);
            f.image.rgba.insert(f.image.rgba.end(), p.begin(), p.end());
        }
    }
    return f;
}

inline titlekit::SpriteFrameSpec solidFrame(uint32_t w, uint32_t h, int16_t x = 0, int16_t y = 0)
{
    return frameOf(w, h, [](uint32_t, uint32_t) { return std::array<uint8_t, 4>{255, 255, 255, 255}; }, x, y);
}

struct SpriteSource {
    uint16_t format = titlekit::kSprite8888;
    std::vector<titlekit::SpriteFrameSpec> frames;
    bool compressed = true;    // false: the frames are finished textures
    uint32_t firstKey = 0x10000000;
    uint32_t keyStep = 0x20;   // one home slot of the texture cache per frame
};

class TestSpriteLoader : public dslib::ResourceLoader {
public:
    explicit TestSpriteLoader(const SpriteSource& source)
        : ResourceLoader(dslib::ResourceData::KIND_SPRITE), m_source(source)
    {
        for (const titlekit::SpriteFrameSpec& frame : source.frames) {
            titlekit::Bytes unpacked;
            EXPECT_TRUE(titlekit::encodeSpriteFrame(frame, source.format, unpacked));
            m_blocks.push_back(titlekit::compressedBlock(unpacked, titlekit::BlockKind::Zlib));
        }
    }
    ~TestSpriteLoader() override { deleteData(); }

    dslib::ResourceData* loadData() const override
    {
        auto* data = new dslib::SpriteResourceData();
        data->m_format = m_source.format;
        data->m_frameCount = static_cast<uint16_t>(m_blocks.size());
        data->m_frames = new dslib::SpriteResourceData::Frame[m_blocks.size()];
        m_textures.clear();
        for (size_t i = 0; i < m_blocks.size(); ++i) {
            dslib::SpriteResourceData::Frame& f = data->m_frames[i];
            f.textureKey = m_source.firstKey + static_cast<uint32_t>(i) * m_source.keyStep;
            f.blockSize = static_cast<uint32_t>(m_blocks[i].size());
            if (m_source.compressed) {
                f.pixels = const_cast<uint8_t*>(m_blocks[i].data());
                f.flags = dslib::SpriteResourceData::FRAME_COMPRESSED;
                continue;
            }
            dslib::sprite_codec::FrameGeometry g{};
            m_textures.emplace_back(dslib::sprite_codec::decodeFrame(m_blocks[i].data(), f.blockSize, m_source.format, g));
            EXPECT_NE(m_textures.back(), nullptr);
            f.pixels = m_textures.back().get();
            f.offset.set(g.offset[0], g.offset[1], 0);
            f.dataSize.set(g.dataSize[0], g.dataSize[1], 0);
            f.size.set(g.drawnSize[0], g.drawnSize[1], 0);
            f.flags = dslib::SpriteResourceData::FRAME_GEOMETRY;
        }
        return data;
    }

    // Frame i's block, for a test that damages it.
    titlekit::Bytes& block(size_t i) { return m_blocks.at(i); }

private:
    SpriteSource m_source;
    std::vector<titlekit::Bytes> m_blocks;
    mutable std::vector<std::unique_ptr<uint8_t[]>> m_textures;
};

// A loaded sprite: the handle keeps the loader, which goes with the last handle.
inline LoadedSpriteRef makeSprite(const SpriteSource& source)
{
    return LoadedSpriteRef(new TestSpriteLoader(source));
}

}  // namespace sprite_test
