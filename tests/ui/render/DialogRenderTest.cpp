// A question dialog drawn through the screens: the grey-out over the rest of the display, the
// dialog's background, its question text in the content and its OK button centred at the bottom.
#include "gfx/render/RenderSupport.h"
#include "ui/LabelTestSupport.h"
#include "ui/UiTestSupport.h"

#include "dslib/gfx/Screen.h"
#include "dslib/ui/QuestionDialog.h"

#include <cstdlib>
#include <string>

namespace {

using dslib::QuestionDialog;
using gfx_render::Rgba;

const Rgba kWhite{255, 255, 255, 255};
const Rgba kGrey{128, 128, 128, 255};
const Rgba kGreen{0, 255, 0, 255};

class DialogRenderTest : public gfx_render::ScreensRenderTest {
protected:
    void SetUp() override
    {
        ScreensRenderTest::SetUp();
        m_look[0] = QuestionDialog::ms_pDialogBackground;
        m_look[1] = QuestionDialog::ms_pOkImage;
        m_look[2] = QuestionDialog::ms_pTitleFont;
        m_look[3] = QuestionDialog::ms_pTextFont;
        QuestionDialog::ms_pDialogBackground = "qframe";
        QuestionDialog::ms_pOkImage = "qok";
        QuestionDialog::ms_pTitleFont = ui_test::kMetricFont;
        QuestionDialog::ms_pTextFont = ui_test::kMetricFont;
    }
    void TearDown() override
    {
        QuestionDialog::ms_pDialogBackground = m_look[0];
        QuestionDialog::ms_pOkImage = m_look[1];
        QuestionDialog::ms_pTitleFont = m_look[2];
        QuestionDialog::ms_pTextFont = m_look[3];
        ScreensRenderTest::TearDown();
    }

    // One frame of w by h in one colour, hanging from (cx, cy).
    void addArt(const std::string& name, int w, int h, Rgba colour, int cx = 0, int cy = 0)
    {
        sprite_test::SpriteRecipe recipe = ui_test::solidFrame(w, h, colour.r, colour.g, colour.b);
        if (cx != 0 || cy != 0) {
            recipe.hasParams = true;
            recipe.params.push_back(sprite_test::ParamEntry::point("center", cx, cy));
        }
        m_scope.resources().factory().add(name, recipe);
    }
    static bool dark(Rgba p) { return p.r < 60 && p.g < 60 && p.b < 60; }

    ui_test::LabelScope m_scope;
    const char* m_look[4] = {};
};

TEST_F(DialogRenderTest, ALockedDialogGreysOutTheScreenBehindIt)
{
    addArt("qframe", 8, 8, kGrey);
    addArt("qok_up", 16, 8, kGreen, 8, 4);

    // On the 320 by 240 display the dialog is 256 by 180, centred at (32, 30).
    auto* dialog = new QuestionDialog(1, false, true, QuestionDialog::kNoSound);
    dialog->setHorCentered();
    dialog->setVertCentered();
    dialog->getTextLabel().setText(L"ab");
    dialog->setVisibleButtons(1);
    dialog->lockScreenOnMe(true, 0, 16);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    frame();

    // Outside: white under black at 16 of 31.
    const int greyedOut = 255 - ((16 << 3) | (16 >> 2));
    for (const auto& at : {std::pair<int, int>{10, 10}, {300, 230}, {20, 120}}) {
        expectPixel(at.first, at.second, Rgba{greyedOut, greyedOut, greyedOut, 255}, 3);
    }
    // Inside: the background over the grey-out, the OK button centred on the bottom row (its anchor
    // at (32 + 128, 30 + 180 - 8)).
    expectPixel(40, 40, kGrey, 3);
    expectPixel(280, 150, kGrey, 3);
    expectPixel(160, 202, kGreen, 3);
    expectPixel(153, 199, kGreen, 3);
    expectPixel(167, 205, kGreen, 3);
    expectPixel(150, 202, kGrey, 3);
    expectPixel(170, 202, kGrey, 3);

    // The question text (black) centred in the content's width, 25 pixels below the dialog's top:
    // the content starts below the 20-pixel title bar and the text 5 below that.
    int first = -1, last = -1;
    for (int x = 32; x < 288; ++x) {
        if (dark(pixel(x, 30 + 20 + 5 + 4))) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    const int textWidth = dialog->getTextLabel().getOverlay()->getTextWidth();
    EXPECT_NEAR((first + last) / 2, 32 + 10 + (256 - 20) / 2, 2) << first << " to " << last;
    EXPECT_NEAR(last - first + 1, textWidth, 1);
    EXPECT_FALSE(dark(pixel(160, 30 + 20 + 5 + 12))) << "one line of text";

    delete dialog;
}

}  // namespace
