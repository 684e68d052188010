// Text drawn as glyph quads through the batcher: the vertices, texture coordinates, colours and
// entry of a run; the opacity threshold and colour codes; the arrays that only grow; a text drawn
// twice in one frame (the shadowed object); an overlay that goes before its frame is drawn; the glyph
// texture's lifetime; and pixels read back from texts in titlekit-made fonts.
#include "text/TextTestSupport.h"

#include "dslib/gfx/DataKeys.h"
#include "dslib/gfx/TextureVramManager.h"
#include "dslib/text/FontObject.h"
#include "dslib/text/FontOverlays.h"
#include "gfx/GfxTestSupport.h"
#include "gfx/render/RenderSupport.h"

#include <memory>

namespace {

using dslib::BillBoardFontOverlay;
using dslib::CommandBufferGLES;
using dslib::FontOverlay;
using gfx_render::Rgba;

class TextRenderTest : public gfx_render::RenderTest {
protected:
    struct Fonts : text_test::FontScope {
        Fonts()
        {
            addFont("/fonts/metric.fnt", text_test::fontBytes(text_test::metricFont()));
            titlekit::Bytes small;
            std::string error;
            EXPECT_TRUE(titlekit::fontFromSource("kind 187\nscale 1\n", small, error)) << error;
            addFont("/fonts/small.fnt", small);
        }
    } m_fonts;

    std::unique_ptr<BillBoardFontOverlay> overlay(const char* name = "/fonts/metric.fnt")
    {
        return std::make_unique<BillBoardFontOverlay>(m_fonts.font(name));
    }

    template <typename Draw>
    void frame(Draw draw)
    {
        m_cache.preFrame();
        m_buffer.beginCommandBuffer();
        draw();
        m_buffer.endCommandBuffer();
        m_cache.postFrame();
    }

    // The glyph image section of the overlay's font (where its texture's pixels are).
    static const uint8_t* glyphImage(const FontOverlay& o)
    {
        const uint8_t* font = o.getFontResource().getData()->data();
        return font + (uint32_t(font[4]) | uint32_t(font[5]) << 8 | uint32_t(font[6]) << 16 | uint32_t(font[7]) << 24);
    }

    // The glyph's texel rectangle over the texture's sides.
    static void expectTexture(const CommandBufferGLES::Vertex* q, const FontOverlay& o, uint32_t code)
    {
        const FontOverlay::CharInfo info = o.getCharInfo(o.getMapping(code));
        const uint8_t* font = o.getFontResource().getData()->data();
        const float width = float(8u << font[17]), height = float(8u << font[18]);
        EXPECT_FLOAT_EQ(q[0].u, info.texX / width);
        EXPECT_FLOAT_EQ(q[1].u, (info.texX + info.width) / width);
        EXPECT_FLOAT_EQ(q[2].v, info.texY / height);
        EXPECT_FLOAT_EQ(q[0].v, (info.texY + info.height) / height);
    }

