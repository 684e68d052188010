// The head-up display's elements: where images, texts and meters are placed and how they start,
// their handles and removal, the operations on each kind with good, empty and foreign handles, texts
// that follow their caller's string, meters that walk towards their value, and images stretched to
// the screen's width.
#include "minigame/MinigameTestSupport.h"

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "dslib/gfx/NewSprite.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/resource/SpriteResourceData.h"

namespace {

using dslib::FontOverlay;
using dslib::NewSpriteObject;
using dslib::Object;
using namespace minigame_test;

class MinigameHUDTest : public ::testing::Test {
protected:
    HudStage m_stage;
};

TEST_F(MinigameHUDTest, ElementsStartOnTheirScreenRootWithTheirSettings)
{
    MinigameHUD hud;
    std::wstring label = L"ab";
    int value = 30;
    auto image = hud.addImage(vec(px(5), px(6), 0), HudStage::sprite(5), 7, true, 0u, false);
    auto text = hud.addText(vec(px(1), px(2), 0), kFont, label, -3, false);
    auto meter = hud.addMeter(vec(px(3), px(4), 0), HudStage::sprite(10), value, 100, 2, true);

    struct Expect {
        const char* name;
        Object* element;
        dslib::Screen* root;
        int x, priority;
    } const expects[] = {
        {"image", image.element, &m_stage.top(), px(5), 7},
        {"text", text.element, &m_stage.bottom(), px(1), -3},
        {"meter", meter.element, &m_stage.top(), px(3), 2},
    };
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.element->getParent(), e.root);
        EXPECT_TRUE(hasChild(*e.root, e.element));
        EXPECT_EQ(e.element->getFirstCameraIndex(), 0);
        EXPECT_EQ(e.element->getSwappedCameraIndex(), 0);
        EXPECT_EQ(e.element->getPosition().x, e.x);
        EXPECT_EQ(e.element->getPriority(), e.priority);
        EXPECT_TRUE(e.element->hasFlags(Object::FLAG_VISIBLE | Object::FLAG_ACTIVE));
        EXPECT_FALSE(e.element->hasFlags(Object::FLAG_OWNED)) << "the display, not the root, owns it";
    }

    // Sprites show their resource's last frame, on the object and on the billboard.
    EXPECT_EQ(image.element->getFrame(), 4u);
    EXPECT_EQ(image.element->getSprite()->getFrame(), 4);
    EXPECT_EQ(meter.element->getFrame(), 9u);
    EXPECT_EQ(meter.element->getSprite()->getFrame(), 9);
    auto* meterData = dynamic_cast<MinigameHUD::MeterData*>(meter.element);
    ASSERT_NE(meterData, nullptr);
    EXPECT_EQ(meterData->m_pValue, &value);
    EXPECT_EQ(meterData->m_maximum, 100);
    EXPECT_EQ(meterData->m_lastValue, 30);

    // The text shows the caller's string from its start and keeps a copy.
    FontOverlay* overlay = text.element->getOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getText(), L"ab");
    EXPECT_EQ(overlay->m_pageStart, 0);
    EXPECT_EQ(text.element->m_pSource, &label);
    EXPECT_EQ(text.element->m_text, L"ab");

    // Handles are never 0 and tell every element apart, across displays too.
    MinigameHUD other;
    auto otherImage = other.addImage(vec(0, 0, 0), Handle(), 0, true, 0u, false);
    const unsigned handles[] = {image.handle, text.handle, meter.handle, otherImage.handle};
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_NE(handles[i], 0u);
        for (unsigned j = 0; j < i; ++j)
            EXPECT_NE(handles[i], handles[j]);
    }
    EXPECT_EQ(hud.getImage(otherImage.handle), nullptr);
    EXPECT_EQ(other.getImage(otherImage.handle), otherImage.element);
}

