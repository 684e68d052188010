// The slide show: text boxes laid out from their size, typing their pages and skipped by a tap or
// key A, paged by the script's event, the prompt, the numbered and free sprites, moving a screen
// (its effects finished first) and backgrounds.
#include "dslib/core/Utils.h"
#include "dslib/effects/EffectObject.h"
#include "dslib/gfx/BGManager.h"
#include "dslib/gfx/BGSpec.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/input/Input.h"
#include "dslib/media/SlideShowPlayer.h"
#include "dslib/text/FontOverlay.h"
#include "script/ScriptTestSupport.h"
#include "text/TextTestSupport.h"
#include "titlekit/ibit.h"

#include <gtest/gtest.h>

namespace {

using dslib::FontOverlay;
using dslib::SlideShowPlayer;
using dslib::SlideShowScreen;
using sprite_test::px;
using sprite_test::vec;

// The fixture registers the metric font under this path; a box set up with any other path gets no
// overlay.
const char* const kFont = "/fonts/show.fnt";
// Eleven words of five characters (30 pixels each, spaces of 4): two to a line of 90 pixels, so
// three pages in a box of two lines.
const std::string kLongText = "aaaaa bbbbb ccccc ddddd eeeee fffff ggggg hhhhh iiiii jjjjj kkkkk";

// The action runs inside receive, so a listener can change the screen while its effects are still
// being finished, as the clearing listener does in the effect test.
struct FinishCount : dslib::Listener<dslib::TemplateEffectFinishEvent<dslib::Object>> {
    void receive(dslib::Event<dslib::TemplateEffectFinishEvent<dslib::Object>> const&) override
    {
        ++count;
        if (action) action();
    }
    int count = 0;
    std::function<void()> action;
};

struct Stopping : dslib::EffectObject {
    Stopping() : EffectObject(0, 1000) {}
    // Counts doStop calls; the effect test expects each running effect to be stopped exactly once
    // when its screen moves.
    void doStop() override { ++stops; }
    int stops = 0;
};

class SlideShowTest : public ::testing::Test {
protected:
    SlideShowTest()
    {
        // The font and the two sprite resources are registered before any screen exists, because
        // screens look them up when they are built and when sprites or text are set up.
        m_fonts.addFont(kFont, text_test::fontBytes(text_test::metricFont()));
        m_fonts.resources().factory().add("sprites/fox", sprite_test::frames(3, 4));
        m_fonts.resources().factory().add("sprites/prompt", sprite_test::frames(2, 4));
        // Routes input() events through the global input, so the screens react to them in the same
        // way as to a real tap or key.
        theDSLib.m_pInput = &m_input;
    }
    ~SlideShowTest() override
    {
        theDSLib.m_pInput = nullptr;
        // The global script variables are static and outlive the test, so the ones these tests set
        // are erased here to keep them from reaching later tests.
        for (const char* name : {"showPrompt", "wipeSpeed"}) dslib::ScriptPlayer::ms_globalVariables.erase(name);
    }

    // Each SlideShowScreen and SlideShowPlayer is built with this resource as its prompt; a
    // default ResourceRef gives a screen with no prompt.
    dslib::ResourceRef<dslib::ResourceData, 0> prompt() { return m_fonts.resources().manager().get("sprites/prompt"); }

    // Two lines 100 pixels wide (wrapped at 90).
    static void twoLineBox(SlideShowScreen& screen, unsigned box)
    {
        // The colour keeps only its low fifteen bits in the overlay, in the same way as 0xFFFF
        // becomes 0x7FFF in the layout test.
        screen.setupText(box, kFont, vec(px(10), px(20), 0), 0x801F, vec(px(100), px(-2), 0), 1, 3, 4, true);
    }
    static FontOverlay& overlay(SlideShowScreen& screen, unsigned box)
    {
        return *screen.getTexts().at(box).overlay;
    }
    // touching with lastTouching false counts as a tap, touching with both set counts as a held
    // touch, and key bit 1 is key A.
    void input(bool touching, bool lastTouching, uint16_t keys)
    {
        dslib::InputEvent event;
        event.touching = touching;
        event.lastTouching = lastTouching;
        event.keys = keys;
        m_input.send(event);
    }

