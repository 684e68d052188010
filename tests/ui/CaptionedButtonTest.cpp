// The captioned buttons: the menu button's caption colour per state and its pulse, and the text
// button's caption, box and colours with and without a sprite behind it.
#include "dslib/effects/FadeScaleEffects.h"
#include "dslib/text/FontOverlay.h"
#include "dslib/ui/MenuButton.h"
#include "dslib/ui/TextButton.h"
#include "LabelTestSupport.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dslib::ButtonState;
using dslib::Label;
using dslib::MenuButton;
using dslib::NewLabel;
using dslib::Object;
using dslib::TextButton;
using namespace ui_test;

constexpr unsigned short kWhite = 0x7FFF;
constexpr unsigned short kGrey = 0x5294;

// Fixture shared by the captioned-button tests. m_scope supplies the resource factory and fonts
// used by addArt and textWidth, and m_frames drives input and updates through m_root. m_root is
// declared before m_frames because the driver holds a reference to it.
class CaptionedButtonTest : public ::testing::Test {
protected:
    // A button art of one frame per suffix, w by h, drawn from (x, y).
    void addArt(const std::string& base, std::vector<std::string> const& suffixes, int x, int y, int w, int h,
                unsigned frames = 1)
    {
        // Each suffix becomes its own resource named base + suffix. Every one of its frames gets
        // the same rectangle, so the sprite's box does not change while an animation plays.
        for (const std::string& suffix : suffixes) {
            sprite_test::SpriteRecipe recipe = sprite_test::frames(frames, 1);
            for (sprite_test::FrameRecipe& f : recipe.frames) {
                f = sprite_test::FrameRecipe{1, x, y, w, h};
            }
            m_scope.resources().factory().add(base + suffix, recipe);
        }
    }
    // Measures the text with a throwaway overlay in the metric font. Tests use the result as the
    // expected box width instead of hard-coding glyph sizes.
    int textWidth(const wchar_t* text)
    {
        dslib::FontOverlay* overlay = dslib::FontOverlay::construct(kMetricFont);
        overlay->setText(text);
        const int width = overlay->getTextWidth();
        delete overlay;
        return width;
    }

    LabelScope m_scope;
    TargetScope m_targets;
    sprite_test::FrameTimeScope m_time{1};
    Object m_root;
    FrameDriver m_frames{m_root};
};

TEST_F(CaptionedButtonTest, AMenuButtonsCaptionTakesTheColourOfItsState)
{
    // Gives every tap state a three-frame animation. The 40 by 20 box drawn from (0, 0) contains
    // the touch at (5, 5) used later.
    addArt("mb", {"_up", "_down", "_go_up", "_go_down"}, 0, 0, 40, 20, 3);
    auto* button = new MenuButton(L"Go", 3, "mb", false, kWhite, kMetricFont);
    // The test never deletes the button, so it relies on this flag to hand the button to the
    // root's tree.
    button->raiseFlags(Object::FLAG_OWNED);
    m_root.add(button);
    NewLabel& label = button->getLabel();
    // A menu button answers class id 18 as well as the button id 17, but not the panel id 6. A
    // text button answers 17 only.
    EXPECT_TRUE(button->instanceOf(18));
    EXPECT_TRUE(button->instanceOf(17));
    EXPECT_FALSE(button->instanceOf(6));
    EXPECT_EQ(label.getParent(), button);
    ASSERT_NE(label.getOverlay(), nullptr);
    EXPECT_EQ(label.getOverlay()->getText(), L"Go");
    EXPECT_EQ(label.getHorAlign(), NewLabel::HOR_PARENT_CENTER);
    EXPECT_EQ(label.getVerAlign(), NewLabel::VER_PARENT_CENTER);
    EXPECT_EQ(label.getFirstCameraIndex(), 0);
    // The pulse is on from construction, with no call needed to start it.
    EXPECT_TRUE(button->isPulsing());

    // White while enabled, grey when disabled, black in the intro and target states.
    struct Case {
        ButtonState::Type state;
        unsigned short colour;
    } const defaults[] = {
        {ButtonState::UP, kWhite},          {ButtonState::DOWN, kWhite},
        {ButtonState::GO_UP, kWhite},       {ButtonState::GO_DOWN, kWhite},
        {ButtonState::DISABLED_UP, kGrey},  {ButtonState::DISABLED_DOWN, kGrey},
        {ButtonState::TARGET, 0},           {ButtonState::INTRO, 0},
    };
    // SCOPED_TRACE names the state in any failure, so the table row that broke is visible.
    for (const Case& c : defaults) {
        SCOPED_TRACE(ButtonState::getName(c.state));
        button->setState(c.state, false);
        EXPECT_EQ(label.getColor(), c.colour);
    }
    // Returning to UP before the tap makes the touch start from the up state.
    button->setState(ButtonState::UP, false);

    // Each state of a tap shows its own colour; setting the current state's colour shows at once.
    button->setStateColor(ButtonState::GO_DOWN, 0x001F);
    button->setStateColor(ButtonState::DOWN, 0x03E0);
    button->setStateColor(ButtonState::GO_UP, 0x7C00);
    button->setStateColor(ButtonState::UP, 0x1111);
    EXPECT_EQ(label.getColor(), 0x1111);
    // The touch moves the button straight to GO_DOWN. The three-frame "_go_down" art then needs
    // three held frames to reach DOWN.
    m_frames.touch(5, 5);
    EXPECT_EQ(label.getColor(), 0x001F);
    m_frames.hold(3);
    EXPECT_EQ(button->getState(), ButtonState::DOWN);
    EXPECT_EQ(label.getColor(), 0x03E0);
    // Releasing starts GO_UP. Its three frames also need three held frames to return to UP.
    m_frames.release();
    EXPECT_EQ(label.getColor(), 0x7C00);
    m_frames.hold(3);
    EXPECT_EQ(button->getState(), ButtonState::UP);
    EXPECT_EQ(label.getColor(), 0x1111);
    // Only the four tap states were given custom colours, so disabling from UP still falls back to
    // the grey default.
    button->setEnabled(false);
    EXPECT_EQ(label.getColor(), kGrey);
}