TEST_F(MinigameHUDTest, RemovingDeletesTheElementAndAlwaysClearsTheHandle)
{
    MinigameHUD hud;
    std::wstring label = L"x";
    int value = 0;
    auto [image, text, meter] = addOneOfEach(hud, label, value);
    Object::Watch imageWatch(image.element);
    Object::Watch textWatch(text.element);
    Object::Watch meterWatch(meter.element);

    // A handle of another kind, or one that names nothing, is cleared and removes nothing.
    unsigned foreign = text.handle;
    hud.removeImage(foreign);
    EXPECT_EQ(foreign, 0u);
    unsigned unknown = 12345;
    hud.removeMeter(unknown);
    EXPECT_EQ(unknown, 0u);
    EXPECT_FALSE(textWatch.gone());
    EXPECT_EQ(m_stage.top().getChildren().size(), 3u);

    unsigned handles[] = {image.handle, text.handle, meter.handle};
    hud.removeImage(handles[0]);
    hud.removeText(handles[1]);
    hud.removeMeter(handles[2]);
    for (unsigned h : handles)
        EXPECT_EQ(h, 0u);
    EXPECT_TRUE(imageWatch.gone());
    EXPECT_TRUE(textWatch.gone());
    EXPECT_TRUE(meterWatch.gone());
    EXPECT_TRUE(m_stage.top().getChildren().empty());

    // Removing again with the old handle (or the cleared one) changes nothing else.
    unsigned again = image.handle;
    hud.removeImage(again);
    hud.removeImage(again);
    EXPECT_EQ(again, 0u);
    EXPECT_EQ(hud.getImage(image.handle), nullptr);
    hud.update();
}

// Every operation given handle 0, a handle of another kind or one that names nothing.
TEST_F(MinigameHUDTest, OperationsIgnoreHandlesThatNameNoElementOfTheirKind)
{
    MinigameHUD hud;
    std::wstring label = L"x";
    int value = 0;
    auto [image, text, meter] = addOneOfEach(hud, label, value);
    image.element->setOpacity(1000);
    text.element->setOpacity(2000);
    FontOverlay* overlay = text.element->getOverlay();
    overlay->m_flags = 0;

    ProbeEffect::Tally tally;
    const unsigned imageLike[] = {0u, text.handle, meter.handle, 99u};
    for (unsigned h : imageLike) {
        SCOPED_TRACE(h);
        EXPECT_FALSE(hud.showImage(h));
        EXPECT_FALSE(hud.hideImage(h, true));
        EXPECT_EQ(hud.getImage(h), nullptr);
        hud.setImageOpacity(h, 5);
        ProbeEffect effect(tally);
        hud.addImageEffect(h, &effect);
        EXPECT_TRUE(effect.isAlive());
    }
    const unsigned textLike[] = {image.handle, meter.handle, 99u};
    for (unsigned h : textLike) {
        SCOPED_TRACE(h);
        EXPECT_FALSE(hud.showText(h));
        EXPECT_FALSE(hud.hideText(h));
        EXPECT_FALSE(hud.isTextVisible(h));
        EXPECT_FALSE(hud.doesTextHaveEffects(h));
        EXPECT_EQ(hud.getTextOpacity(h), -4096);
        hud.setTextColor(h, 0x1234);
        hud.setTextOpacity(h, 5);
        hud.setTextAlignment(h, 0x3F);
        hud.setTextVerticalAlignment(h, 0x3F);
        hud.setTextOverflow(h, 0x3F);
        hud.setTextSize(h, vec(px(9), px(9), 0));
        hud.killTextEffects(h);
    }
    EXPECT_EQ(hud.getTextOpacity(0), 0);
    EXPECT_FALSE(hud.isTextVisible(0));
    for (unsigned h : {0u, image.handle, meter.handle}) {
        ProbeEffect effect(tally);
        hud.addTextEffect(h, &effect);
    }
    for (unsigned h : {0u, image.handle, text.handle}) {
        ProbeEffect effect(tally);
        hud.addMeterEffect(h, &effect);
    }
    EXPECT_FALSE(text.element->hasEffects());
    EXPECT_FALSE(image.element->hasEffects());
    EXPECT_FALSE(meter.element->hasEffects());

    // Nothing reached the elements.
    EXPECT_EQ(image.element->getOpacity(), 1000);
    EXPECT_TRUE(image.element->hasFlags(Object::FLAG_VISIBLE));
    EXPECT_EQ(text.element->getOpacity(), 2000);
    EXPECT_EQ(text.element->getColor(), 0x7FFF);
    EXPECT_EQ(overlay->m_flags, 0);
    EXPECT_TRUE(text.element->hasFlags(Object::FLAG_VISIBLE));
    EXPECT_EQ(tally.inits, 0);
}