    dslib::TextureVramManager m_cache;
    gfx_test::ScopedSlot<dslib::TextureVramManager> m_cacheSlot{theDSLib.m_pTextureVramManager, &m_cache};
};

TEST_F(TextRenderTest, OneEntryCarriesTheRunsQuadsInTheGlyphTexture)
{
    auto text = overlay();
    text->setText(L"ab");
    frame([&] {
        m_buffer.setGlobalModelviewTranslate(3 * 4096, 2 * 4096, 0);
        text->renderFast(10, 20, 99);
        m_buffer.setGlobalModelviewTranslate(0, 0, 0);
        ASSERT_EQ(m_buffer.getEntryCount(), 1u);
        const CommandBufferGLES::CommandEntry& entry = m_buffer.getEntries()[0];
        EXPECT_EQ(entry.flags, BillBoardFontOverlay::kDrawFlags);
        EXPECT_EQ(entry.indexCount, 12);
        EXPECT_EQ(entry.vertices, text->getVertices());
        EXPECT_EQ(entry.indices, text->getIndices());
        const uint16_t pattern[12] = {0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6};
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(entry.indices[i], pattern[i]) << i;
        EXPECT_NE(entry.texture, 0u);
        EXPECT_EQ(m_cache.textureLoadedGLES(dslib::DataKeys::find(glyphImage(*text))), entry.texture);

        // 'a' at (10 + 3, 20 + 2) + its top row 2, 5 x 7: corners bottom-left, bottom-right, top-left,
        // top-right; 'b' one advance (6) on.
        const CommandBufferGLES::Vertex* v = entry.vertices;
        const float corners[4][2] = {{13, 31}, {18, 31}, {13, 24}, {18, 24}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(v[i].x, corners[i][0]) << i;
            EXPECT_FLOAT_EQ(v[i].y, corners[i][1]) << i;
            EXPECT_FLOAT_EQ(v[i].depth, 0.0f);
            EXPECT_EQ(v[i].r, 255);
            EXPECT_EQ(v[i].a, 255);
            EXPECT_FLOAT_EQ(v[4 + i].x, corners[i][0] + 6) << i;
        }
        expectTexture(v, *text, 'a');
        expectTexture(v + 4, *text, 'b');
    });
}

TEST_F(TextRenderTest, OpacityColourCodesAndScaleShapeTheQuads)
{
    auto text = overlay();
    text->setText(L"a");
    const struct {
        int opacity;
        int entries;
        int alpha;
    } opacities[] = {{132, 0, 0}, {133, 1, 7}, {2048, 1, 127}, {8192, 1, 255}};
    for (const auto& o : opacities) {
        text->m_opacity = static_cast<int16_t>(o.opacity);
        frame([&] {
            text->renderFast(0, 0, 0);
            ASSERT_EQ(m_buffer.getEntryCount(), unsigned(o.entries)) << o.opacity;
            if (o.entries != 0) {
                EXPECT_EQ(text->getVertices()[0].a, o.alpha) << o.opacity;
            }
        });
    }

    text->m_opacity = 4096;
    text->m_color = 0x03E0;  // green
    text->setText(L"a\x02\x20\x01\x01" L"b\x02\x01\x01\x01" L"c");
    frame([&] { text->renderFast(0, 0, 0); });
    const CommandBufferGLES::Vertex* v = text->getVertices();
    const int colours[3][3] = {{0, 255, 0}, {255, 0, 0}, {0, 0, 0}};
    for (int g = 0; g < 3; ++g) {
        EXPECT_EQ(v[4 * g].r, colours[g][0]) << g;
        EXPECT_EQ(v[4 * g].g, colours[g][1]) << g;
        EXPECT_EQ(v[4 * g].b, colours[g][2]) << g;
    }

    // At scale 2 a block is 10 x 14 two rows x 2 down; with clipping a glyph whose right edge is at
    // 0 or less is skipped but still moves the pen.
    text->setText(L"ab");
    text->setScale(dslib::basic_uVector<int>(8192, 8192, 4096));
    text->m_flags = FontOverlay::FLAG_CLIP;
    text->m_xOffset = -12;
    frame([&] {
        text->renderFast(0, 0, 0);
        ASSERT_EQ(m_buffer.getEntryCount(), 1u);
        EXPECT_EQ(m_buffer.getEntries()[0].indexCount, 6);
    });
    EXPECT_FLOAT_EQ(v[0].x, 0.0f);
    EXPECT_FLOAT_EQ(v[1].x, 10.0f);
    EXPECT_FLOAT_EQ(v[2].y, 4.0f);
    EXPECT_FLOAT_EQ(v[0].y, 18.0f);

    // Nothing visible still queues the run's entry, drawing nothing.
    text->setText(L"   ");
    frame([&] {
        text->renderFast(0, 0, 0);
        ASSERT_EQ(m_buffer.getEntryCount(), 1u);
        EXPECT_EQ(m_buffer.getEntries()[0].indexCount, 0);
    });
}

TEST_F(TextRenderTest, TheArraysGrowWithTheTextAndAreKept)
{
    auto text = overlay();
    EXPECT_EQ(text->getVertexCapacity(), 0u);
    const struct {
        const wchar_t* text;
        uint32_t capacity;
    } steps[] = {{L"abc", 288}, {L"abcde", 480}, {L"abc", 480}};
    for (const auto& s : steps) {
        text->setText(s.text);
        frame([&] { text->renderFast(0, 0, 0); });
        EXPECT_EQ(text->getVertexCapacity(), s.capacity);
    }
    // Index slots 4q .. 4q + 3 for every glyph of the capacity.
    const uint16_t* indices = text->getIndices();
    EXPECT_EQ(indices[4 * 6 + 0], 16);
    EXPECT_EQ(indices[4 * 6 + 4], 19);
}

TEST_F(TextRenderTest, AShadowedTextKeepsBothDrawsOfItsFrame)
{
    dslib::ShadowFontObject text("/fonts/metric.fnt");
    ASSERT_NE(text.getOverlay(), nullptr);
    text.getOverlay()->setText(L"a");
    text.setPosition(dslib::basic_sVector<int>(10 * 4096, 10 * 4096, 0));
    text.setColor(0x001F);
    text.setOpacity(2048);
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    frame([&] {
        text.render();
        ASSERT_EQ(m_buffer.getEntryCount(), 2u);
        const CommandBufferGLES::Vertex* shadow = m_buffer.getEntries()[0].vertices;
        const CommandBufferGLES::Vertex* front = m_buffer.getEntries()[1].vertices;
        ASSERT_NE(shadow, front);
        EXPECT_FLOAT_EQ(shadow[2].x, 11.0f);  // one pixel right and down
        EXPECT_FLOAT_EQ(shadow[2].y, 13.0f);
        EXPECT_EQ(shadow[2].r, 0);
        EXPECT_EQ(shadow[2].a, 255);
        EXPECT_FLOAT_EQ(front[2].x, 10.0f);
        EXPECT_FLOAT_EQ(front[2].y, 12.0f);
        EXPECT_EQ(front[2].r, 255);
        EXPECT_EQ(front[2].a, 127);
    });
    EXPECT_EQ(text.getColor(), 0x001F);
    EXPECT_EQ(text.getOpacity(), 2048);
    // The block covers x 10-14, y 12-18; its shadow x 11-15, y 13-19.
    expectPixel(15, 19, Rgba{0, 0, 0, 255}, 3);       // shadow alone
    expectPixel(12, 14, Rgba{127, 0, 0, 255}, 3);     // half red over the shadow
    expectPixel(10, 12, Rgba{191, 64, 64, 255}, 3);   // half red over the grey
    expectPixel(20, 20, Rgba{128, 128, 128, 255}, 3);
}

TEST_F(TextRenderTest, AnOverlayThatGoesBeforeItsFrameIsDrawnTakesItsDrawsAlong)
{
    auto first = overlay();
    auto second = overlay();
    first->setText(L"a");
    second->setText(L"b");
    frame([&] {
        first->renderFast(0, 0, 0);
        second->renderFast(100, 0, 0);
        first->setText(L"abcdefgh");
        first->renderFast(0, 20, 0);  // outgrows its arrays: the earlier draw keeps its own
        first.reset();
        EXPECT_EQ(m_buffer.getEntries()[0].indexCount, 0);
        EXPECT_EQ(m_buffer.getEntries()[2].indexCount, 0);
        EXPECT_EQ(m_buffer.getEntries()[1].indexCount, 6);
    });
    expectPixel(1, 4, Rgba{0, 0, 0, 255});
    expectPixel(1, 24, Rgba{0, 0, 0, 255});
    expectPixel(101, 4, Rgba{255, 255, 255, 255});
}

TEST_F(TextRenderTest, TheGlyphTextureGoesWithTheLastHolderOfTheFont)
{
    dslib::FontOverlay::FontRef font = m_fonts.font("/fonts/metric.fnt");
    auto first = std::make_unique<BillBoardFontOverlay>(font);
    const uint8_t* image = glyphImage(*first);
    font.reset();
    auto second = std::make_unique<BillBoardFontOverlay>(first->getFontResource());
    first->setText(L"a");
    frame([&] { first->renderFast(0, 0, 0); });
    const uint32_t key = dslib::DataKeys::find(image);
    ASSERT_NE(key, 0u);
    EXPECT_NE(m_cache.textureLoadedGLES(key), 0u);
    first.reset();
    EXPECT_NE(m_cache.textureLoadedGLES(key), 0u);  // the second overlay still holds the font
    second.reset();
    EXPECT_EQ(m_cache.textureLoadedGLES(key), 0u);
    EXPECT_EQ(dslib::DataKeys::find(image), 0u);
}

TEST_F(TextRenderTest, PixelsOfTextsInTitlekitFonts)
{
    // Metric blocks in a colour: each 5 x 7 block lit, the column between them dark.
    auto blocks = overlay();
    blocks->setText(L"ab");
    blocks->m_color = 0x001F;
    // The built-in glyph set: "I" is "###" over ".#." from its top row (row 2 of the line).
    auto small = overlay("/fonts/small.fnt");
    small->setText(L"Ig");
    frame([&] {
        blocks->renderFast(40, 40, 0);
        small->renderFast(80, 40, 0);
    });
    expectPixel(40, 42, Rgba{255, 0, 0, 255});
    expectPixel(44, 48, Rgba{255, 0, 0, 255});
    expectPixel(45, 45, Rgba{0, 0, 0, 255});
    expectPixel(46, 45, Rgba{255, 0, 0, 255});
    expectPixel(40, 49, Rgba{0, 0, 0, 255});

    const Rgba white{255, 255, 255, 255}, black{0, 0, 0, 255};
    for (int x = 80; x < 83; ++x)
        expectPixel(x, 42, white);
    expectPixel(80, 43, black);
    expectPixel(81, 43, white);
    expectPixel(83, 42, black);
    // "g" (advance 5 after "I"'s 4) descends to the line's last row, 10.
    expectPixel(84 + 1, 50, white);
    expectPixel(84 + 1, 51, black);
}

}  // namespace
