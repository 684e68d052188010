// Text layout over the metric font (blocks 5 x 7 advancing 6, '-' advancing 4, 'W' 8, space 4,
// line 10): preparation, word and line widths with wrapping and breaking, heights with clipping,
// alignment, the bounding box, and the page walk with its control codes, clipping, paging and
// typewriter reveal.
#include "TextTestSupport.h"

#include <string>

namespace {

using dslib::FontOverlay;
using text_test::RecordingOverlay;

class LayoutTest : public ::testing::Test {
protected:
    LayoutTest()
    {
        m_overlay.m_areaWidth = 256;
        m_overlay.m_areaHeight = 192;
    }

    struct Fonts : text_test::FontScope {
        Fonts() { addFont("/fonts/metric.fnt", text_test::fontBytes(text_test::metricFont())); }
    } m_fonts;
    RecordingOverlay m_overlay{m_fonts.font("/fonts/metric.fnt")};
};

TEST_F(LayoutTest, PreparationKeepsControlCodesAndReplacesWhatTheFontLacks)
{
    ASSERT_TRUE(m_overlay.hasFont());
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"a\tb", L"a    b"},
        {L"a\rb\r", L"ab"},
        {L"a~b\xE9", L"a?b?"},                        // neither is in the font
        {L"\x01\x05" L"ab", L"\x01\x05" L"ab"},       // a pause and its parameter
        {L"a\x02\x20\x01\x01" L"b", L"a\x02\x20\x01\x01" L"b"},
        {L"a\x05\n \xA0\xAD" L"b", L"a\x05\n \xA0\xAD" L"b"},
        {L"ab\x07", L"ab"},                           // a code cut from its parameter is dropped
        {L"ab\x02\x03\x04", L"ab"},
        {L"a-b", L"a-b"},
    };
    for (const auto& c : cases) {
        m_overlay.setText(c.in);
        EXPECT_EQ(m_overlay.getText(), std::wstring(c.out)) << testing::PrintToString(std::wstring(c.in));
        EXPECT_EQ(m_overlay.m_pageEnd, m_overlay.getText().size());
    }

    FontOverlay::ms_tokenDictionary[0xE9] = L"e'";
    m_overlay.setText(L"caf\xE9");
    FontOverlay::ms_tokenDictionary.clear();
    EXPECT_EQ(m_overlay.getText(), L"cafe'");

    // Narrow text is widened byte by byte.
    m_overlay.setText("ab\xE9");
    EXPECT_EQ(m_overlay.getText(), L"ab?");

    // Page indices are 16-bit, so a text stops at 65535 characters.
    m_overlay.setText(std::wstring(70000, L'a').c_str());
    EXPECT_EQ(m_overlay.getText().size(), 65535u);
    EXPECT_EQ(m_overlay.m_pageEnd, 65535u);
}

TEST_F(LayoutTest, SettersMarkTheLayoutAndAppendingSetsThePageEndToThePiece)
{
    m_overlay.setText(L"abc");
    EXPECT_EQ(m_overlay.m_flags & FontOverlay::FLAG_STALE, FontOverlay::FLAG_STALE);
    m_overlay.appendText(L"de");
    EXPECT_EQ(m_overlay.getText(), L"abcde");
    EXPECT_EQ(m_overlay.m_pageEnd, 2u);
    EXPECT_EQ(m_overlay.getBoundingBox().maxX, 30 * 4096);

    // Formatted text marks only the geometry: the box keeps the old text's width until a plain
    // change marks it stale.
    m_overlay.setTextF("%d-%s", 42, "x");
    EXPECT_EQ(m_overlay.getText(), L"42-x");
    EXPECT_EQ(m_overlay.m_flags & FontOverlay::FLAG_STALE, FontOverlay::FLAG_GEOMETRY_CHANGED);
    EXPECT_EQ(m_overlay.getBoundingBox().maxX, 30 * 4096);
    m_overlay.setTextOffset(0);
    EXPECT_EQ(m_overlay.getBoundingBox().maxX, 22 * 4096);

    m_overlay.appendTextF("%s", "!");
    EXPECT_EQ(m_overlay.getText(), L"42-x?");
    m_overlay.setTextF("%s", std::string(600, 'a').c_str());
    EXPECT_EQ(m_overlay.getText().size(), 510u);
}

