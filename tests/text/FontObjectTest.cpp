// Text objects: what they forward to their overlay, changing their font, the shadowed object's
// colour, opacity and depth rule, and an object whose font is missing.
#include "TextTestSupport.h"

#include "dslib/gfx/Camera3D.h"
#include "dslib/text/FontObject.h"
#include "dslib/text/FontOverlays.h"

namespace {

using dslib::FontObject;
using dslib::FontOverlay;

// Each test gets three registered fonts: quads and streaming of their own kinds, and tall, a quads
// font that differs only in its 20-pixel line height.
class FontObjectTest : public ::testing::Test {
protected:
    struct Fonts : text_test::FontScope {
        Fonts()
        {
            addFont("/fonts/quads.fnt", text_test::fontBytes(text_test::metricFont()));
            addFont("/fonts/streaming.fnt", text_test::fontBytes(text_test::metricFont(titlekit::kFontStreaming)));
            titlekit::FontSpec tall = text_test::metricFont();
            tall.lineHeight = 20;
            addFont("/fonts/tall.fnt", text_test::fontBytes(tall));
        }
    } m_fonts;
};

TEST_F(FontObjectTest, SettingsReachTheOverlay)
{
    FontObject text("/fonts/quads.fnt");
    FontOverlay* overlay = text.getOverlay();
    // A font of the quads kind gets the billboard renderer.
    ASSERT_NE(dynamic_cast<dslib::BillBoardFontOverlay*>(overlay), nullptr);

    const struct {
        unsigned id;
        bool is;
    } classes[] = {{0, true}, {1, false}, {2, false}, {3, true}, {4, false}};
    for (const auto& c : classes)
        EXPECT_EQ(text.instanceOf(c.id), c.is) << c.id;

    text.setColor(0xFC1F);
    EXPECT_EQ(text.getColor(), 0xFC1F);
    // The object keeps the colour as given; the overlay gets it with bit 15 cleared: 0xFC1F &
    // 0x7FFF = 0x7C1F.
    EXPECT_EQ(overlay->m_color, 0x7C1F);

    // Flags are cleared first so the check below sees only what setOpacity sets.
    overlay->m_flags = 0;
    text.setOpacity(2048);
    EXPECT_EQ(text.getOpacity(), 2048);
    EXPECT_EQ(overlay->m_opacity, 2048);
    EXPECT_EQ(overlay->m_flags, FontOverlay::FLAG_GEOMETRY_CHANGED);

    // Scales are in units of 4096, so x is 2.0; the z given is read back as 0.
    text.setScale(dslib::basic_sVector<int>(8192, 4096, 4096));
    EXPECT_EQ(&text.getScale(), &overlay->getScale());
    EXPECT_EQ(text.getScale().x, 8192);
    EXPECT_EQ(text.getScale().z, 0);
    // At x scale 2 the 6-pixel advance of 'a' becomes 12.
    EXPECT_EQ(overlay->getCharSpaceX('a'), 12);

    text.setRotation(dslib::basic_sVector<int>(1, 2, 3));
    EXPECT_EQ(text.getRotation().z, 3);

    text.setTextF("%s %d", "ab", 7);
    EXPECT_EQ(overlay->getText(), L"ab 7");
    text.appendTextF("%c", 'c');
    EXPECT_EQ(overlay->getText(), L"ab 7c");
    EXPECT_EQ(&text.getBoundingBox(), &overlay->getBoundingBox());
    // At scale 2, "ab" and "7c" are 24 pixels each and the space 8, in units of 4096.
    EXPECT_EQ(text.getBoundingBox().maxX, (24 + 8 + 24) * 4096);
    const std::string description = text.toString();
    EXPECT_NE(description.find("::<FontObject: [text='ab 7c']>"), std::string::npos) << description;
}

TEST_F(FontObjectTest, ChangingTheFontKeepsOrReplacesTheOverlay)
{
    FontObject text("/fonts/quads.fnt");
    FontOverlay* overlay = text.getOverlay();
    dslib::ResourceLoader* quads = overlay->getFontResource().getLoader();

    // With the second argument true a font of another kind is ignored: the overlay and its loader
    // stay.
    text.setFont("/fonts/streaming.fnt", true);  // another kind: kept as it was
    EXPECT_EQ(text.getOverlay(), overlay);
    EXPECT_EQ(overlay->getFontResource().getLoader(), quads);

    // A font of the same kind is taken into the same overlay, bringing its line height.
    text.setFont("/fonts/tall.fnt", true);
    EXPECT_EQ(text.getOverlay(), overlay);
    EXPECT_EQ(overlay->getLineHeight(), 20);

    // With false the overlay is rebuilt for the font's own kind, and a missing font leaves none.
    text.setFont("/fonts/streaming.fnt", false);
    EXPECT_NE(dynamic_cast<dslib::StreamingFontOverlay*>(text.getOverlay()), nullptr);
    text.setFont("/fonts/missing.fnt", false);
    EXPECT_EQ(text.getOverlay(), nullptr);

    // The sprite-table constructors build that renderer whatever the font.
    FontObject sub("/fonts/quads.fnt", false);
    // The constructor taking false builds a sprite-table overlay for the engine that is not the
    // main one, and the font still loads.
    auto* oam = dynamic_cast<dslib::OamFontOverlay*>(sub.getOverlay());
    ASSERT_NE(oam, nullptr);
    EXPECT_FALSE(oam->isMainEngine());
    EXPECT_TRUE(oam->hasFont());
}

TEST_F(FontObjectTest, WithoutAFontNothingIsDrawnOrMeasured)
{
    // Without an overlay every setter, render and measure must still run; the scale stays at 4096
    // and the box at zero.
    FontObject text("/fonts/missing.fnt");
    EXPECT_EQ(text.getOverlay(), nullptr);
    text.setColor(0x1234);
    text.setOpacity(100);
    text.setScale(dslib::basic_sVector<int>(1, 1, 1));
    text.setTextF("%d", 1);
    text.render();
    EXPECT_EQ(text.getBoundingBox().maxX, 0);
    EXPECT_EQ(text.getScale().x, 4096);
    EXPECT_NE(text.toString().find("[text='']>"), std::string::npos);
    // A null font name also leaves the object without an overlay.
    FontObject unnamed(static_cast<const char*>(nullptr));
    EXPECT_EQ(unnamed.getOverlay(), nullptr);
}

TEST_F(FontObjectTest, TheShadowedObjectRestoresItsColourAndOpacityAndStepsTheDepth)
{
    dslib::ShadowFontObject text("/fonts/quads.fnt");
    ASSERT_NE(text.getOverlay(), nullptr);
    EXPECT_TRUE(text.m_shadowOn);
    EXPECT_EQ(text.m_shadowColor, 0);
    EXPECT_EQ(text.m_shadowOpacity, 4096);
    EXPECT_EQ(text.m_shadowOffsetX, 4096);
    EXPECT_EQ(text.m_shadowOffsetY, 4096);

    text.getOverlay()->setText(L"a");
    text.setColor(0x001F);
    text.setOpacity(2048);
    // The render depth is global and shared with other tests, so it is saved here and restored at
    // the end.
    const int depth = dslib::Camera3D::ms_renderDepth;
    text.render();
    // One depth step per shadowed render; the colour and opacity changed to draw the shadow are
    // back afterwards, on the object and on its overlay.
    EXPECT_EQ(dslib::Camera3D::ms_renderDepth, depth + dslib::Camera3D::ms_renderDepthStep);
    EXPECT_EQ(text.getColor(), 0x001F);
    EXPECT_EQ(text.getOpacity(), 2048);
    EXPECT_EQ(text.getOverlay()->m_color, 0x001F);
    EXPECT_EQ(text.getOverlay()->m_opacity, 2048);

    // Off, it draws as a plain text object and leaves the depth alone.
    text.m_shadowOn = false;
    text.render();
    EXPECT_EQ(dslib::Camera3D::ms_renderDepth, depth + dslib::Camera3D::ms_renderDepthStep);
    // Restores the global depth for the tests that follow.
    dslib::Camera3D::ms_renderDepth = depth;
}

}  // namespace