TEST_F(MinigameHUDTest, ImagesShowHideAndTakeOpacityAndEffects)
{
    MinigameHUD hud;
    auto image = hud.addImage(vec(0, 0, 0), HudStage::sprite(3), 0, true, 0u, false);
    EXPECT_EQ(hud.getImage(image.handle), image.element);

    hud.setImageOpacity(image.handle, 1234);
    EXPECT_EQ(image.element->getOpacity(), 1234);
    EXPECT_EQ(image.element->getSprite()->m_opacity, 1234);

    // An effect is queued once however often it is added; hiding keeps it unless told to kill.
    ProbeEffect::Tally tally;
    auto* running = new ProbeEffect(tally);
    hud.addImageEffect(image.handle, running);
    hud.addImageEffect(image.handle, running);
    m_stage.trees();
    hud.addImageEffect(image.handle, running);
    auto* queued = new ProbeEffect(tally);
    hud.addImageEffect(image.handle, queued);
    EXPECT_EQ(image.element->getRunningEffects().size(), 1u);
    EXPECT_EQ(image.element->getQueuedEffects().size(), 1u);

    EXPECT_TRUE(hud.hideImage(image.handle, false));
    EXPECT_FALSE(image.element->hasFlags(Object::FLAG_VISIBLE));
    EXPECT_TRUE(image.element->hasEffects());
    EXPECT_TRUE(hud.showImage(image.handle));
    EXPECT_TRUE(image.element->hasFlags(Object::FLAG_VISIBLE));

    EXPECT_TRUE(hud.hideImage(image.handle, true));
    EXPECT_FALSE(image.element->hasFlags(Object::FLAG_VISIBLE));
    EXPECT_EQ(tally.deleted, 1) << "the queued effect goes at once";
    EXPECT_TRUE(image.element->getQueuedEffects().empty());
    EXPECT_FALSE(running->isAlive());
    m_stage.trees();
    EXPECT_EQ(tally.deinits, 1);
    EXPECT_EQ(tally.deleted, 2);
    EXPECT_FALSE(image.element->hasEffects());
}

TEST_F(MinigameHUDTest, TextSettingsReachTheObjectAndItsOverlay)
{
    MinigameHUD hud;
    std::wstring label = L"abc";
    auto text = hud.addText(vec(0, 0, 0), kFont, label, 0, true);
    FontOverlay* overlay = text.element->getOverlay();
    ASSERT_NE(overlay, nullptr);

    EXPECT_TRUE(hud.isTextVisible(text.handle));
    EXPECT_TRUE(hud.hideText(text.handle));
    EXPECT_FALSE(hud.isTextVisible(text.handle));
    EXPECT_TRUE(hud.showText(text.handle));
    EXPECT_TRUE(hud.isTextVisible(text.handle));

    hud.setTextColor(text.handle, 0xFC1F);
    EXPECT_EQ(text.element->getColor(), 0xFC1F);
    EXPECT_EQ(overlay->m_color, 0x7C1F);

    // Opacity is kept in 16 bits and answered signed.
    const struct {
        int set, kept;
    } opacities[] = {{2048, 2048}, {0x12345, 0x2345}, {-100, -100}, {0xF000, -4096}};
    for (const auto& o : opacities) {
        overlay->m_flags = 0;
        hud.setTextOpacity(text.handle, o.set);
        EXPECT_EQ(hud.getTextOpacity(text.handle), o.kept) << o.set;
        EXPECT_EQ(overlay->m_opacity, o.kept) << o.set;
        EXPECT_EQ(overlay->m_flags, FontOverlay::FLAG_GEOMETRY_CHANGED) << o.set;
    }

    // The flag byte: what each setter keeps, the given bits (six at most) and the refresh bits.
    enum Op { HORIZONTAL, VERTICAL, OVERFLOW_BITS };
    const struct {
        Op op;
        uint8_t before;
        int bits;
        uint8_t after;
    } flagCases[] = {
        {HORIZONTAL, 0xFF, 0x10, 0xDF},    {HORIZONTAL, 0x00, 0x20, 0xE0}, {HORIZONTAL, 0x00, 0x1FF, 0xFF},
        {VERTICAL, 0xFF, 0x04, 0xF7},      {VERTICAL, 0x0C, 0x08, 0xC8},   {VERTICAL, 0x31, 0x00, 0xF1},
        {OVERFLOW_BITS, 0x01, 0x02, 0xC3}, {OVERFLOW_BITS, 0x3F, 0x00, 0xFF},
    };
    for (const auto& c : flagCases) {
        overlay->m_flags = c.before;
        if (c.op == HORIZONTAL)
            hud.setTextAlignment(text.handle, c.bits);
        else if (c.op == VERTICAL)
            hud.setTextVerticalAlignment(text.handle, c.bits);
        else
            hud.setTextOverflow(text.handle, c.bits);
        EXPECT_EQ(overlay->m_flags, c.after) << c.op << " " << int(c.before) << " " << c.bits;
    }

    // The text box takes the whole pixels of the size; fractions go, negative ones round down.
    overlay->m_flags = 0x01;
    hud.setTextSize(text.handle, vec(px(100) + 0xFFF, -0x800, 7));
    EXPECT_EQ(overlay->m_areaWidth, 100);
    EXPECT_EQ(overlay->m_areaHeight, -1);
    EXPECT_EQ(overlay->m_flags, 0xC1);
}