TEST_F(LayoutTest, LineWidthsBreakAtSpacesHyphensAndSoftHyphensAndCutLongWords)
{
    const struct {
        const wchar_t* text;
        int area;
        bool wrap;
        unsigned kerning;
        int xOffset;
        unsigned start;
        int width;
        unsigned count;
    } cases[] = {
        {L"ab cd", 256, false, 0, 0, 0, 28, 5},
        {L"ab cd ef", 20, true, 0, 0, 0, 12, 2},             // breaks before the space
        {L"ab cd ef", 20, true, 0, 0, 2, 12, 3},             // its space belongs to the next line
        {L" ab", 256, false, 0, 0, 0, 12, 3},
        {L"ab\ncd", 256, false, 0, 0, 0, 12, 3},
        {L"ab\x05" L"cd", 256, false, 0, 0, 0, 12, 3},
        {L"ab\x07\x05" L"cd", 256, false, 0, 0, 0, 12, 4},   // ends with its parameter
        {L"ab\x01\x05" L"cd", 256, false, 0, 0, 0, 24, 6},   // a pause takes no room
        {L"ab-cd", 20, true, 0, 0, 0, 16, 3},                // breaks after the hyphen
        {L"ab\xAD" L"cd", 20, true, 0, 0, 0, 16, 3},         // soft hyphen at the break: "-" added
        {L"ab\xAD" L"cd", 30, true, 0, 0, 0, 24, 5},         // elsewhere it takes no room
        {L"abcdef", 20, true, 0, 0, 0, 18, 4},               // cut after the character reaching 20
        {L"ab", 3, true, 0, 0, 0, 0, 1},                     // one glyph wider than the area
        {L"ab\xA0" L"cd", 20, true, 0, 0, 0, 16, 4},         // no break at a non-breaking space
        {L"ab", 10, true, 0, 10, 0, 0, 1},                   // no room at all still advances
        {L"aW", 256, false, 0, 0, 0, 14, 2},
        {L"ab", 256, false, 1, 0, 0, 11, 2},                 // kerning, plus once at the text's end
        {L"ab cd", 256, false, 1, 0, 0, 25, 5},
        {L"ab cd ef", 28, true, 0, 0, 0, 28, 5},             // exactly the limit still fits
        {L"ab cd ef", 28, true, 0, 2, 0, 12, 2},             // the x offset narrows it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)) + " area " + std::to_string(c.area));
        m_overlay.setText(c.text);
        m_overlay.m_areaWidth = c.area;
        m_overlay.m_xOffset = c.xOffset;
        m_overlay.setKerning(c.kerning);
        m_overlay.m_flags = c.wrap ? FontOverlay::FLAG_WRAP : 0;
        unsigned count = 99;
        EXPECT_EQ(m_overlay.getLineWidth(c.start, &count), c.width);
        EXPECT_EQ(count, c.count);
    }
}

TEST_F(LayoutTest, WordWidthsStopAtBreaksAndCountTheHyphen)
{
    const struct {
        const wchar_t* text;
        unsigned start;
        unsigned kerning;
        int width;
        unsigned count;
    } cases[] = {
        {L"ab-cd", 0, 0, 16, 3},
        {L"ab cd", 0, 1, 10, 2},    // cut by the space: no kerning added back
        {L"ab cd", 3, 1, 11, 2},    // reaches the end: kerning added back
        {L"ab", 2, 3, 3, 0},        // past the end: the kerning alone
        {L"a\x02\x01\x01\x01" L"b\nc", 0, 0, 12, 6},
    };
    for (const auto& c : cases) {
        m_overlay.setText(c.text);
        m_overlay.setKerning(c.kerning);
        unsigned count = 99;
        EXPECT_EQ(m_overlay.getWordWidth(c.start, &count), c.width) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(count, c.count);
    }
}

