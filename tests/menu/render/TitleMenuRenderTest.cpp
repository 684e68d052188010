// The sample title's title menu, built in the running module from the title's asset archive: its
// buttons known by their ids, hidden ones hidden, and each button drawn with the sprite of its state,
// read back from the frame buffer.
#include "menu/MenuTestSupport.h"
#include "platform/render/SampleTitleFixture.h"

#include "dslibi/dslibi.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/Screens.h"
#include "dslib/ui/NewButton.h"

namespace {

using menu_test::TestMenu;

class TitleMenuRenderTest : public SampleTitleFixture {
protected:
    // The colour at (x, y) as 0xRRGGBB.
    static uint32_t colourAt(standin::Frame const& frame, int x, int y) {
        uint8_t const* p = &frame.rgba[(static_cast<size_t>(y) * frame.width + x) * 4];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

TEST_F(TitleMenuRenderTest, TheTitleMenuDrawsItsButtons) {
    runFrames(40);
    DSLIBI_SetScreenBrightness(0);
    theDSLib.m_pScreens->init(dslib::Screens::CONFIG_SINGLE, dslib::Screens::TEMPLATE_0);

    TestMenu menu("Title");
    ASSERT_TRUE(menu.isLoaded()) << "json/Title.json is missing from the title's archive";
    struct Button {
        unsigned id;
        char const* name;
        bool visible;
    } const buttons[] = {
        {1, "badges", true},          {3, "trinklets", true},       {4, "play", true},
        {5, "debugMinigames", false}, {6, "debugPartyRoom", false}, {201, "about", true},
    };
    for (Button const& b : buttons) {
        EXPECT_EQ(menu.getButtonName(b.id), b.name);
        dslib::Object* const button = menu.getObject(b.name);
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->isVisibleRecursive(), b.visible) << b.name;
    }
    EXPECT_NE(menu.getObject("labelTrinklets"), nullptr);
    EXPECT_NE(menu.getObject("Pelline"), nullptr);

    // The look the buttons inherit from the included file: the up sprite, then the down one.
    uint32_t const up = 0x3C78D8, down = 0x1C3F7A;
    standin::Frame frame = captureFrame();
    ASSERT_EQ(frame.width, 320);
    EXPECT_EQ(colourAt(frame, 165, 115), up) << "play";
    EXPECT_EQ(colourAt(frame, 225, 175), up) << "trinklets";
    EXPECT_NE(colourAt(frame, 65, 75), up) << "a hidden debug button";

    auto* const play = dynamic_cast<dslib::NewButton*>(menu.getObject("play"));
    ASSERT_NE(play, nullptr);
    play->setState(dslib::ButtonState::DOWN, true);
    ASSERT_FALSE(menu.presses.empty());
    EXPECT_EQ(menu.presses.back().first, 4u);
    frame = captureFrame();
    EXPECT_EQ(colourAt(frame, 165, 115), down) << "play, pressed";
    EXPECT_EQ(colourAt(frame, 225, 175), up) << "trinklets";
}

}  // namespace