TEST_F(MinigameHUDTest, TextEffectsAreQueuedOnceAndKilled)
{
    MinigameHUD hud;
    std::wstring label = L"abc";
    auto text = hud.addText(vec(0, 0, 0), kFont, label, 0, true);
    ProbeEffect::Tally tally;
    EXPECT_FALSE(hud.doesTextHaveEffects(text.handle));

    auto* first = new ProbeEffect(tally);
    hud.addTextEffect(text.handle, first);
    EXPECT_TRUE(hud.doesTextHaveEffects(text.handle)) << "a queued effect counts";
    hud.addTextEffect(text.handle, first);
    EXPECT_EQ(text.element->getQueuedEffects().size(), 1u);
    m_stage.trees();
    ASSERT_EQ(text.element->getRunningEffects().size(), 1u);
    hud.addTextEffect(text.handle, first);
    EXPECT_TRUE(text.element->getQueuedEffects().empty()) << "a running effect is not queued again";
    EXPECT_TRUE(hud.doesTextHaveEffects(text.handle)) << "a running effect counts";

    auto* second = new ProbeEffect(tally);
    auto* third = new ProbeEffect(tally);
    hud.addTextEffect(text.handle, second);
    hud.addTextEffect(text.handle, third);
    hud.killTextEffects(text.handle);
    EXPECT_EQ(tally.deleted, 2);
    EXPECT_EQ(tally.deinits, 0);
    EXPECT_FALSE(first->isAlive());
    EXPECT_TRUE(hud.doesTextHaveEffects(text.handle)) << "until the next effect run";
    int const runs = tally.runs;
    m_stage.trees();
    EXPECT_EQ(tally.runs, runs) << "a killed effect runs no more";
    EXPECT_EQ(tally.deinits, 1);
    EXPECT_EQ(tally.deleted, 3);
    EXPECT_FALSE(hud.doesTextHaveEffects(text.handle));
}

TEST_F(MinigameHUDTest, TextsFollowTheirCallersString)
{
    MinigameHUD hud;
    std::wstring score = L"10";
    std::wstring name = L"ann";
    auto scoreText = hud.addText(vec(0, 0, 0), kFont, score, 0, true);
    auto nameText = hud.addText(vec(0, 0, 0), kFont, name, 0, true);
    FontOverlay* scoreOverlay = scoreText.element->getOverlay();
    FontOverlay* nameOverlay = nameText.element->getOverlay();
    scoreOverlay->setTextOffset(1);
    nameOverlay->setTextOffset(1);

    // Unchanged strings leave the overlays alone.
    hud.update();
    EXPECT_EQ(scoreOverlay->m_pageStart, 1);
    EXPECT_EQ(nameOverlay->m_pageStart, 1);

    // A change of a character, or of the length, is shown from the start at the next update.
    const wchar_t* const steps[] = {L"11", L"110", L"11", L""};
    for (const wchar_t* step : steps) {
        score = step;
        EXPECT_NE(scoreOverlay->getText(), score) << "not before the update";
        scoreOverlay->setTextOffset(1);
        hud.update();
        EXPECT_EQ(scoreOverlay->getText(), score);
        EXPECT_EQ(scoreText.element->m_text, score);
        EXPECT_EQ(scoreOverlay->m_pageStart, 0);
        EXPECT_EQ(nameOverlay->m_pageStart, 1) << "the other text is untouched";
    }
}

