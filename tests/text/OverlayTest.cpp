// Overlays by font kind, replacing a font, the streaming and sprite-table renderers.
#include "TextTestSupport.h"

#include "dslib/gfx/OamManager.h"
#include "dslib/gfx/SpriteVramManager.h"
#include "dslib/text/FontOverlays.h"
#include "gfx/GfxTestSupport.h"
#include "support/MissingReports.h"

#include <memory>

namespace {

using dslib::FontOverlay;
using dslib::OamFontOverlay;

class OverlayTest : public ::testing::Test {
protected:
    struct Fonts : text_test::FontScope {
        Fonts()
        {
            addFont("/fonts/quads.fnt", text_test::fontBytes(text_test::metricFont()));
            addFont("/fonts/streaming.fnt", text_test::fontBytes(text_test::metricFont(titlekit::kFontStreaming)));
            addFont("/fonts/tiles16.fnt", text_test::fontBytes(text_test::metricFont(titlekit::kFontSprite16)));
            addFont("/fonts/tiles256.fnt", text_test::fontBytes(text_test::metricFont(titlekit::kFontSprite256)));
            titlekit::FontSpec tall = text_test::metricFont();
            tall.lineHeight = 20;
            addFont("/fonts/tall.fnt", text_test::fontBytes(tall));
            titlekit::Bytes other = text_test::fontBytes(text_test::metricFont());
            other[14] = 42;  // a kind no renderer knows
            addFont("/fonts/other.fnt", other);
            titlekit::Bytes cut = text_test::fontBytes(text_test::metricFont());
            cut.resize(cut.size() / 2);
            addFont("/fonts/cut.fnt", cut);
        }
    } m_fonts;
};

TEST_F(OverlayTest, TheFontsKindChoosesTheRenderer)
{
    const struct {
        // Each case pairs a font path with the renderer name the loop should derive; a null
        // renderer is compared as "none", which is also the name the loop keeps when construct
        // returns nothing.
        const char* name;
        const char* renderer;  // null: no overlay
    } cases[] = {
        {"/fonts/quads.fnt", "quads"},
        {"/FONTS/Quads.fnt", "quads"},  // names are found as the file manager finds them
        {"/fonts/streaming.fnt", "streaming"},
        {"/fonts/tiles16.fnt", "sprite table"},
        {"/fonts/tiles256.fnt", "sprite table"},
        {"/fonts/other.fnt", nullptr},
        {"/fonts/cut.fnt", nullptr},       // unreadable: treated as missing
        {"/fonts/missing.fnt", nullptr},
    };
    // The report collector gathers only what is reported while it lives, so its summary covers
    // just the eight constructions below.
    test_support::MissingReports reports;
    for (const auto& c : cases) {
        // construct chooses the overlay subclass from the font's kind; the dynamic_cast chain
        // below turns whichever subclass came back into a name.
        std::unique_ptr<FontOverlay> overlay(FontOverlay::construct(std::string(c.name)));
        std::string renderer = "none";
        if (dynamic_cast<dslib::BillBoardFontOverlay*>(overlay.get()))
            renderer = "quads";
        else if (dynamic_cast<dslib::StreamingFontOverlay*>(overlay.get()))
            renderer = "streaming";
        else if (auto* oam = dynamic_cast<OamFontOverlay*>(overlay.get()))
            renderer = oam->isMainEngine() ? "sprite table" : "sub sprite table";
        EXPECT_EQ(renderer, c.renderer ? c.renderer : "none") << c.name;
        // Every overlay that was built starts from the same defaults whatever its kind: line
        // height 10 from the metric font, only the stale flag set, and page 1 shown.
        if (overlay) {
            EXPECT_TRUE(overlay->hasFont());
            EXPECT_EQ(overlay->getLineHeight(), 10);
            EXPECT_EQ(overlay->m_flags, FontOverlay::FLAG_STALE);
            EXPECT_EQ(overlay->m_color, 0x7FFF);
            EXPECT_EQ(overlay->m_opacity, 4096);
            EXPECT_EQ(overlay->getHighlightColor(), 0x7C1D);
            EXPECT_EQ(overlay->m_pageShown, 1);
        }
    }
    // The fonts not had are named in the missing-data report (a found one under its file's path).
    EXPECT_EQ(reports.summary(), (std::vector<std::string>{
                                     "font /fonts/other.fnt: damaged: a font of a kind no renderer draws",
                                     "font /fonts/cut.fnt: damaged: not a readable font",
                                     "font /fonts/missing.fnt: not found",
                                 }));
    // An overlay built on an unreadable font holds none and measures nothing.
    dslib::StreamingFontOverlay empty(m_fonts.font("/fonts/cut.fnt"));
    // Built directly rather than through construct, so the constructor itself has to accept a font
    // reference that holds nothing.
    EXPECT_FALSE(empty.hasFont());
    EXPECT_FALSE(empty.getFontResource());
    empty.setText(L"ab cd");
    EXPECT_EQ(empty.getText(), L"?? ??");
    EXPECT_EQ(empty.getTextWidth(), 0);
    empty.render(0, 0, 0);
}

TEST_F(OverlayTest, ReplacingTheFontTakesOnlyAReadableFontOfTheSameKind)
{
    titlekit::Bytes head = text_test::fontBytes(text_test::metricFont());
    head[7] = 0x7F;  // the glyph images far past the end
    m_fonts.addFont("/fonts/head.fnt", head);
    std::unique_ptr<FontOverlay> overlay(FontOverlay::construct(std::string("/fonts/quads.fnt")));
    ASSERT_TRUE(overlay);
    // The loader is kept so each refused replacement below can be shown to leave this very
    // resource in place.
    dslib::ResourceLoader* quads = overlay->getFontResource().getLoader();
    EXPECT_EQ(quads->getLoadCount(), 1u);
    // Flags are cleared so that a refused replacement which still marked the overlay stale would
    // be caught by the check inside the loop.
    overlay->m_flags = 0;
    const struct {
        const char* font;
        const char* reported;  // the missing-data report's line
    } ignored[] = {
        {"/fonts/streaming.fnt", "font /fonts/streaming.fnt: damaged: a font of kind 95 cannot replace the text's font of kind 187"},
        {"/fonts/tiles16.fnt", "font /fonts/tiles16.fnt: damaged: a font of kind 10 cannot replace the text's font of kind 187"},
        {"/fonts/cut.fnt", "font /fonts/cut.fnt: damaged: not a readable font"},
        {"/fonts/head.fnt", "font /fonts/head.fnt: damaged: not a readable font"},
        {"/fonts/missing.fnt", "font /fonts/missing.fnt: not found"},
    };
    for (const auto& c : ignored) {
        // A fresh collector per font limits the report to that one setFontResource call, so each
        // refusal must yield exactly its own line.
        test_support::MissingReports reports;
        overlay->setFontResource(m_fonts.font(c.font));
        EXPECT_EQ(overlay->getFontResource().getLoader(), quads) << c.font;
        EXPECT_EQ(overlay->m_flags, 0) << c.font;
        EXPECT_EQ(reports.summary(), std::vector<std::string>{c.reported});
    }
    test_support::MissingReports reports;
    // The tall font has the same kind as the quads font, so it is accepted: line height 10 becomes
    // 20, the stale flag comes back, and nothing is reported.
    overlay->setFontResource(m_fonts.font("/fonts/tall.fnt"));
    EXPECT_EQ(overlay->getLineHeight(), 20);
    EXPECT_EQ(overlay->m_flags, FontOverlay::FLAG_STALE);
    EXPECT_EQ(overlay->getFontResource().getLoader()->getLoadCount(), 1u);
    EXPECT_TRUE(reports.items().empty());
    // The old font is no longer loaded by the overlay.
    EXPECT_EQ(m_fonts.font("/fonts/quads.fnt").getLoader()->getLoadCount(), 1u);
}

TEST_F(OverlayTest, TheStreamingRendererDrawsNothingButKeepsThePageBookkeeping)
{
    dslib::StreamingFontOverlay overlay(m_fonts.font("/fonts/streaming.fnt"));
    overlay.setText(L"abcd");
    // Four characters at a cost of 4 need a budget of 16; with 10 the page cannot be finished, so
    // renderFast leaves it unshown and only advances the counter by one.
    overlay.m_revealCost = 4;
    overlay.m_revealCounter = 10;
    overlay.renderFast(0, 0, 0);
    EXPECT_EQ(overlay.m_pageShown, 0);
    EXPECT_EQ(overlay.m_revealCounter, 11u);
    overlay.m_revealCounter = 17;  // four characters of 4, and the budget left positive
    // With 17 the budget covers all 16 and leaves 1 over, so this call marks the page shown even
    // though the streaming renderer draws no glyph.
    overlay.renderSimple(0, 0, 0);
    EXPECT_EQ(overlay.m_pageShown, 1);
}

TEST_F(OverlayTest, TheSpriteTableRendererPutsEachGlyphIntoTheChosenTable)
{
    dslib::OamManager oam;
    oam.initMain();
    oam.initSub();
    gfx_test::ScopedSlot<dslib::OamManager> slot(theDSLib.m_pOamManager, &oam);
    // Both banks are set up before the loop; each case sets its bank up again so tile numbering
    // restarts at 0, which the attribute 2 checks rely on.
    for (bool main : {true, false})
        OamFontOverlay::spriteBank(main).init(32, 0x06400000, 0x4000);

    const struct {
        // The 16-colour font takes one tile per glyph and leaves bit 13 clear; the 256-colour font
        // sets it and takes two; the last case sends the 16-colour font to the sub engine.
        const char* font;
        bool main;
        uint16_t colours256;  // attribute 0 bit 13
        uint16_t tilesPerGlyph;
    } cases[] = {
        {"/fonts/tiles16.fnt", true, 0, 1},
        {"/fonts/tiles256.fnt", true, 0x2000, 2},
        {"/fonts/tiles16.fnt", false, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        oam.clear();
        OamFontOverlay::spriteBank(c.main).init(32, 0x06400000, 0x4000);
        OamFontOverlay overlay(m_fonts.font(c.font), c.main);
        overlay.setText(L"ab");
        overlay.render(10, 20, 0);
        // Only the chosen engine's table may gain entries; the other table must stay empty.
        const dslib::OamTable& table = c.main ? oam.m_main : oam.m_sub;
        const dslib::OamTable& other = c.main ? oam.m_sub : oam.m_main;
        ASSERT_EQ(table.m_used, 2);
        EXPECT_EQ(other.m_used, 0);
        // y 22 (a block starts two rows down), square 8 x 8 sprites (shape 0, size 0).
        EXPECT_EQ(table.m_entries[0].attr0, 22 | c.colours256);
        // x is 10 for 'a' and 16 for 'b', because each letter of the metric font advances 6.
        EXPECT_EQ(table.m_entries[0].attr1, 10);
        EXPECT_EQ(table.m_entries[1].attr1, 16);
        // The low ten bits of attribute 2 are the first tile: 0 for 'a', then tilesPerGlyph for
        // 'b', because 'a' took that many tiles first.
        EXPECT_EQ(table.m_entries[0].attr2 & 0x3FF, 0);
        EXPECT_EQ(table.m_entries[1].attr2 & 0x3FF, c.tilesPerGlyph);
    }

    // Another kind's records hold no tiles; fields that would reach past the font are not read.
    titlekit::Bytes bytes = text_test::fontBytes(text_test::metricFont());
    titlekit::FontInfo info;
    ASSERT_TRUE(titlekit::readFont(bytes, info));
    // Records start after a 20-byte header plus 4 bytes per map entry, rounded to a multiple of 4,
    // and each record is 16 bytes long; with 3 entries that gives 20 + 12 + 3 = 35, rounded down
    // to 32.
    const size_t records = (20 + info.map.size() * 4 + 3) & ~size_t(3);
    for (const auto& [code, glyph] : info.map) {
        if (code == 'a') {
            bytes[records + glyph * 16 + 14] = 0xFF;  // tile offset far past the end
            bytes[records + glyph * 16 + 10] = 0x20;
        }
    }
    // This font keeps the quads kind, yet it is handed to a sprite-table overlay below.
    m_fonts.addFont("/fonts/quadsfar.fnt", bytes);
    oam.clear();
    OamFontOverlay overlay(m_fonts.font("/fonts/quadsfar.fnt"), true);
    overlay.setText(L"ab");
    overlay.render(0, 0, 0);
    // Only the 'a' record was changed, so 'b' alone becomes a sprite.
    EXPECT_EQ(oam.m_main.m_used, 1);
}

}  // namespace
