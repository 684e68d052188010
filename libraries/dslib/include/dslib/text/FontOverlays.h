// The three ways a font overlay's glyphs reach the display: textured quads through the draw batcher
// (the only one that shows on this platform), the emulated sprite table, and a streaming kind that
// draws nothing.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dslib/gfx/CommandBufferGLES.h"
#include "dslib/text/FontOverlay.h"

namespace dslib {

class SpriteVramBank;

// Lays the page out itself and submits its glyphs as quads of one texture, the font's glyph image,
// in one draw entry per text over vertex and index arrays of its own that only grow.
class BillBoardFontOverlay : public FontOverlay {
public:
    using Vertex = CommandBufferGLES::Vertex;

    // Draw flags of a glyph run: textured, coloured, alpha blended.
    static constexpr uint16_t kDrawFlags = 7;
    // Glyphs of one draw entry: its indices (16-bit, four vertices a glyph) and its index count
    // must stay below 65536.
    static constexpr unsigned kGlyphsPerEntry = 0xFFFF / 6;

    explicit BillBoardFontOverlay(const FontRef& font);
    explicit BillBoardFontOverlay(const std::string& name);
    ~BillBoardFontOverlay() override;

    // Draws the current page at (x, y) pixels; z is not used.
    void renderFast(int x, int y, int z) override;
    void renderSimple(int x, int y, int z) override { renderFast(x, y, z); }
    void setupResources() override {}
    void renderCharacter(const CharInfo&, int, int, int, int) override {}

    // Bytes of vertices the arrays hold (96 a glyph).
    uint32_t getVertexCapacity() const { return m_vertexCapacity; }
    const Vertex* getVertices() const { return m_pVertices; }
    const uint16_t* getIndices() const { return m_pIndices; }

private:
    // Room for `glyphs` glyph slots; with keepOld the arrays given up stay alive until the frame
    // that still draws from them has ended.
    void reserve(unsigned glyphs, bool keepOld);
    void freeRetired();

    uint32_t m_vertexCapacity = 0;
    Vertex* m_pVertices = nullptr;
    uint16_t* m_pIndices = nullptr;

    // The batcher draws a frame's entries when the frame ends, from these arrays. A second draw in
    // the same frame (a shadowed text draws twice) therefore writes after the first instead of over
    // it, arrays outgrown during a frame are kept until it ends, and entries still waiting when the
    // overlay goes are cancelled.
    CommandBufferGLES* m_pFrameBuffer = nullptr;
    uint32_t m_frameSerial = 0;
    unsigned m_frameGlyphs = 0;
    std::vector<CommandBufferGLES::CommandEntry*> m_frameEntries;
    std::vector<std::pair<Vertex*, uint16_t*>> m_retired;
};

// Puts each glyph into the emulated sprite table of the main or sub screen, its tiles into the
// sprite character memory. Nothing of it reaches the display on this platform.
class OamFontOverlay : public FontOverlay {
public:
    // A sprite entry in the handheld's attribute layout.
    struct OamTemplate {
        uint16_t attr0 = 0;  // y: bits 0-7, 256 colours: bit 13, shape: bits 14-15
        uint16_t attr1 = 0;  // x: bits 0-8, size: bits 14-15
        uint16_t attr2 = 0;  // tile index: bits 0-9, palette: bits 12-15
    };

    OamFontOverlay(const FontRef& font, bool mainEngine);
    OamFontOverlay(const std::string& name, bool mainEngine);
    ~OamFontOverlay() override = default;

    // Chooses the main or the sub screen's sprite table and character memory.
    void setMainEngine(bool mainEngine);
    // The palette of the font for this draw: its 256 colours, or 16 of them chosen by the palette
    // number.
    void setupResources() override;
    void renderCharacter(const CharInfo& glyph, int x, int y, int z, int alpha) override;

    const OamTemplate& getTemplate() const { return m_template; }
    bool isMainEngine() const { return m_mainEngine != 0; }

    // The character memory of the main (true) or sub screen that receives glyph tiles.
    static SpriteVramBank& spriteBank(bool mainEngine);

    uint8_t m_paletteNumber = 0;

private:
    OamTemplate m_template;
    // The sprite table is looked up at each glyph: the manager may come and go with the game.
    SpriteVramBank* m_pSpriteBank = nullptr;
    uint8_t m_mainEngine = 1;
};

// Walks the text for its page and reveal bookkeeping and draws nothing.
class StreamingFontOverlay : public FontOverlay {
public:
    explicit StreamingFontOverlay(const FontRef& font);
    explicit StreamingFontOverlay(const std::string& name);
    ~StreamingFontOverlay() override = default;

    void setupResources() override {}
    void renderCharacter(const CharInfo&, int, int, int, int) override {}
};

}  // namespace dslib