TEST_F(MinigameHUDTest, ATextWithoutItsFontStillAnswers)
{
    MinigameHUD hud;
    std::wstring label = L"abc";
    auto text = hud.addText(vec(px(3), 0, 0), "/fonts/none.fnt", label, 0, true);
    EXPECT_EQ(text.element->getOverlay(), nullptr);
    EXPECT_NE(text.handle, 0u);
    hud.setTextAlignment(text.handle, 0x10);
    hud.setTextSize(text.handle, vec(px(8), px(8), 0));
    hud.setTextOpacity(text.handle, 100);
    hud.setTextColor(text.handle, 0x001F);
    EXPECT_EQ(hud.getTextOpacity(text.handle), 100);
    EXPECT_EQ(text.element->getColor(), 0x001F);
    label = L"abcd";
    hud.update();
    EXPECT_EQ(text.element->m_text, L"abcd");
}

// A meter's run from one value to another: the frame after each engine frame, until it rests.
struct MeterCase {
    const char* name;
    unsigned frames;
    int maximum;
    std::vector<int> values;  // the first is the value at creation, the others are set in turn
    unsigned restFrame;       // where the meter ends
    bool rests;               // the last value was handled (the meter paused on its frame)
};

void PrintTo(const MeterCase& c, std::ostream* os) { *os << c.name; }

class MeterTest : public MinigameHUDTest, public ::testing::WithParamInterface<MeterCase> {};

