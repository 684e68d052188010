// Fonts made by titlekit for the text tests: a metric font of plain blocks whose widths make the
// layout sums easy to follow, served by name from memory through the resource manager's file
// factory (beside the sprite stub of the sprite-object tests); and an overlay that records what its
// page walk draws.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/resource/FileResourceFactory.h"
#include "dslib/text/FontOverlay.h"
#include "spriteobject/SpriteObjectTestSupport.h"
#include "titlekit/font.h"

#include <gtest/gtest.h>

namespace text_test {

// A w x h block of one colour (white by default).
inline titlekit::FontGlyph block(uint16_t code, uint32_t w, uint32_t h, uint8_t top, uint8_t advance,
                                 uint8_t bearing = 0, const uint8_t rgba[4] = nullptr)
{
    static const uint8_t kWhite[4] = {255, 255, 255, 255};
    titlekit::FontGlyph g;
    g.code = code;
    g.top = top;
    g.advance = advance;
    g.bearing = bearing;
    g.image.width = w;
    g.image.height = h;
    for (uint32_t i = 0; i < w * h; ++i)
        g.image.rgba.insert(g.image.rgba.end(), rgba ? rgba : kWhite, (rgba ? rgba : kWhite) + 4);
    return g;
}

// Space 4, line height 10. Digits, letters, '?', '<' and '>': blocks of 5 x 7, two rows down the
// line, advance 6. '-': 3 x 1, advance 4. Wider 'W': 7 x 7, advance 8.
inline titlekit::FontSpec metricFont(uint8_t kind = titlekit::kFontQuads)
{
    titlekit::FontSpec spec;
    spec.kind = kind;
    spec.space = 4;
    spec.lineHeight = 10;
    spec.missing = block(0, 5, 7, 2, 6);
    for (int c = 33; c < 127; ++c) {
        if (c == '-')
            spec.glyphs.push_back(block(uint16_t(c), 3, 1, 5, 4));
        else if (c == 'W')
            spec.glyphs.push_back(block(uint16_t(c), 7, 7, 2, 8));
        else if (std::isalnum(c) || c == '?' || c == '<' || c == '>')
            spec.glyphs.push_back(block(uint16_t(c), 5, 7, 2, 6));
    }
    return spec;
}

inline titlekit::Bytes fontBytes(const titlekit::FontSpec& spec)
{
    titlekit::Bytes bytes;
    std::string error;
    EXPECT_TRUE(titlekit::writeFont(spec, bytes, &error)) << error;
    return bytes;
}

// A resource manager for the test's lifetime that finds fonts registered here by name and the
// sprite stub's sprites.
class FontScope {
public:
    FontScope() { m_resources.manager().appendFactory(new dslib::FileResourceFactory()); }

    void addFont(const std::string& path, titlekit::Bytes bytes)
    {
        m_files.push_back(std::move(bytes));
        EXPECT_TRUE(theDSLib.m_pFileMan->registerRamFile(path, m_files.back().data(),
                                                         static_cast<unsigned>(m_files.back().size())));
    }
    dslib::FontOverlay::FontRef font(const std::string& path) { return dslib::FontOverlay::fontByName(path); }
    sprite_test::ResourceScope& resources() { return m_resources; }

private:
    sprite_test::ResourceScope m_resources;
    std::deque<titlekit::Bytes> m_files;
};

// Records the glyphs of each draw: the character (found back from the glyph's texel column), where
// renderCharacter placed it and with which 5-bit alpha.
class RecordingOverlay : public dslib::FontOverlay {
public:
    struct Glyph {
        char c;
        int x, y, alpha;
    };

    explicit RecordingOverlay(const FontRef& font) : FontOverlay(font) {}
    void setupResources() override { ++setups; }
    void renderCharacter(const CharInfo& glyph, int x, int y, int, int alpha) override
    {
        drawn.push_back(Glyph{characterOf(glyph), x, y, alpha});
    }
    // A fresh draw at (x, y).
    void draw(int x = 0, int y = 0)
    {
        drawn.clear();
        render(x, y, 0);
    }
    std::string drawnText() const
    {
        std::string text;
        for (const Glyph& g : drawn)
            text.push_back(g.c);
        return text;
    }

    std::vector<Glyph> drawn;
    int setups = 0;

private:
    char characterOf(const CharInfo& glyph) const
    {
        for (uint32_t c = 33; c < 127; ++c) {
            const CharInfo known = getCharInfo(getMapping(c));
            if (getMapping(c) != 0 && known.texX == glyph.texX && known.texY == glyph.texY)
                return static_cast<char>(c);
        }
        return '#';  // the missing glyph
    }
};

}  // namespace text_test
