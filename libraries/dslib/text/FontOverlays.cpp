/*
 * Turns laid-out text into draw data in three ways: textured quads queued into the GLES command
 * buffer, hardware sprite entries added to the OAM tables, and a streaming overlay that only
 * passes the font to the base. BillBoardFontOverlay keeps one vertex array and one index array,
 * appends each render call's glyphs after those already drawn in the same frame, and gives the
 * command buffer pointers into those arrays. When the arrays grow mid-frame, the old ones go to a
 * retired list until a new frame serial is seen. OamFontOverlay builds attribute words in a
 * template: setupResources sets the colour-mode and palette bits, and renderCharacter fills
 * position, tile and the top two bits per glyph. Sprite and palette banks are function statics
 * shared by every overlay of the same engine.
 */
#include "dslib/text/FontOverlays.h"

#include <GLES/gl.h>
#include <algorithm>

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/DataKeys.h"
#include "dslib/gfx/OamManager.h"
#include "dslib/gfx/OamPaletteManager.h"
#include "dslib/gfx/SpriteVramManager.h"
#include "dslib/gfx/TextureVramManager.h"

namespace dslib {

// ---- BillBoardFontOverlay ----

BillBoardFontOverlay::BillBoardFontOverlay(const FontRef& font) : FontOverlay(font) {}

BillBoardFontOverlay::BillBoardFontOverlay(const std::string& name) : FontOverlay(fontByName(name)) {}

BillBoardFontOverlay::~BillBoardFontOverlay()
{
    // Entries of this frame that still point into the arrays would be drawn from freed memory.
    CommandBufferGLES* buffer = theDSLib.m_pCommandBuffer;
    // Only entries queued into the same buffer during the current frame are checked; entries of an
    // older frame were already consumed.
    if (buffer != nullptr && buffer == m_pFrameBuffer && buffer->getFrameSerial() == m_frameSerial) {
        for (CommandBufferGLES::CommandEntry* entry : m_frameEntries) {
            // An entry is silenced when it uses the live index array or any retired one, since
            // each entry took whichever index array was live when it was queued.
            bool ours = entry->indices == m_pIndices && m_pIndices != nullptr;
            for (const auto& retired : m_retired)
                ours = ours || entry->indices == retired.second;
            if (ours)
                entry->indexCount = 0;
        }
    }
    freeRetired();
    delete[] m_pVertices;
    delete[] m_pIndices;
}

// Called when renderFast sees a new frame and from the destructor.
void BillBoardFontOverlay::freeRetired()
{
    for (const auto& retired : m_retired) {
        delete[] retired.first;
        delete[] retired.second;
    }
    m_retired.clear();
}

// With keepOld the old arrays stay alive for entries already queued this frame, and their glyph
// data is not copied: the new vertex array starts zeroed and only the slots after the earlier
// glyphs get filled.
void BillBoardFontOverlay::reserve(unsigned glyphs, bool keepOld)
{
    if (keepOld) {
        m_retired.emplace_back(m_pVertices, m_pIndices);
    } else {
        delete[] m_pVertices;
        delete[] m_pIndices;
    }
    // Capacity is counted in bytes, matching the check in renderFast.
    m_vertexCapacity = glyphs * 4 * static_cast<uint32_t>(sizeof(Vertex));
    m_pVertices = new Vertex[size_t(glyphs) * 4]();
    m_pIndices = new uint16_t[size_t(glyphs) * 6];
    // Every entry starts its indices at slot 0, so the pattern repeats after one entry's glyphs.
    for (unsigned q = 0; q < glyphs; ++q) {
        // Corners are stored bottom-left, bottom-right, top-left, top-right, so the triangles are
        // (0,1,2) and (1,3,2); glyph kGlyphsPerEntry+1 gets base 4, like glyph 1.
        const uint16_t base = static_cast<uint16_t>(4 * (q % kGlyphsPerEntry));
        const uint16_t pattern[6] = {0, 1, 2, 1, 3, 2};
        for (int i = 0; i < 6; ++i)
            m_pIndices[size_t(q) * 6 + size_t(i)] = static_cast<uint16_t>(base + pattern[i]);
    }
}

void BillBoardFontOverlay::renderFast(int x, int y, int)
{
    // Nothing is drawn at or below kMinAlpha, for empty text, or without a font.
    if (m_opacity <= kMinAlpha || m_text.empty() || !hasFont())
        return;
    CommandBufferGLES* buffer = theDSLib.m_pCommandBuffer;
    // A frame is identified by the buffer pointer together with its serial; either changing starts
    // a new frame at glyph slot 0.
    const bool sameFrame = buffer != nullptr && buffer == m_pFrameBuffer && buffer->getFrameSerial() == m_frameSerial;
    if (!sameFrame) {
        freeRetired();
        m_frameEntries.clear();
        m_frameGlyphs = 0;
        m_pFrameBuffer = buffer;
        m_frameSerial = buffer != nullptr ? buffer->getFrameSerial() : 0;
    }
    // New glyphs go after those of earlier calls this frame: after a 5-character call, a
    // 3-character call gets first=5 and slots=8.
    const unsigned first = m_frameGlyphs;
    const unsigned slots = first + static_cast<unsigned>(m_text.size());
    // The text length is an upper bound on the glyphs drawn.
    if (uint64_t(slots) * 4 * sizeof(Vertex) > m_vertexCapacity)
        reserve(slots, first > 0);

    static const int32_t kNoTranslation[3] = {0, 0, 0};
    const int32_t* global = buffer != nullptr ? buffer->getGlobalModelviewTranslate() : kNoTranslation;
    // Positions are 4096-based fixed point: x=2 with no global translation gives 8192.
    const int64_t translateX = int64_t(global[0]) + int64_t(x) * 4096;
    const int64_t translateY = int64_t(global[1]) + int64_t(y) * 4096;
    // The texture side is 8 shifted left by a font header byte: a byte of 5 gives 256.
    const float textureWidth = static_cast<float>(8u << fontData()[17]);
    const float textureHeight = static_cast<float>(8u << fontData()[18]);

    struct QuadSink : GlyphSink {
        BillBoardFontOverlay& overlay;
        Vertex* vertices;
        int64_t tx, ty;
        float texW, texH;
        uint8_t r, g, b;
        unsigned drawn = 0;

        QuadSink(BillBoardFontOverlay& o, Vertex* v, int64_t x, int64_t y, float w, float h)
            : overlay(o), vertices(v), tx(x), ty(y), texW(w), texH(h)
        {
            setColor(overlay.m_color);
        }
        void setColor(uint32_t c15)
        {
            r = CommandBufferGLES::expand5(c15);
            g = CommandBufferGLES::expand5(c15 >> 5);
            b = CommandBufferGLES::expand5(c15 >> 10);
        }
        void color(uint32_t red, uint32_t green, uint32_t blue) override
        {
            // Tag components are 1-based and packed with red in the low five bits: red=32,
            // green=1, blue=1 gives 31.
            setColor(((red - 1) + 32 * (green - 1) + 1024 * (blue - 1)) & 0x7FFF);
        }
        void highlight(bool on) override
        {
            // Switching highlight off sets a second fixed colour rather than restoring the colour
            // in use before.
            r = on ? 239 : 82;
            g = 0;
            b = on ? 255 : 165;
        }
        void glyph(const CharInfo& info, int left, int lineY, int alpha) override
        {
            const basic_sVector<int>& scale = overlay.m_layoutScale;
            const int64_t right = int64_t(left) + FontOverlay::scaled(info.width, scale.x);
            const int64_t top = int64_t(lineY) + FontOverlay::scaled(info.yOffset, scale.y);
            const int64_t bottom = top + FontOverlay::scaled(info.height, scale.y);
            const float uL = info.texX / texW;
            const float uR = (info.texX + info.width) / texW;
            const float vT = info.texY / texH;
            const float vB = (info.texY + info.height) / texH;
            // Opacity above 1.0 stays opaque instead of wrapping the alpha byte.
            const uint8_t a = static_cast<uint8_t>(std::min((alpha >> 4) - 1, 255));
            auto corner = [&](int64_t px, int64_t py, float u, float v) {
                // Pixel coordinates are scaled to fixed point, shifted by the translation and
                // scaled back: px=10 with tx=8192 gives 12.0.
                return Vertex{static_cast<float>(double(px * 4096 + tx) / 4096.0),
                              static_cast<float>(double(py * 4096 + ty) / 4096.0), 0.0f, u, v, r, g, b, a};
            };
            Vertex* q = vertices + size_t(drawn) * 4;
            q[0] = corner(left, bottom, uL, vB);
            q[1] = corner(right, bottom, uR, vB);
            q[2] = corner(left, top, uL, vT);
            q[3] = corner(right, top, uR, vT);
            ++drawn;
        }
    } sink(*this, m_pVertices + size_t(first) * 4, translateX, translateY, textureWidth, textureHeight);
    // The sink receives each visible glyph and its colour changes in order, filling quads from
    // slot first onward.
    walkPage(0, 0, true, false, sink);

    TextureVramManager* cache = theDSLib.m_pTextureVramManager;
    if (buffer == nullptr || cache == nullptr)
        return;
    // The glyph image is uploaded or looked up under its data key with the same dimensions as the
    // UVs above.
    const uint32_t texture = cache->addGLES(DataKeys::get(glyphImage()), glyphImage(), glyphImageSize(), nullptr,
                                            GL_UNSIGNED_SHORT_4_4_4_4, 8u << fontData()[17], 8u << fontData()[18],
                                            false);
    // Without the glyph texture the quads would show as blank boxes: nothing is queued.
    if (texture == 0)
        return;
    unsigned done = 0;
    // Glyphs are split into entries of at most kGlyphsPerEntry because the index pattern restarts
    // at vertex 0 for each entry: kGlyphsPerEntry+3 glyphs give two entries, the second starting
    // its vertices kGlyphsPerEntry quads later. The do-while queues one entry with zero indices
    // when nothing was drawn.
    do {
        const unsigned n = std::min(sink.drawn - done, kGlyphsPerEntry);
        CommandBufferGLES::CommandEntry* entry = buffer->allocCommandEntry();
        entry->vertices = m_pVertices + size_t(first + done) * 4;
        // Every entry uses the start of the index array, since the pattern repeats per entry.
        entry->indices = m_pIndices;
        entry->texture = texture;
        entry->indexCount = static_cast<uint16_t>(n * 6);
        entry->flags = kDrawFlags;
        m_frameEntries.push_back(entry);
        done += n;
    } while (done < sink.drawn);
    // The frame's slot count grows by the glyphs actually drawn, not by the text length.
    m_frameGlyphs = first + sink.drawn;
}

// ---- OamFontOverlay ----

namespace {

// Null when there is no OAM manager; renderCharacter then adds no entry.
OamTable* oamTable(bool mainEngine)
{
    OamManager* manager = theDSLib.m_pOamManager;
    if (manager == nullptr)
        return nullptr;
    return mainEngine ? &manager->m_main : &manager->m_sub;
}

// Four banks, one per engine and per palette mode, shared by all overlays.
PaletteBank& paletteBank(bool mainEngine, bool extended)
{
    static PaletteBank banks[2][2];
    return banks[mainEngine ? 0 : 1][extended ? 1 : 0];
}

}  // namespace

// One tile bank per engine, shared by all overlays on that engine.
SpriteVramBank& OamFontOverlay::spriteBank(bool mainEngine)
{
    static SpriteVramBank banks[2];
    return banks[mainEngine ? 0 : 1];
}

OamFontOverlay::OamFontOverlay(const FontRef& font, bool mainEngine) : FontOverlay(font)
{
    setMainEngine(mainEngine);
}

OamFontOverlay::OamFontOverlay(const std::string& name, bool mainEngine) : FontOverlay(fontByName(name))
{
    setMainEngine(mainEngine);
}

void OamFontOverlay::setMainEngine(bool mainEngine)
{
    m_mainEngine = mainEngine ? 1 : 0;
    m_pSpriteBank = &spriteBank(mainEngine);
}

// Must run before renderCharacter, which keeps the colour-mode and palette bits written here. With
// no font or palette nothing changes.
void OamFontOverlay::setupResources()
{
    if (!hasFont() || palette() == nullptr)
        return;
    const bool mainEngine = m_mainEngine != 0;
    uint32_t slot = 0;
    if (getKind() == KIND_OAM_256) {
        m_template.attr0 |= 0x2000;
        slot = paletteBank(mainEngine, true).addPalette(palette());
    } else {
        m_template.attr0 &= static_cast<uint16_t>(~0x2000);
        // The palette number picks one of the 16-colour palettes; one past the font's end is not read.
        const uint64_t offset = uint64_t(palette() - fontData()) + 32u * m_paletteNumber;
        if (offset + 32 > fontSize())
            return;
        slot = paletteBank(mainEngine, false).addPalette(fontData() + offset);
    }
    // The slot's low four bits go to the top of attr2: slot 3 gives 0x3000.
    m_template.attr2 = static_cast<uint16_t>((m_template.attr2 & 0x0FFF) | (slot & 0xF) << 12);
}

void OamFontOverlay::renderCharacter(const CharInfo& glyph, int x, int y, int, int)
{
    // A font of another kind has no tiles behind these fields: they are checked at use.
    if (!hasFont() || uint64_t(glyph.tileOffset) + glyph.tileBytes > fontSize())
        return;
    // Bits 8 to 13 are kept, including the 0x2000 colour-mode bit; y is cut to eight bits, so y=-1
    // becomes 0xFF.
    m_template.attr0 = static_cast<uint16_t>((m_template.attr0 & 0x3F00) | (y & 0xFF) | (glyph.texX & 3) << 14);
    // x is cut to nine bits and bits 9 to 13 are kept.
    m_template.attr1 = static_cast<uint16_t>((m_template.attr1 & 0x3E00) | (x & 0x1FF) | (glyph.texY & 3) << 14);
    // The glyph's tile bytes go through the engine's sprite bank on every call, which returns the
    // tile number.
    const uint32_t tile = m_pSpriteBank->add(fontData() + glyph.tileOffset, glyph.tileBytes);
    // The tile number takes the low ten bits; the palette bits above are kept.
    m_template.attr2 = static_cast<uint16_t>((m_template.attr2 & 0xFC00) | (tile & 0x3FF));
    if (OamTable* table = oamTable(m_mainEngine != 0)) {
        const OamEntry entry = {m_template.attr0, m_template.attr1, m_template.attr2, 0};
        table->add(&entry);
    }
}

// ---- StreamingFontOverlay ----

StreamingFontOverlay::StreamingFontOverlay(const FontRef& font) : FontOverlay(font) {}

StreamingFontOverlay::StreamingFontOverlay(const std::string& name) : FontOverlay(fontByName(name)) {}

}  // namespace dslib