TEST_P(MeterTest, WalksToTheFrameOfItsValue)
{
    const MeterCase& c = GetParam();
    MinigameHUD hud;
    int value = c.values.front();
    auto meter = hud.addMeter(vec(0, 0, 0), HudStage::sprite(c.frames), value, c.maximum, 0, true);
    auto* data = static_cast<MinigameHUD::MeterData*>(meter.element);
    for (size_t i = 1; i < c.values.size(); ++i) {
        value = c.values[i];
        for (int f = 0; f < 250; ++f)
            m_stage.frame(hud);
    }
    EXPECT_EQ(meter.element->getFrame(), c.restFrame);
    EXPECT_EQ(meter.element->getSprite()->getFrame(), int(c.restFrame));
    EXPECT_EQ(data->m_lastValue == value, c.rests);
    if (c.rests) {
        EXPECT_EQ(meter.element->getAnimationFlags() & NewSpriteObject::ANIM_PAUSED, NewSpriteObject::ANIM_PAUSED);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, MeterTest,
    ::testing::Values(
        MeterCase{"HalfOfTen", 10, 100, {100, 50}, 5, true},
        MeterCase{"NinetyNinePercentIsTheLastFrame", 10, 100, {100, 0, 99}, 9, true},
        // 2 of 3 is 66 percent, 132 of 200 frames (not 133).
        MeterCase{"PercentTruncatesFirst", 200, 3, {3, 2}, 132, true},
        MeterCase{"UpAgain", 10, 100, {100, 20, 70}, 7, true},
        // Already on its frame and not playing: nothing is handled, the value is checked again later.
        MeterCase{"OnItsFrameAlready", 10, 100, {100, 95}, 9, false},
        MeterCase{"OnItsFrameThenMoving", 10, 100, {100, 95, 40}, 4, true},
        // Beyond the maximum the animation runs to the end and starts again at each check.
        MeterCase{"AboveTheMaximum", 10, 100, {100, 0, 250}, 9, false},
        MeterCase{"Negative", 10, 100, {100, -50}, 0, false},
        // No trap: a zero maximum divides to 0, a product past 32 bits wraps.
        MeterCase{"ZeroMaximum", 10, 0, {100, 40}, 0, true},
        MeterCase{"WrappingProduct", 10, 100, {100, INT_MAX}, 0, true},
        MeterCase{"OneFrame", 1, 100, {100, 40}, 0, false}),
    [](const ::testing::TestParamInfo<MeterCase>& info) { return std::string(info.param.name); });

TEST_F(MinigameHUDTest, MeterStepsOneFrameAtATimeAndTurnsWhereItStands)
{
    MinigameHUD hud;
    int value = 100;
    auto meter = hud.addMeter(vec(0, 0, 0), HudStage::sprite(10), value, 100, 0, true);
    auto* data = static_cast<MinigameHUD::MeterData*>(meter.element);

    value = 50;
    std::vector<unsigned> shown;
    for (int f = 0; f < 6; ++f) {
        m_stage.frame(hud);
        shown.push_back(meter.element->getFrame());
    }
    EXPECT_EQ(shown, (std::vector<unsigned>{8, 7, 6, 5, 5, 5}));
    EXPECT_EQ(data->m_lastValue, 50);

    // Heading down to 0, then sent up before it gets there: it turns from the frame it stands on.
    value = 0;
    m_stage.frame(hud);
    m_stage.frame(hud);
    EXPECT_EQ(meter.element->getFrame(), 3u);
    value = 80;
    shown.clear();
    for (int f = 0; f < 7; ++f) {
        m_stage.frame(hud);
        shown.push_back(meter.element->getFrame());
    }
    EXPECT_EQ(shown, (std::vector<unsigned>{4, 5, 6, 7, 8, 8, 8}));
    EXPECT_EQ(data->m_lastValue, 80);
}

TEST_F(MinigameHUDTest, AMeterWithoutASpriteStaysPut)
{
    MinigameHUD hud;
    int value = 3;
    auto meter = hud.addMeter(vec(0, 0, 0), Handle(), value, 10, 0, true);
    value = 7;
    for (int f = 0; f < 3; ++f)
        m_stage.frame(hud);
    EXPECT_EQ(meter.element->getFrame(), 0u);
    EXPECT_EQ(meter.element->getAnimationFlags(), 0);
}

// Fit to width: the x scale is the screen's width over frame 0's texture width (fraction cleared).
TEST_F(MinigameHUDTest, ImagesFitToTheScreenWidth)
{
    struct Case {
        const char* name;
        dslib::Screens::ScreensConfig config;
        uint32_t rotated;
        int textureWidth;  // 20.12
        unsigned flags;
        int scaleX;
    } const cases[] = {
        {"one display", dslib::Screens::CONFIG_SINGLE, 0, px(64), 1u, 5 * 4096},
        {"two screens", dslib::Screens::CONFIG_0, 0, px(64), 1u, 4 * 4096},
        {"upright", dslib::Screens::CONFIG_2, 1, px(64), 1u, 3 * 4096},
        {"fraction cleared, quotient truncated", dslib::Screens::CONFIG_0, 0, px(48) + 0xFFF, 0x81u, 21845},
        {"no width", dslib::Screens::CONFIG_0, 0, 0x800, 1u, 4096},
        {"flag not set", dslib::Screens::CONFIG_0, 0, px(64), 0x80u, 4096},
    };
    int const savedWidth = dslib::LCD_WIDTH;
    dslib::LCD_WIDTH = 320;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_stage.screens().m_config = c.config;
        m_stage.screens().m_rotatedLayout = c.rotated;
        Handle sprite = HudStage::sprite(2);
        sprite.getLoader()->load();
        auto* data = dynamic_cast<dslib::SpriteResourceData*>(sprite.getData());
        ASSERT_NE(data, nullptr);
        data->frame(0)->dataSize.x = c.textureWidth;
        data->frame(1)->dataSize.x = px(1);  // only frame 0 counts

        MinigameHUD hud;
        auto image = hud.addImage(vec(0, 0, 0), sprite, 0, true, c.flags, false);
        EXPECT_EQ(image.element->getScale().x, c.scaleX);
        EXPECT_EQ(image.element->getScale().y, 4096);
        EXPECT_EQ(image.element->getScale().z, 4096);
        sprite.getLoader()->unload();
    }
    dslib::LCD_WIDTH = savedWidth;

    // No resource, nothing to fit.
    MinigameHUD hud;
    auto image = hud.addImage(vec(0, 0, 0), Handle(), 0, true, 1u, false);
    EXPECT_EQ(image.element->getScale().x, 4096);
}

}  // namespace