TEST_F(LayoutTest, HeightsCountLinesAndClippingStopsAtTheArea)
{
    const struct {
        const wchar_t* text;
        bool clip;
        int areaHeight;
        int spacing;
        int height;
        unsigned lines;
    } cases[] = {
        {L"", false, 192, 2, -2, 0},
        {L"ab\ncd\nef", false, 192, 0, 30, 3},
        {L"ab\ncd\nef", false, 192, 2, 34, 3},
        {L"ab\ncd\nef", true, 25, 0, 20, 2},
        {L"ab\ncd\nef", true, 30, 0, 30, 3},
        {L"ab\ncd\nef", true, 5, 0, 10, 1},   // at least one line counts
        {L"ab cd ef", false, 192, 0, 30, 3},  // wrapped at 20 below
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        m_overlay.setText(c.text);
        m_overlay.m_flags = static_cast<uint8_t>((c.clip ? FontOverlay::FLAG_CLIP : 0) | FontOverlay::FLAG_WRAP);
        m_overlay.m_areaWidth = 20;
        m_overlay.m_areaHeight = c.areaHeight;
        m_overlay.setSpacing(c.spacing);
        unsigned lines = 0;
        EXPECT_EQ(m_overlay.getTextHeight(0, &lines), c.height);
        EXPECT_EQ(lines, c.lines);
    }

    // A spacing that would make the pitch 0 is refused, at the scale in use.
    m_overlay.setSpacing(3);
    m_overlay.setSpacing(-10);
    EXPECT_EQ(m_overlay.getSpacing(), 3);
    m_overlay.setSpacing(-9);
    EXPECT_EQ(m_overlay.getLinePitch(), 1);
    m_overlay.setScale(dslib::basic_uVector<int>(2 * 4096, 2 * 4096, 4096));
    EXPECT_EQ(m_overlay.getScale().z, 0);
    m_overlay.setSpacing(-20);
    EXPECT_EQ(m_overlay.getSpacing(), -9);
    m_overlay.setSpacing(0);
    EXPECT_EQ(m_overlay.getLinePitch(), 20);
    EXPECT_EQ(m_overlay.getCharSpaceX('a'), 12);

    m_overlay.m_flags = 0;
    m_overlay.setText(L"ab\nabcd\na");
    EXPECT_EQ(m_overlay.getTextWidth(), 48);  // "abcd" at scale 2
    m_overlay.setText(L"");
    EXPECT_EQ(m_overlay.getTextWidth(), 0);
}

TEST_F(LayoutTest, AlignmentShiftsLinesInTheArea)
{
    const struct {
        const wchar_t* text;
        uint8_t flags;
        int area;
        int x;
    } horizontal[] = {
        {L"ab", 0, 40, 5},
        {L"ab", FontOverlay::FLAG_HALIGN_CENTER, 40, 5 + 14},
        {L"ab", FontOverlay::FLAG_HALIGN_RIGHT, 40, 5 + 27},
        {L"ab", FontOverlay::FLAG_HALIGN_MASK, 40, 5},            // both bits: left
        {L"abcd", FontOverlay::FLAG_HALIGN_CENTER, 10, 5 - 7},    // wider than the area, no wrap
        {L"abc\xAD" L"d", FontOverlay::FLAG_HALIGN_RIGHT | FontOverlay::FLAG_WRAP, 20, 5},  // 22 wide, kept at 0
    };
    for (const auto& c : horizontal) {
        m_overlay.setText(c.text);
        m_overlay.m_flags = c.flags;
        m_overlay.m_areaWidth = c.area;
        m_overlay.m_xOffset = 2;
        EXPECT_EQ(m_overlay.getAlignedX(3, 0), c.x) << testing::PrintToString(std::wstring(c.text));
    }

    const struct {
        uint8_t flags;
        int y;
    } vertical[] = {
        {0, 7},
        {FontOverlay::FLAG_VALIGN_MIDDLE, 7 + 10},
        {FontOverlay::FLAG_VALIGN_BOTTOM, 7 + 19},
        {FontOverlay::FLAG_VALIGN_MASK, 7},
    };
    m_overlay.setText(L"ab\ncd");
    m_overlay.m_areaHeight = 40;
    m_overlay.m_yOffset = 3;
    for (const auto& c : vertical) {
        m_overlay.m_flags = c.flags;
        EXPECT_EQ(m_overlay.getAlignedY(4, 0), c.y) << int(c.flags);
    }
}

TEST_F(LayoutTest, TheBoxSpansTheTextFromTheOffsetsWithoutAlignment)
{
    m_overlay.setText(L"ab\nabc");
    m_overlay.m_xOffset = 3;
    m_overlay.m_yOffset = -4;
    m_overlay.m_flags |= FontOverlay::FLAG_HALIGN_RIGHT;
    const dslib::basic_sBox<int>& box = m_overlay.getBoundingBox();
    EXPECT_EQ(box.minX, 3 * 4096);
    EXPECT_EQ(box.minY, -4 * 4096);
    EXPECT_EQ(box.maxX, (3 + 18) * 4096);
    EXPECT_EQ(box.maxY, (-4 + 20) * 4096);
    EXPECT_EQ(m_overlay.m_flags & FontOverlay::FLAG_BOX_STALE, 0);
}

