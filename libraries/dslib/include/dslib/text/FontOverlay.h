// Text in a font: one font resource and one prepared text, measured in words, lines and pages,
// aligned in a text area, revealed character by character if asked, and walked page by page so
// that each visible glyph reaches the renderer. The renderer is chosen by the font's kind byte
// (construct): textured quads, the emulated sprite table, or a streaming kind that draws nothing.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <map>
#include <string>

#include "dslib/core/math/Box.h"
#include "dslib/core/math/Vector.h"
#include "dslib/resource/BinaryResourceData.h"
#include "dslib/resource/ResourceRef.h"

namespace dslib {

class FontOverlay {
public:
    using FontRef = ResourceRef<BinaryResourceData, 1>;

    enum Kind : uint8_t {
        KIND_OAM_16 = 10,
        KIND_OAM_256 = 11,
        KIND_STREAMING = 95,
        KIND_BILLBOARD = 187,
    };

    enum Flags : uint8_t {
        FLAG_WRAP = 0x01,
        FLAG_CLIP = 0x02,
        FLAG_VALIGN_MIDDLE = 0x04,
        FLAG_VALIGN_BOTTOM = 0x08,
        FLAG_VALIGN_MASK = 0x0C,
        FLAG_HALIGN_CENTER = 0x10,
        FLAG_HALIGN_RIGHT = 0x20,
        FLAG_HALIGN_MASK = 0x30,
        FLAG_BOX_STALE = 0x40,
        FLAG_GEOMETRY_CHANGED = 0x80,
        FLAG_STALE = 0xC0,
    };

    // Codes with a meaning of their own (dispatched on a character's low 16 bits). The parameters of
    // 1, 2, 3, 7 and 8 are the characters that follow them.
    enum Code : uint32_t {
        CODE_PAUSE = 1,       // reveal budget -= parameter
        CODE_COLOR = 2,       // three parameters: red, green, blue, each 1 to 32
        CODE_PULSE = 3,       // parameter n > 0 starts pulsing, 0 stops it
        CODE_LEFT = 4,
        CODE_CENTER = 5,
        CODE_RIGHT = 6,
        CODE_PEN_X = 7,       // pen x := draw x + x offset + parameter
        CODE_LINE_Y = 8,      // the next line starts at draw y + y offset + parameter
        CODE_TAB = 9,
        CODE_NEWLINE = 10,
        CODE_RETURN = 13,
        CODE_SPACE = 32,
        CODE_HYPHEN = 45,
        CODE_HIGHLIGHT_ON = 60,
        CODE_HIGHLIGHT_OFF = 62,
        CODE_NBSP = 160,
        CODE_SOFT_HYPHEN = 173,
    };

    // A glyph record of the font.
    struct CharInfo {
        uint8_t xBearing = 0;  // added to the pen before the glyph is placed
        uint8_t yOffset = 0;   // from the top of the line
        uint8_t width = 0;
        uint8_t height = 0;
        uint8_t advance = 0;
        uint8_t unused = 0;
        uint16_t texX = 0;     // quads: texel column of the left edge; sprite table: shape code
        uint16_t texY = 0;     // quads: texel row of the top edge; sprite table: size code
        uint16_t tileBytes = 0;
        uint32_t tileOffset = 0;  // from the start of the font
    };

    static constexpr uint32_t kHeaderSize = 20;
    static constexpr uint32_t kCharInfoSize = 16;
    // Page indices are 16-bit: a longer text could never be paged to its end.
    static constexpr uint32_t kMaxTextLength = 0xFFFF;
    // Formatted texts are cut to this many characters.
    static constexpr uint32_t kMaxFormattedLength = 510;
    // At or below this opacity (about 3 percent) a glyph is not drawn.
    static constexpr int kMinAlpha = 132;

    // The overlay for the font's kind (187 quads, 10 or 11 sprite table, 95 streaming); null for a
    // missing or unreadable font or another kind. The caller owns the result.
    static FontOverlay* construct(const FontRef& font);
    // The same for a font found by name through the resource manager.
    static FontOverlay* construct(const std::string& name);
    // The font of that name from the resource manager (loaded while held); empty when there is none.
    static FontRef fontByName(const std::string& name);

    // Whether the bytes make a font: every count, size and offset lies inside them (see
    // FontOverlay.cpp).
    static bool isValidFont(const uint8_t* data, uint32_t size);