TEST_F(CaptionedButtonTest, AMenuButtonPulsesEveryFiveSeconds)
{
    // A single-frame up art with an empty caption; only the button's scale is observed here.
    addArt("mb", {"_up"}, 0, 0, 40, 20);
    auto* button = new MenuButton(L"", 3, "mb", false, kWhite, kMetricFont);
    button->raiseFlags(Object::FLAG_OWNED);
    m_root.add(button);
    // Frame by frame: when the scale leaves 1.0, peaks at 1.2 and is back, and when a pair of effects
    // starts; never more than one pair at a time.
    std::vector<int> pairStarts;
    // Each value holds the frame on which its event was first seen. Frames are numbered from 1, so
    // 0 can only mean "not yet".
    int grows = 0, peak = 0, back = 0;
    // A pair start is counted on the first frame with running effects after a frame with none.
    bool idle = true;
    for (int frame = 1; frame <= 700; ++frame) {
        m_frames.hold();
        const auto& running = button->getRunningEffects();
        // Running plus queued effects never exceed two, so a new pair is never started while one
        // is still pending.
        ASSERT_LE(running.size() + button->getQueuedEffects().size(), 2u) << frame;
        if (!running.empty() && idle) {
            pairStarts.push_back(frame);
        }
        idle = running.empty();
        // The scale is fixed point with 4096 as 1.0. 4915 is 1.2 × 4096 = 4915.2, truncated.
        const int scale = button->getScale().x;
        if (scale > 4096 && grows == 0) {
            grows = frame;
        }
        if (scale == 4915 && peak == 0) {
            peak = frame;
        }
        // The check waits for the peak, because the scale is also 4096 throughout the rest before
        // the pulse.
        if (peak != 0 && scale == 4096 && back == 0) {
            back = frame;
        }
    }
    ASSERT_GE(pairStarts.size(), 2u);
    EXPECT_EQ(pairStarts[0], 1) << "queued by the first update";
    // Resting for 300 frames, 8 frames up to 1.2 and 8 back down.
    EXPECT_GE(grows - pairStarts[0], 300);
    EXPECT_LE(grows - pairStarts[0], 303);
    // The first frame above 1.0 is already the first of the eight growing steps, so the peak comes
    // seven frames later. The shrink back takes eight full frames.
    EXPECT_EQ(peak - grows, 7);
    EXPECT_EQ(back - peak, 8);
    // The next pair only once both have ended.
    EXPECT_GT(pairStarts[1], back);
    // The next pair must start after the scale is back at 1.0, and within three frames of it.
    EXPECT_LE(pairStarts[1], back + 3);
}