TEST_F(LayoutTest, TheWalkPlacesGlyphsLineByLineAndFollowsControlCodes)
{
    m_overlay.setText(L"ab\ncd");
    m_overlay.draw(10, 20);
    EXPECT_EQ(m_overlay.setups, 1);
    ASSERT_EQ(m_overlay.drawnText(), "abcd");
    const int expected[4][2] = {{10, 22}, {16, 22}, {10, 32}, {16, 32}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m_overlay.drawn[size_t(i)].x, expected[i][0]) << i;
        EXPECT_EQ(m_overlay.drawn[size_t(i)].y, expected[i][1]) << i;
        EXPECT_EQ(m_overlay.drawn[size_t(i)].alpha, 31) << i;
    }

    // A centring code ends its line and centres the lines after it.
    m_overlay.m_areaWidth = 40;
    m_overlay.setText(L"ab\n\x05" L"cd");
    m_overlay.draw(10, 20);
    ASSERT_EQ(m_overlay.drawnText(), "abcd");
    EXPECT_EQ(m_overlay.drawn[0].x, 10);
    EXPECT_EQ(m_overlay.drawn[2].x, 10 + 14);
    EXPECT_EQ(m_overlay.drawn[2].y, 20 + 20 + 2);
    EXPECT_EQ(m_overlay.m_flags & FontOverlay::FLAG_HALIGN_MASK, FontOverlay::FLAG_HALIGN_CENTER);

    // Code 8 puts the next line at draw y + y offset + its parameter.
    m_overlay.m_flags = 0;
    m_overlay.setText(L"ab\x08\x32" L"cd");
    m_overlay.draw(10, 20);
    ASSERT_EQ(m_overlay.drawnText(), "abcd");
    EXPECT_EQ(m_overlay.drawn[2].y, 20 + 50 + 2);

    // A soft hyphen shows as "-" only where it breaks the line.
    m_overlay.m_flags = FontOverlay::FLAG_WRAP;
    m_overlay.m_areaWidth = 24;
    m_overlay.setText(L"abc\xAD" L"def");
    m_overlay.draw();
    EXPECT_EQ(m_overlay.drawnText(), "abc-def");
    m_overlay.m_areaWidth = 60;
    m_overlay.draw();
    EXPECT_EQ(m_overlay.drawnText(), "abcdef");

    // "<" and ">" are glyphs unless special highlighting is on; then they take no room.
    m_overlay.setText(L"a<b>c");
    m_overlay.draw();
    EXPECT_EQ(m_overlay.drawnText(), "a<b>c");
    FontOverlay::ms_specialHighlightingOn = true;
    m_overlay.draw();
    FontOverlay::ms_specialHighlightingOn = false;
    ASSERT_EQ(m_overlay.drawnText(), "abc");
    EXPECT_EQ(m_overlay.drawn[2].x, 12);

    m_overlay.setText(L"");
    m_overlay.draw();
    EXPECT_TRUE(m_overlay.drawn.empty());
}

TEST_F(LayoutTest, ClippingSkipsWhatLiesOutsideTheArea)
{
    const struct {
        const wchar_t* text;
        int xOffset, yOffset, width;
        const char* drawn;
    } cases[] = {
        {L"abc", 0, 0, 10, "ab"},      // c starts at the area's right edge
        {L"abc", -6, 0, 256, "bc"},    // a ends left of the area
        {L"ab\ncd", 0, -10, 256, "cd"},  // the first line lies above the area
        {L"ab\ncd\nef\ngh", 0, 0, 256, "abcd"},  // the third line would pass the bottom
    };
    for (const auto& c : cases) {
        m_overlay.setText(c.text);
        m_overlay.m_flags = FontOverlay::FLAG_CLIP;
        m_overlay.m_xOffset = c.xOffset;
        m_overlay.m_yOffset = c.yOffset;
        m_overlay.m_areaWidth = c.width;
        m_overlay.m_areaHeight = 25;
        m_overlay.draw();
        EXPECT_EQ(m_overlay.drawnText(), c.drawn) << testing::PrintToString(std::wstring(c.text));
    }
}