    // An unreadable font leaves the overlay without one: it measures every glyph as empty and
    // draws nothing.
    explicit FontOverlay(const FontRef& font);
    virtual ~FontOverlay();
    FontOverlay(const FontOverlay&) = delete;
    FontOverlay& operator=(const FontOverlay&) = delete;

    // Takes another font of the same kind; a missing or unreadable font or another kind is ignored.
    virtual void setFontResource(const FontRef& font);
    virtual void setPointHeight(unsigned) {}
    virtual void setFaceIndex(unsigned) {}
    // Both the requested and the layout scale become (x, y, 0).
    virtual void setScale(const basic_uVector<int>& scale);
    virtual void renderFast(int x, int y, int z) { render(x, y, z); }
    virtual void renderSimple(int x, int y, int z) { render(x, y, z); }
    virtual void blitTo(void*, int, int) {}
    virtual void setKerning(unsigned kerning) { m_kerning = static_cast<uint8_t>(kerning); }
    // The glyph of a character the font does not map: 0, the missing glyph.
    virtual unsigned addMapping(uint32_t) const { return 0; }
    // The longest run from start that stays below maxWidth, counting the character that reaches it
    // (so a line always advances); its width plus the kerning.
    virtual int getMaxWord(unsigned start, int maxWidth, unsigned* count = nullptr) const;
    // A measuring hook: returns the width it is given.
    virtual int registerWord(unsigned, unsigned, int width) const { return width; }
    virtual void setupResources() = 0;
    virtual void renderCharacter(const CharInfo& glyph, int x, int y, int z, int alpha) = 0;