    text_test::FontScope m_fonts;
    dslib::Input m_input;
};

TEST_F(SlideShowTest, TextBoxesTakeTheirLayoutFromTheirSize)
{
    SlideShowScreen screen(prompt());
    struct Case {
        const char* what;
        int sizeY;
        int areaHeight, originY;
    };
    // The metric font's line pitch is 10 pixels.
    for (const Case& c : {Case{"three lines", px(-3), 30, px(34)}, Case{"pixels", px(50), 46, px(50)}}) {
        SCOPED_TRACE(c.what);
        screen.setupText(7, kFont, vec(px(10), px(20), 0), 0xFFFF, vec(px(200), c.sizeY, 0), 1, 3, 4, true);
        const SlideShowScreen::TextBox& box = screen.getTexts().at(7);
        ASSERT_NE(box.overlay, nullptr);
        EXPECT_EQ(box.overlay->m_color, 0x7FFF);
        EXPECT_EQ(box.overlay->m_areaWidth, 190);
        EXPECT_EQ(box.overlay->m_areaHeight, c.areaHeight);
        EXPECT_TRUE(box.overlay->m_flags & FontOverlay::FLAG_WRAP);
        EXPECT_EQ(box.position, vec(px(10), px(20), 0));
        EXPECT_EQ(box.origin, vec(px(200), c.originY, 0));
        EXPECT_EQ(box.a, 1);
        EXPECT_EQ(box.priority, 3);
        EXPECT_EQ(box.c, 4);
        EXPECT_TRUE(box.flag);
    }
    EXPECT_EQ(screen.getTexts().size(), 1u) << "a box of the same number replaces the earlier one";

    screen.setTextPriority(7, -5);
    EXPECT_EQ(screen.getTexts().at(7).priority, -5);
    for (int alignment : {1, 2, 0}) {
        screen.setTextAlignment(7, alignment);
        // Alignment 1 maps to 0x10, 2 maps to 0x20 and anything else to 0, and each change marks
        // the overlay stale so its layout is redone.
        const uint8_t expected = alignment == 1 ? 0x10 : alignment == 2 ? 0x20 : 0;
        EXPECT_EQ(overlay(screen, 7).m_flags & FontOverlay::FLAG_HALIGN_MASK, expected);
        EXPECT_EQ(overlay(screen, 7).m_flags & FontOverlay::FLAG_STALE, FontOverlay::FLAG_STALE);
    }

    // A missing font leaves a box that shows nothing and takes no text.
    screen.setupText(8, "/fonts/none.fnt", vec(0, 0, 0), 0, vec(px(50), px(50), 0), 0, 0, 0, false);
    EXPECT_EQ(screen.getTexts().at(8).overlay, nullptr);
    // With no overlay, both setText and setTextAlignment on box 8 do nothing, and the screen does
    // not count as typing.
    screen.setText(8, std::string("text"));
    screen.setTextAlignment(8, 1);
    EXPECT_FALSE(screen.isTypingText());

    screen.clearText(7);
    screen.clearText(8);
    // clearText removes the entry itself, not just its text, so the map ends empty.
    EXPECT_TRUE(screen.getTexts().empty());
}

TEST_F(SlideShowTest, TextTypesOutAndATapShowsThePage)
{
    SlideShowScreen screen(prompt());
    twoLineBox(screen, 1);
    screen.setTypingDelay(5);
    screen.setText(1, kLongText);
    FontOverlay& text = overlay(screen, 1);
    EXPECT_EQ(text.getText(), dslib::stringToWstring(kLongText));
    // The typing delay becomes the overlay's cost per revealed step, and the counter starts at
    // zero for the new text.
    EXPECT_EQ(text.m_revealCost, 5);
    EXPECT_EQ(text.m_revealCounter, 0);
    EXPECT_TRUE(screen.isTypingText());

    text.render(0, 0, 0);  // a draw types one step
    EXPECT_TRUE(screen.isTypingText());
    input(false, false, 1);  // key A: two steps more
    EXPECT_EQ(text.m_revealCounter, 3);

    input(true, false, 0);  // a tap: the whole page at once
    // A tap sets the reveal counter to 0xFFFF, which shows the whole page at the next draw.
    EXPECT_EQ(text.m_revealCounter, 0xFFFF);
    text.render(0, 0, 0);
    EXPECT_FALSE(screen.isTypingText());
    EXPECT_TRUE(screen.isPaged()) << "more pages follow";
    const unsigned pageEnd = text.m_pageEnd;

    // A second tap, a held touch and key A change nothing on this page.
    input(true, false, 0);
    input(true, true, 1);
    EXPECT_EQ(text.m_revealCounter, 0xFFFF);
    text.render(0, 0, 0);
    // The page end stays the same: input never turns the page, and only nextPage does.
    EXPECT_EQ(text.m_pageEnd, pageEnd);

    screen.nextPage();
    // The new page starts where the last one ended, and the reveal counter goes back to zero, so
    // the next draw types again.
    EXPECT_EQ(text.m_pageStart, pageEnd + 0u);
    EXPECT_EQ(text.m_revealCounter, 0);
    text.render(0, 0, 0);
    EXPECT_TRUE(screen.isTypingText());
}

TEST_F(SlideShowTest, TheScriptPagesBothScreensAndHidesThePrompt)
{
    SlideShowPlayer show(prompt());
    twoLineBox(show.getMain(), 1);
    twoLineBox(show.getSub(), 2);
    show.setTextMain(1, kLongText);
    show.setTextSub(2, dslib::stringToWstring(kLongText));
    // Setting text sets the global showPrompt to 1.
    EXPECT_EQ(dslib::ScriptPlayer::getGlobalVar("showPrompt"), 1);

    show.update();  // no script yet: the boxes are typing
    EXPECT_FALSE(show.isPromptShown());
    input(true, false, 0);
    overlay(show.getMain(), 1).render(0, 0, 0);
    overlay(show.getSub(), 2).render(0, 0, 0);
    show.update();
    // After the tap and one draw of each box, the next update shows the prompt.
    EXPECT_TRUE(show.isPromptShown());

    script_test::Builder b;
    // Sending event 1 leaves both boxes on their first page; only event 2, in the next script,
    // turns the page on both screens at once.
    show.getScript().load(b.script({b.send(1), b.ret()}));
    show.update();  // event 1 turns no page
    EXPECT_EQ(overlay(show.getMain(), 1).m_pageStart, 0);
    show.getScript().load(b.script(
        {b.send(2), b.with(dslib::ScriptPlayer::OP_SET_GLOBAL, dslib::ScriptAssignArgs{"showPrompt", b.value(0)}),
         b.ret()}));
    show.update();
    EXPECT_GT(overlay(show.getMain(), 1).m_pageStart, 0);
    EXPECT_GT(overlay(show.getSub(), 2).m_pageStart, 0);
    EXPECT_FALSE(show.isPaged());
    // The script's own assignment clears showPrompt, and with it the prompt is hidden again.
    EXPECT_EQ(dslib::ScriptPlayer::getGlobalVar("showPrompt"), 0);
    EXPECT_FALSE(show.isPromptShown());

    // The typing delay reaches the boxes' next texts.
    show.enableDelay(9);
    show.setTextMain(1, std::string("a"));
    // enableDelay sets the cost for the next text given to a box, not for text already being
    // typed.
    EXPECT_EQ(overlay(show.getMain(), 1).m_revealCost, 9);

    EXPECT_EQ(show.getScript().getWipeSpeed(), 4096);
    dslib::ScriptPlayer::setGlobalVar("wipeSpeed", 8192);
    // The wipe speed is 4096 until the global wipeSpeed is set, and then it follows that value.
    EXPECT_EQ(show.getScript().getWipeSpeed(), 8192);
}

TEST_F(SlideShowTest, PromptAndSprites)
{
    SlideShowPlayer show(prompt());
    for (SlideShowScreen* screen : {&show.getMain(), &show.getSub()}) {
        // Each screen owns a prompt child that starts hidden but already playing; both screens are
        // children of the player.
        EXPECT_EQ(screen->getPrompt().getParent(), screen);
        EXPECT_FALSE(screen->getPrompt().getFlags() & dslib::Object::FLAG_VISIBLE);
        EXPECT_TRUE(screen->getPrompt().getAnimationFlags() & dslib::NewSpriteObject::ANIM_PLAYING);
        EXPECT_EQ(screen->getParent(), &show);
        EXPECT_EQ(screen->getFirstCameraIndex(), 0);
        EXPECT_EQ(screen->getSwappedCameraIndex(), 0);
    }
    SlideShowPlayer bare{dslib::ResourceRef<dslib::ResourceData, 0>()};
    EXPECT_EQ(bare.getMain().getPrompt().getParent(), nullptr) << "no prompt without its resource";

    // The first argument picks the main screen (true) or the sub screen, and the last one mirrors
    // the sprite, shown as bit 0x02 of the sprite's flags.
    show.setSprite(true, vec(px(40), px(50), 0), "sprites/fox", true);
    dslib::NewSpriteObject* fox = show.getSprite();
    ASSERT_NE(fox, nullptr);
    EXPECT_EQ(fox->getParent(), &show.getMain());
    EXPECT_EQ(fox->getPosition(), vec(px(40), px(50), 0));
    EXPECT_TRUE(fox->getSprite()->m_flags & 0x02) << "mirrored";
    EXPECT_TRUE(fox->getAnimationFlags() & dslib::NewSpriteObject::ANIM_PLAYING);
    // Only one free sprite exists at a time: setting it on the sub screen removes the one on the
    // main screen.
    show.setSprite(false, vec(0, 0, 0), "sprites/fox", false);
    ASSERT_NE(show.getSprite(), nullptr);
    EXPECT_EQ(show.getSprite()->getParent(), &show.getSub());
    EXPECT_FALSE(show.getSprite()->getSprite()->m_flags & 0x02);
    EXPECT_EQ(show.getMain().getChildren().size(), 1u) << "the first sprite went";
    // An empty name removes the free sprite and sets none, leaving each screen with only its
    // prompt.
    show.setSprite(true, vec(0, 0, 0), "", false);
    EXPECT_EQ(show.getSprite(), nullptr);
    EXPECT_EQ(show.getSub().getChildren().size(), 1u);

    SlideShowScreen& screen = show.getMain();
    screen.loadSprite(3, "sprites/fox");
    screen.loadSprite(4, "sprites/fox");
    // Loading number 3 again replaces its sprite, so two numbered sprites remain, plus the prompt
    // as a third child.
    screen.loadSprite(3, "sprites/prompt");
    EXPECT_EQ(screen.getSprites().size(), 2u);
    EXPECT_EQ(screen.getChildren().size(), 3u);
    screen.clearSprite(4);
    // Clearing a number that was never loaded does nothing.
    screen.clearSprite(9);
    EXPECT_EQ(screen.getChildren().size(), 2u);
    twoLineBox(screen, 1);
    screen.reset();
    EXPECT_TRUE(screen.getSprites().empty());
    EXPECT_TRUE(screen.getTexts().empty());
    EXPECT_EQ(screen.getChildren().size(), 1u) << "the prompt stays";
}

TEST_F(SlideShowTest, MovingAScreenFinishesItsEffectsFirst)
{
    SlideShowPlayer show(prompt());
    auto* first = new Stopping();
    auto* second = new Stopping();
    auto* third = new Stopping();
    FinishCount finished;
    for (Stopping* e : {first, second, third}) {
        e->subscribe(&finished);
        show.getMain().pushEffect(e);
    }
    show.getMain().runEffects();
    ASSERT_EQ(show.getMain().getRunningEffects().size(), 3u);
    // Moving the screen first finishes each running effect: one finish event each, one doStop
    // each, and the effect is no longer alive. Only then does the position change.
    show.setPosMain(vec(px(5), px(6), 0));
    EXPECT_EQ(finished.count, 3);
    EXPECT_EQ(first->stops, 1);
    EXPECT_FALSE(third->isAlive());
    EXPECT_EQ(show.getMain().getPosition(), vec(px(5), px(6), 0));

    // A finish listener that clears the screen's effects: the rest are not touched again.
    show.getMain().clearEffects(nullptr);
    auto* a = new Stopping();
    auto* c = new Stopping();
    FinishCount clearing;
    // The first finish event clears the sub screen's effects, so the second effect is never
    // finished and the count stays at 1; the move still happens.
    clearing.action = [&] { show.getSub().clearEffects(nullptr); };
    a->subscribe(&clearing);
    c->subscribe(&clearing);
    show.getSub().pushEffect(a);
    show.getSub().pushEffect(c);
    show.getSub().runEffects();
    show.setPosSub(vec(px(1), 0, 0));
    EXPECT_EQ(clearing.count, 1);
    EXPECT_EQ(show.getSub().getPosition(), vec(px(1), 0, 0));
}

TEST_F(SlideShowTest, BitmapsGoToTheBackgroundManagerOnceItIsConfigured)
{
    titlekit::Image image;
    image.width = image.height = 8;
    image.rgba.assign(8 * 8 * 4, 200);
    std::vector<uint8_t> ibit;
    ASSERT_TRUE(titlekit::writeIbit(image, ibit));
    // The image is stored as a RAM file; loadBitmap is given the path without its leading slash
    // and extension.
    ASSERT_TRUE(theDSLib.m_pFileMan->registerRamFile("/bg/slide.ibit", ibit.data(), unsigned(ibit.size())));
    dslib::BGManager manager;
    dslib::BGManager* previous = theDSLib.m_pBGManager;
    // The test's manager replaces the global one for this test; the old pointer is put back at the
    // end so later tests see it again.
    theDSLib.m_pBGManager = &manager;

    SlideShowPlayer show(prompt());
    manager.addSpec(dslib::BGSpec(dslib::SCREEN_TOP, dslib::BGSpec::PRESET_TILED));
    show.loadBitmap("bg/slide", true, 0);
    // Before configure, loadBitmap leaves the layer unset; after configure, the same call loads
    // the 8-pixel-wide picture.
    EXPECT_EQ(manager.getEntry(0)->layer.m_mode, dslib::BG_MODE_UNSET) << "not configured: nothing loads";
    ASSERT_TRUE(manager.configure());
    show.loadBitmap("bg/slide", true, 0);
    EXPECT_EQ(manager.getEntry(0)->layer.m_mode, dslib::BG_MODE_GL_PICTURE);
    EXPECT_EQ(manager.getEntry(0)->layer.m_imageWidth, 8u);

    manager.clear();
    manager.preFrame();
    // Restores the previous manager and removes the RAM file, so later tests do not find either.
    theDSLib.m_pBGManager = previous;
    theDSLib.m_pFileMan->unregisterRamFile("/bg/slide.ibit");
}

}  // namespace