TEST_F(LayoutTest, PagesEndAtTheFirstCharacterThatDidNotFitAndKeepControlCodesWithTheirParameters)
{
    m_overlay.m_flags = FontOverlay::FLAG_CLIP;
    m_overlay.m_areaHeight = 25;
    m_overlay.setText(L"ab\ncd\n\x02\x20\x01\x01" L"ef\ngh");
    m_overlay.draw();
    EXPECT_EQ(m_overlay.drawnText(), "abcd");
    EXPECT_EQ(m_overlay.m_pageShown, 1);
    EXPECT_EQ(m_overlay.m_pageEnd, 10u);  // 'e'
    EXPECT_FALSE(m_overlay.fitsOnOnePage());

    m_overlay.m_revealCounter = 7;
    m_overlay.nextPage();
    EXPECT_EQ(m_overlay.m_pageStart, 6u);  // back onto the colour code
    EXPECT_EQ(m_overlay.m_pageEnd, m_overlay.getText().size());
    EXPECT_EQ(m_overlay.m_revealCounter, 0u);
    m_overlay.draw();
    EXPECT_EQ(m_overlay.drawnText(), "efgh");
    EXPECT_EQ(m_overlay.drawn[0].y, 2);
    EXPECT_EQ(m_overlay.m_pageEnd, m_overlay.getText().size());

    // The last page: nothing further.
    m_overlay.nextPage();
    EXPECT_EQ(m_overlay.m_pageStart, 6u);

    // The boundary moves back only onto codes 1, 2, 3, 7 and 8 that lie after the page start and
    // at least two characters before it.
    m_overlay.setText(L"\x01\x05" L"ab\x07\x03" L"cdefgh");
    const struct {
        unsigned pageStart;
        unsigned boundary;
        unsigned result;
    } boundaries[] = {
        {0, 6, 4},    // code 7 two before
        {0, 7, 4},
        {0, 10, 10},  // four back reach only letters
        {0, 4, 4},    // the pause at 0 is the page start itself
        {0, 2, 2},    // one position after the start is not enough
        {3, 6, 4},
        {4, 6, 6},
    };
    for (const auto& b : boundaries) {
        m_overlay.m_pageStart = static_cast<uint16_t>(b.pageStart);
        EXPECT_EQ(m_overlay.checkCharCodeOnPageBoundary(b.boundary), b.result) << b.pageStart << " " << b.boundary;
    }
}

TEST_F(LayoutTest, TheTypewriterRevealFadesInTheCharacterBeingRevealed)
{
    m_overlay.setText(L"abcd");
    m_overlay.m_revealCost = 4;
    m_overlay.m_revealCounter = 10;
    m_overlay.draw();
    ASSERT_EQ(m_overlay.drawnText(), "abc");
    EXPECT_EQ(m_overlay.drawn[0].alpha, 31);
    EXPECT_EQ(m_overlay.drawn[1].alpha, 31);
    EXPECT_EQ(m_overlay.drawn[2].alpha, 15);  // half of 4096
    EXPECT_EQ(m_overlay.m_pageShown, 0);
    EXPECT_EQ(m_overlay.m_revealCounter, 11u);

    // A counter at 0 shows nothing yet; the count climbs one per draw until the page is shown.
    m_overlay.m_revealCounter = 0;
    m_overlay.draw();
    EXPECT_TRUE(m_overlay.drawn.empty());
    EXPECT_EQ(m_overlay.m_revealCounter, 1u);
    m_overlay.m_revealCounter = 17;
    m_overlay.draw();
    EXPECT_EQ(m_overlay.drawnText(), "abcd");
    EXPECT_EQ(m_overlay.m_pageShown, 1);
    EXPECT_EQ(m_overlay.m_revealCounter, 17u);

    // A pause takes its parameter from the budget.
    m_overlay.setText(L"\x01\x05" L"ab");
    m_overlay.m_revealCost = 1;
    m_overlay.m_revealCounter = 6;
    m_overlay.draw();
    EXPECT_EQ(m_overlay.drawnText(), "a");
    EXPECT_EQ(m_overlay.m_pageShown, 0);

    // Pulsing (code 3, n = 1): the level follows the counter's low n + 2 bits.
    m_overlay.setText(L"\x03\x01" L"ab");
    m_overlay.m_revealCost = 0;
    m_overlay.m_revealCounter = 5;  // level (5 & 7) << 9 = 2560, rising
    m_overlay.draw();
    ASSERT_EQ(m_overlay.drawnText(), "ab");
    EXPECT_EQ(m_overlay.drawn[0].alpha, (2560 * 31) >> 12);
    m_overlay.m_revealCounter = 13;  // bit 3 set: falling, 4096 - 2560
    m_overlay.draw();
    EXPECT_EQ(m_overlay.drawn[0].alpha, (1536 * 31) >> 12);
    // Without a reveal cost the page shows at once and the counter stays.
    EXPECT_EQ(m_overlay.m_revealCounter, 13u);
}

}  // namespace