    // The text, prepared (see prepareText); the page end becomes the length of the prepared piece.
    void setText(const wchar_t* text);
    void setText(const char* text);
    void appendText(const wchar_t* text);
    void appendText(const char* text);
    // Formatted (at most 510 characters); these mark only the glyph geometry as changed.
    void setTextF(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void appendTextF(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void setTextVF(const char* format, va_list args);
    void appendTextVF(const char* format, va_list args);
    const std::wstring& getText() const { return m_text; }

    // Page start := offset, page end := the text length.
    void setTextOffset(unsigned offset);
    // Moves to the page after the one the last draw showed; nothing when that page reached the end.
    void nextPage();
    // Where the page starting at `boundary` should start, so that a control code is not cut from
    // its parameters: a code 1, 2, 3, 7 or 8 at most four characters before it.
    unsigned checkCharCodeOnPageBoundary(unsigned boundary) const;
    bool fitsOnOnePage();

    // Measures in pixels, counts in characters of the prepared text.
    int getWordWidth(unsigned start, unsigned* count = nullptr) const;
    int getLineWidth(unsigned start, unsigned* count = nullptr) const;
    int getTextHeight(unsigned start, unsigned* lines = nullptr) const;
    int getTextWidth() const;
    int getAlignedX(int x, unsigned start, unsigned* count = nullptr) const;
    int getAlignedY(int y, unsigned start) const;
    // round(advance x layout scale x) of the code's glyph.
    int getCharSpaceX(uint32_t code) const;
    // round(line height x layout scale y) + line spacing.
    int getLinePitch() const;
    // The text's box from the offsets (20.12), recomputed when marked stale; alignment not applied.
    const basic_sBox<int>& getBoundingBox();

    // The glyph index of a character (its low 16 bits looked up in the character map).
    unsigned getMapping(uint32_t code) const;
    // The glyph record; an index the font does not have gives an empty record.
    CharInfo getCharInfo(unsigned glyph) const;

    // Refused when it would make the line pitch 0.
    void setSpacing(int spacing);
    int getSpacing() const { return m_lineSpacing; }
    unsigned getKerning() const { return m_kerning; }
    void setHighlightColor(unsigned short color) { m_highlightColor = color & 0x7FFF; }
    unsigned short getHighlightColor() const { return m_highlightColor; }
    const basic_sVector<int>& getScale() const { return m_scale; }
    const basic_sVector<int>& getLayoutScale() const { return m_layoutScale; }

    // The font: its handle (empty when missing), kind byte and header values (0 when missing).
    const FontRef& getFontResource() const { return m_font; }
    bool hasFont() const { return m_pHeader != nullptr; }
    uint8_t getKind() const { return m_pHeader != nullptr ? m_pHeader[14] : 0; }
    uint8_t getSpaceAdvance() const { return m_pHeader != nullptr ? m_pHeader[15] : 0; }
    uint8_t getLineHeight() const { return m_pHeader != nullptr ? m_pHeader[16] : 0; }

    // The compiled-in font: kept, never read on this platform.
    static void setStaticFontData(const void* data);
    static void registerStaticFontData(const std::string&) {}

    // Walks the current page from (x, y), handing each visible glyph to renderCharacter with
    // alpha = (opacity x 31) >> 12 of the glyph.
    void render(int x, int y, int z);

    static const void* ms_pStaticFontData;
    // Replacement texts for characters a font lacks. Nothing adds entries.
    static std::map<uint32_t, std::wstring> ms_tokenDictionary;
    // While set, codes 60 and 62 switch the highlight colour instead of being glyphs.
    static bool ms_specialHighlightingOn;

    // Settings that owners write directly.
    int32_t m_areaWidth;
    int32_t m_areaHeight;
    int32_t m_xOffset = 0;
    int32_t m_yOffset = 0;
    uint16_t m_color = 0x7FFF;
    uint16_t m_revealCost = 0;     // budget per shown character; 0 shows the page at once
    uint16_t m_revealCounter = 0;  // draws since the page started revealing
    uint16_t m_pageStart = 0;
    uint16_t m_pageEnd = 0;
    int16_t m_opacity = 4096;
    uint8_t m_flags = FLAG_STALE;
    uint8_t m_kerning = 0;         // pixels taken off each glyph advance
    int8_t m_lineSpacing = 0;      // pixels added to each line pitch
    uint8_t m_pageShown = 1;       // the last draw showed the whole page
    uint16_t m_highlightColor = 0x7C1D;

protected:
    // Receives what the page walk places.
    class GlyphSink {
    public:
        // lineY is the line's top; alpha is the glyph's opacity (20.12), above kMinAlpha.
        virtual void glyph(const CharInfo& info, int left, int lineY, int alpha) = 0;
        virtual void color(uint32_t red, uint32_t green, uint32_t blue) {}
        virtual void highlight(bool on) {}

    protected:
        ~GlyphSink() = default;
    };

    // The line walk of one draw from (x, y): alignment, clipping, the reveal budget, control codes;
    // then the page bookkeeping (page shown, page end, reveal counter). Scaled glyphs take the layout
    // scale for bearing, advance and width; pulsing follows code 3.
    void walkPage(int x, int y, bool scaledGlyphs, bool pulsing, GlyphSink& sink);

    // round(a x s) for whole pixels a and a 20.12 factor s: ((a x 4096 x s + 2048) >> 12 + 2048) >> 12.
    static int scaled(int a, int s);

    // For the last holder of the font's data: the glyph texture leaves the cache and its key is
    // forgotten, so that a later font at the same address cannot be shown with these glyphs.
    void releaseGlyphTexture();

    const uint8_t* glyphImage() const { return m_pGlyphImage; }
    uint32_t glyphImageSize() const;
    const uint8_t* palette() const { return m_pPalette; }
    const uint8_t* fontData() const { return m_pHeader; }
    uint32_t fontSize() const { return m_fontSize; }

    FontRef m_font;
    // Into the font's data; all null when there is no font.
    const uint8_t* m_pHeader = nullptr;
    const uint8_t* m_pCharMap = nullptr;
    const uint8_t* m_pCharInfo = nullptr;
    const uint8_t* m_pGlyphImage = nullptr;
    const uint8_t* m_pPalette = nullptr;
    uint32_t m_fontSize = 0;
    uint32_t m_mapCount = 0;
    uint32_t m_glyphCount = 0;
    basic_sBox<int> m_box;
    std::wstring m_text;
    basic_sVector<int> m_scale{4096, 4096, 0};
    basic_sVector<int> m_layoutScale{4096, 4096, 0};

private:
    void attach(const FontRef& font);
    // Text preparation: control codes kept with their parameters, a tab as four spaces, carriage
    // returns dropped, a character the font lacks replaced from the token dictionary or by "?".
    std::wstring prepareText(const wchar_t* text, size_t room) const;
    void replaceText(const wchar_t* text, uint8_t flags);
    void extendText(const wchar_t* text, uint8_t flags);
    void formatText(bool append, const char* format, va_list args);
    uint32_t code(unsigned index) const { return static_cast<uint32_t>(m_text[index]) & 0xFFFF; }
    uint32_t parameter(unsigned index) const;
    // One past a control code and its parameters, never past the end of the text.
    unsigned skipCode(unsigned index, unsigned parameters) const;
    // A character's width inside a word.
    int wordCharWidth(uint32_t character) const;
    int spaceWidth() const;
};

}  // namespace dslib
