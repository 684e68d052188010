// Widgets drawn through the screens: a border panel's nine sections inside and around its box, and
// labels whose text lands where their alignment puts it, with and without a shadow.
#include "gfx/render/RenderSupport.h"
#include "ui/LabelTestSupport.h"
#include "ui/UiTestSupport.h"

#include "dslib/gfx/Screen.h"
#include "dslib/text/FontObject.h"
#include "dslib/text/FontOverlay.h"
#include "dslib/ui/NewBorderPanel.h"
#include "dslib/ui/NewLabel.h"
#include "dslib/ui/NewPanel.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

namespace {

using dslib::NewBorderPanel;
using dslib::NewLabel;
using gfx_render::Rgba;
using sprite_test::px;

Rgba const kBlack{0, 0, 0, 255};

class WidgetRenderTest : public gfx_render::ScreensRenderTest {
protected:
    // One solid colour per section, frames of w × h.
    void addSection(const std::string& name, int w, int h, Rgba colour)
    {
        m_scope.resources().factory().add(name, ui_test::solidFrame(w, h, colour.r, colour.g, colour.b));
    }

    // The first and last column of row y, between x0 and x1, whose pixel is not the background.
    static std::pair<int, int> litSpan(int y, int x0, int x1, Rgba background)
    {
        int first = -1, last = -1;
        for (int x = x0; x < x1; ++x) {
            const Rgba p = pixel(x, y);
            if (std::abs(p.r - background.r) + std::abs(p.g - background.g) + std::abs(p.b - background.b) > 30) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        return {first, last};
    }

    ui_test::LabelScope m_scope;
};

TEST_F(WidgetRenderTest, ABorderPanelsSectionsFrameItsBox)
{
    const Rgba base{128, 128, 128, 255}, top{255, 0, 0, 255}, bottom{0, 255, 0, 255}, left{0, 0, 255, 255},
        right{255, 255, 0, 255}, tl{255, 0, 255, 255}, tr{0, 255, 255, 255}, bl{255, 255, 255, 255},
        br{255, 128, 0, 255};
    addSection("frame", 8, 8, base);
    addSection("frame_top", 8, 8, top);
    addSection("frame_bottom", 8, 8, bottom);
    addSection("frame_left", 8, 8, left);
    addSection("frame_right", 8, 8, right);
    addSection("frame_tl", 8, 8, tl);
    addSection("frame_tr", 8, 8, tr);
    addSection("frame_bl", 8, 8, bl);
    addSection("frame_br", 8, 8, br);

    NewBorderPanel panel(0, "frame");
    panel.setBoundingBox(dslib::basic_sBox<int>(px(40), px(40), 0, px(140), px(100), 0));
    dslib::Screen* root = m_screens.m_topScreen;
    root->add(&panel);

    // Inside: corners in the box's corners, edges between them, the base in the middle.
    frame();
    struct Probe {
        int x, y;
        Rgba colour;
    };
    const Probe inside[] = {
        {41, 41, tl},     {90, 44, top},    {139, 41, tr},  {44, 70, left},   {90, 70, base},
        {136, 70, right}, {41, 99, bl},     {90, 96, bottom}, {139, 99, br},  {49, 49, base},
        {131, 91, base},  {38, 70, kBlack}, {141, 70, kBlack}, {90, 38, kBlack}, {90, 101, kBlack},
    };
    for (const Probe& p : inside)
        expectPixel(p.x, p.y, p.colour, 3);

    // Around: the frame outside the box, the base filling it.
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(ui_test::assign(panel, R"({"hasInnerBorder": false, "boundingBox": [40, 40, 140, 100]})"));
    frame();
    const Probe around[] = {
        {33, 33, tl},      {90, 36, top},     {147, 33, tr},     {36, 70, left},   {41, 41, base},
        {139, 99, base},   {144, 70, right},  {33, 107, bl},     {90, 104, bottom}, {147, 107, br},
        {31, 70, kBlack},  {149, 70, kBlack}, {90, 31, kBlack},  {90, 109, kBlack},
    };
    for (const Probe& p : around)
        expectPixel(p.x, p.y, p.colour, 3);

    root->remove(&panel);
}

TEST_F(WidgetRenderTest, ALabelsTextLandsWhereItsAlignmentPutsIt)
{
    // Right-aligned against the parent's right edge (x 200) in an area 40 wide, centred on its height
    // (y 50 to 90): the one-line text (10 high, blocks two rows down) starts at y 65.
    dslib::NewPanel parent(0, "", false);
    parent.setBoundingBox(dslib::basic_sBox<int>(px(100), px(50), 0, px(200), px(90), 0));
    NewLabel label(ui_test::kMetricFont, L"ab", NewLabel::HOR_INNER_PARENT_RIGHT, NewLabel::VER_PARENT_CENTER, "",
                   4096, false);
    ASSERT_NE(label.getOverlay(), nullptr);
    label.getOverlay()->m_areaWidth = 40;
    label.setColor(0x001F);
    parent.add(&label);

    // A label of its own, left in its area at (20, 120), with a two-pixel black shadow on grey.
    NewLabel shadowed(ui_test::kMetricFont, L"a", NewLabel::HOR_LEFT, NewLabel::VER_TOP, "", 4096, false);
    shadowed.setPosition(dslib::basic_sVector<int>(px(20), px(120), 0));
    shadowed.useShadow(true, dslib::basic_sVector<int>(px(2), px(2), 0), 0, 4096);

    dslib::Screen* root = m_screens.m_topScreen;
    root->add(&parent);
    root->add(&shadowed);
    const Rgba grey{128, 128, 128, 255};
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    frame();

    // Right alignment in the area: the line ends one pixel inside the area's right edge.
    const int lineWidth = label.getOverlay()->getLineWidth(0);
    const int start = 160 + 40 - 1 - lineWidth;
    const std::pair<int, int> row = litSpan(70, 100, 220, grey);
    EXPECT_EQ(row.first, start);
    EXPECT_EQ(row.second, start + 6 + 4) << "'b' one advance on, 5 wide";
    EXPECT_LT(row.second, 200);
    expectPixel(start, 70, Rgba{255, 0, 0, 255}, 3);
    expectPixel(start + 5, 70, grey, 3);
    for (int y : {66, 74})
        EXPECT_EQ(litSpan(y, 100, 220, grey).first, -1) << "rows 67 to 73 only, y " << y;
    EXPECT_EQ(litSpan(67, 100, 220, grey).first, start);
    EXPECT_EQ(litSpan(73, 100, 220, grey).first, start);

    // The shadow first, then the text over it.
    expectPixel(20, 122, Rgba{255, 255, 255, 255}, 3);
    expectPixel(24, 128, Rgba{255, 255, 255, 255}, 3);
    expectPixel(26, 130, kBlack, 3);
    expectPixel(21, 129, grey, 3);
    expectPixel(27, 131, grey, 3);

    root->remove(&shadowed);
    root->remove(&parent);
}

}  // namespace
