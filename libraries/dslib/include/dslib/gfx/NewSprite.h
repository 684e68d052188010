// Sprite frames: one picture of a sprite resource with its placement values. The billboard variant
// draws the current frame as one textured quad through the draw batcher; the sprite-table variant of
// the handheld keeps its state but draws nothing here.
#pragma once

#include <cstdint>
#include <vector>

#include "dslib/core/math/Vector.h"
#include "dslib/resource/ResourceRef.h"

namespace dslib {

class BinaryResourceData;
class SpriteResourceData;

class NewSprite {
public:
    enum : uint8_t {
        FLAG_MIRROR_X = 0x02,
        FLAG_MIRROR_Y = 0x04,
        FLAG_ROTATED = 0x08,
        FLAG_SCALED = 0x10,
    };

    NewSprite() = default;
    virtual ~NewSprite() = default;
    NewSprite(const NewSprite&) = delete;
    NewSprite& operator=(const NewSprite&) = delete;

    virtual void render(const basic_sVector<int>& position, int depth) = 0;

    // Scale and rotation with the flags that tell the renderer to apply them. Scale z takes no part in
    // drawing, so it does not decide the flag.
    void applyScale(const basic_sVector<int>& scale) {
        m_scale = scale;
        setFlag(FLAG_SCALED, scale.x != 4096 || scale.y != 4096);
    }
    void applyRotation(const basic_sVector<int>& rotation) {
        m_rotation = rotation;
        setFlag(FLAG_ROTATED, rotation.x != 0 || rotation.y != 0 || rotation.z != 0);
    }
    void setFlag(uint8_t flag, bool on) { m_flags = static_cast<uint8_t>(on ? m_flags | flag : m_flags & ~flag); }

    basic_sVector<int> m_size;      // non-zero x or y replaces the frame's width or height
    basic_sVector<int> m_rotation;  // z: angle in 65536ths of a turn, applied negated
    basic_sVector<int> m_center;    // pivot, relative to the frame's drawing origin
    basic_sVector<int> m_scale{4096, 4096, 4096};
    uint16_t m_color = 0x7FFF;
    int16_t m_opacity = 4096;
    uint8_t m_flags = 0;
};

class BillboardNewSprite : public NewSprite {
public:
    BillboardNewSprite() = default;
    explicit BillboardNewSprite(const ResourceRef<SpriteResourceData, 0>& resource);
    ~BillboardNewSprite() override;

    void setResource(const ResourceRef<SpriteResourceData, 0>& resource);
    void setFrame(uint32_t frame);
    void render(const basic_sVector<int>& position, int depth) override;

    // Palettes have no effect on this platform.
    void setPalette(const uint16_t*, uint32_t, uint32_t, uint32_t) {}
    void setPalette(const ResourceRef<BinaryResourceData, 1>& palette, uint32_t a, uint32_t b, uint32_t count);
    void resetPalette() {}
    void useMaxTexSize(bool use) { m_useMaxTexSize = use; }
    void recalcMaxTexSize() {}

    const ResourceRef<SpriteResourceData, 0>& getResource() const { return m_resource; }
    int16_t getFrame() const { return m_frame; }

    bool m_opaque = false;
    bool m_mergeable = false;
    ResourceRef<SpriteResourceData, 0> m_resource;
    uint32_t m_texSize = 0;
    uint32_t m_texWidth = 0;
    uint32_t m_texHeight = 0;
    int16_t m_frame = 0;
    bool m_useMaxTexSize = false;

private:
    // The GL name of the current frame's texture, uploaded when the cache does not hold it; 0 when
    // the frame cannot be drawn (no data, no such frame, a damaged block).
    uint32_t prepareTexture(bool refreshSize);
    uint32_t uploadFrame(SpriteResourceData& data, unsigned index);
    void storeTextureSize(const SpriteResourceData& data, unsigned index);
};

// The handheld's sprite-table variant: nothing in this game builds one, and it draws nothing here.
class OamNewSprite : public NewSprite {
public:
    struct Piece {
        std::vector<uint8_t> pixels;
    };

    OamNewSprite() = default;
    explicit OamNewSprite(const ResourceRef<SpriteResourceData, 0>& resource);
    ~OamNewSprite() override;

    void setResource(const ResourceRef<SpriteResourceData, 0>& resource);
    void setFrame(uint32_t frame) { m_frame = static_cast<int16_t>(frame); }
    void clear();
    void render(const basic_sVector<int>&, int) override {}

    ResourceRef<SpriteResourceData, 0> m_resource;
    std::vector<std::vector<Piece>> m_framePieces;
    const uint16_t* m_palette = nullptr;
    int16_t m_frame = -1;

private:
    void createOamFrames() {}
};

}  // namespace dslib