TEST_F(CaptionedButtonTest, ATextButtonWithoutSpriteIsItsText)
{
    // No resource name is given, so this button has no sprite. Its first argument, 4, is the id
    // that every logged event carries.
    auto* button = new TextButton(4, kMetricFont, L"ab", Label::HOR_LEFT, Label::VER_TOP, kWhite);
    // The box is relative to this position, so the touch at (12, 15) lands at (2, 5) inside the
    // text.
    button->setPosition(at(10, 10));
    button->raiseFlags(Object::FLAG_OWNED);
    m_root.add(button);
    // Each logged entry is the id, then the new state, then the previous state.
    ButtonLog log;
    button->subscribe(&log);
    EXPECT_EQ(button->getSprite(), nullptr);
    EXPECT_TRUE(button->instanceOf(17));
    EXPECT_FALSE(button->instanceOf(18));
    expectBox(button->getBoundingBox(), box(0, 0, textWidth(L"ab"), 10), "the text's size");
    Label& label = button->getLabel();
    EXPECT_EQ(label.getParent(), button);
    EXPECT_EQ(label.getPosition().x, 0);
    EXPECT_EQ(label.getColor(), kWhite);

    // The text is the touch area; without an "_up" animation the return to UP is not announced.
    m_frames.touch(12, 15);
    m_frames.release();
    EXPECT_EQ(log.take(), (std::vector<Heard>{{4, ButtonState::GO_DOWN, ButtonState::UP},
                                              {4, ButtonState::DOWN, ButtonState::GO_DOWN},
                                              {4, ButtonState::GO_UP, ButtonState::DOWN}}));
    EXPECT_EQ(button->getState(), ButtonState::UP);
    button->setEnabled(false);
    EXPECT_EQ(label.getColor(), kGrey);
    // TARGET uses colour 0 for a text button, as it does for a menu button.
    button->setState(ButtonState::TARGET, false);
    EXPECT_EQ(label.getColor(), 0);
}

TEST_F(CaptionedButtonTest, ATextButtonOnASpriteKeepsItsBoxOrFollowsItsText)
{
    // The sprite's 40 by 20 box is centred on the origin, running from (-20, -10) to (20, 10).
    addArt("tb", {"_up"}, -20, -10, 40, 20);
    const int ab = textWidth(L"ab");
    const int abcd = textWidth(L"abcd");
    // Both resize modes are run with the same art and text. A resizing button's box follows its
    // text; a fixed one keeps the sprite's box.
    for (bool resize : {true, false}) {
        SCOPED_TRACE(resize);
        // The button is on the stack and never added to the root, so each loop turn builds and
        // destroys its own button.
        TextButton button(5, "tb", kMetricFont, resize, false, L"ab", Label::HOR_CENTER, Label::VER_TOP, 0x001F);
        Label& label = button.getLabel();
        dslib::FontOverlay* overlay = label.getTextObject().getOverlay();
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(label.getParent(), &button);
        EXPECT_EQ(label.getPriority(), 2);
        EXPECT_EQ(label.getHorAlign(), Label::HOR_CENTER);
        EXPECT_EQ(label.getColor(), 0x001F);
        if (resize) {
            expectBox(button.getBoundingBox(), box(0, 0, ab, 10), "the text's box");
            EXPECT_EQ(overlay->m_areaWidth, ab);
            EXPECT_EQ(overlay->m_areaHeight, 10);
        } else {
            // The caption's area fills the sprite's box from its top-left corner.
            expectBox(button.getBoundingBox(), box(-20, -10, 20, 10), "the sprite's box");
            EXPECT_EQ(label.getPosition().x, px(-20));
            EXPECT_EQ(label.getPosition().y, px(-10));
            EXPECT_EQ(overlay->m_areaWidth, 40);
            EXPECT_EQ(overlay->m_areaHeight, 20);
        }

        // The overlay pointer taken earlier is still valid after setText, so the text is replaced
        // in place rather than by a new overlay.
        button.setText(L"abcd");
        EXPECT_EQ(overlay->getText(), L"abcd");
        if (resize) {
            expectBox(button.getBoundingBox(), box(0, 0, abcd, 10), "grown with the text");
        } else {
            expectBox(button.getBoundingBox(), box(-20, -10, 20, 10), "still the sprite's");
        }
    }
}

}  // namespace
