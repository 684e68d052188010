// One handheld-style background layer of the background manager: its mode, its emulated control word
// and, once a bitmap is loaded into it, the GL texture it is drawn with as one textured rectangle.
#pragma once

#include <cstdint>
#include <memory>

#include "dslib/core/math/Matrix.h"

namespace dslib {

class BGSpec;

enum BGMode : uint32_t {
    BG_MODE_OFF = 0,
    BG_MODE_TEXT = 1,
    BG_MODE_AFFINE = 2,
    BG_MODE_AFFINE_EXTENDED = 3,
    BG_MODE_LARGE_BMP = 4,
    BG_MODE_GL_PICTURE = 5,  // a tiled layer that was given a bitmap texture
    BG_MODE_GL_BMP = 6,      // asked for by a bitmap BGSpec
    BG_MODE_UNSET = 7,
};

enum BGAffineExtendedMode : uint32_t {
    BG_EXT_AFFINE_16 = 0,
    BG_EXT_BMP_8 = 1,
    BG_EXT_BMP_16 = 2,
    BG_EXT_UNSET = 3,
};

namespace bg {
// Does nothing on this platform: affine parameters are never filled.
inline void setAffineHelper(unsigned, const FxMtx22*, int, int, int, int) {}
// The layer slots a mode may take, in the order they are tried; the count comes back in `count`.
const uint8_t* searchOrderForMode(uint32_t mode, uint32_t& count);
}  // namespace bg

class BGLayer {
public:
    static constexpr uint32_t kTextureKeyBase = 0x44455500u;
    static constexpr uint16_t kAllChanged = 0xFFBF;
    static constexpr uint8_t kUnclaimed = 255;

    struct Vertex {
        float x, y, u, v;
    };
    struct BGAffine {
        Matrix22 matrix;
        int32_t x, y;
    };

    explicit BGLayer(unsigned index);

    bool configure(const BGSpec& spec);
    void priority(unsigned p);
    void repeat(bool on);
    // control = (control without mask) | ((value shifted up to the mask's lowest bit) & mask); the mask
    // goes into changedBits when the word changed.
    template <class T>
    void setBitsShifted(unsigned mask, T value)
    {
        if ((mask & 0xFFFFu) == 0) return;
        unsigned shift = 0;
        while (((mask >> shift) & 1u) == 0) ++shift;
        const uint16_t next = uint16_t((m_control & ~mask) | ((unsigned(value) << shift) & mask));
        if (next != m_control) m_changedBits = uint16_t(m_changedBits | mask);
        m_control = next;
    }
    bool calcScreenSize(unsigned w, unsigned h);
    bool calcCharSize(unsigned bpp, unsigned tiles);

    void setTextureID(unsigned id, unsigned textureWidth, unsigned textureHeight, unsigned imageWidth,
                      unsigned imageHeight);
    void switchToiPhoneBGMode(unsigned id, unsigned textureWidth, unsigned textureHeight, unsigned imageWidth,
                              unsigned imageHeight);
    void freeTexture();
    void clearLayer();
    // Draws the layer's texture (modes 5 and 6); the argument has no effect.
    void vblank(unsigned short);

    bool isText() const;
    bool isAffine() const;
    bool isBmp() const;

    unsigned getPriority() const { return m_control & 0x3u; }
    unsigned getCharacterBase() const { return (m_control >> 2) & 0xFu; }
    unsigned getScreenBase() const { return (m_control >> 8) & 0x1Fu; }
    unsigned getScreenSize() const { return (m_control >> 14) & 0x3u; }
    bool getRepeat() const { return m_layerIndex < 2 || (m_control & 0x2000u) != 0; }
    unsigned getBPP() const;
    unsigned getPaletteNumber() const { return m_paletteNumber; }
    unsigned getTextureID() const { return m_textureID; }
    void* getScreenAddress() const { return m_screenBuffer.get(); }
    void* getCharacterAddress() const { return nullptr; }
    void* getPaletteAddress() const { return nullptr; }
    unsigned getScreenAlignment() const;
    unsigned getCharacterAlignment() const { return isText() ? 0x4000u : 0u; }
    uint32_t getTextureKey() const { return kTextureKeyBase + m_index; }
    const Vertex* getVertices() const { return m_vertices.get(); }

    // The layer's screen-data memory stands in as four bytes; the six vertices are rewritten per draw.
    std::unique_ptr<uint8_t[]> m_screenBuffer;
    std::unique_ptr<Vertex[]> m_vertices;
    uint32_t m_textureID = 0;
    uint32_t m_textureWidth = 0;
    uint32_t m_textureHeight = 0;
    uint32_t m_imageWidth = 0;
    uint32_t m_imageHeight = 0;
    float m_uMax = 0.0f;
    float m_vMax = 0.0f;
    uint32_t m_index;
    BGMode m_mode = BG_MODE_UNSET;
    BGAffineExtendedMode m_extendedMode = BG_EXT_UNSET;
    uint32_t m_characterDataSize = 0;
    uint16_t m_control = 0;
    uint16_t m_changedBits = kAllChanged;  // nothing on this platform consumes it
    uint16_t m_x = 0;
    uint16_t m_y = 0;
    BGAffine m_affine{};
    uint8_t m_paletteNumber = 0;
    uint8_t m_layerIndex = kUnclaimed;
    uint8_t m_mainEngine = 1;
    uint8_t m_topScreen = 1;
};

}  // namespace dslib
