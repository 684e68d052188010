// The scripted cutscene runner: when its waits let a step run, its named objects, button handlers,
// delayed animations, text paging behind the tap prompt, and background fades under a cover.
#include "dslib/media/CutsceneImpl.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dslib/core/file/FileMan.h"
#include "dslib/gfx/BGManager.h"
#include "dslib/gfx/Background.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/gfx/Screens.h"
#include "dslib/gfx/TextureVramManager.h"
#include "dslib/gfx/TilesetManager.h"
#include "dslib/input/Input.h"
#include "dslib/scene/BaseGame.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/text/FontObject.h"
#include "dslib/text/FontOverlay.h"
#include "dslib/ui/NewButton.h"
#include "dslib/ui/NewLabel.h"
#include "dslib/ui/QuestionDialog.h"
#include "dslibi/dslibi.h"
#include "gfx/BackgroundTestSupport.h"
#include "gfx/GfxTestSupport.h"
#include "platform/vblank/Interrupts.h"
#include "ui/LabelTestSupport.h"

namespace {

using dslib::CutsceneImpl;
using dslib::Object;
using dslib::basic_sVector;
using gfx_test::ScopedSlot;

constexpr int kOne = 4096;

basic_sVector<int> at(int x, int y) { return basic_sVector<int>(x * kOne, y * kOne, 0); }

// A cutscene whose script is whatever the test gives it; it notes what preUpdate answered.
class ScriptedCutscene : public CutsceneImpl {
public:
    ScriptedCutscene() : CutsceneImpl(7, "cutscenes/stylusTap", -1) {}

    void update() override {
        answer = preUpdate();
        if (answer && step) {
            step(*this);
        }
        postUpdate();
    }

    std::function<void(ScriptedCutscene&)> step;
    bool answer = false;
};

// Notes its own destruction.
struct Probe : Object {
    explicit Probe(bool* gone) : m_gone(gone) {}
    ~Probe() override { *m_gone = true; }
    bool* m_gone;
};

// Fonts, sprites and files in memory, the screens in the one-display layout, the background manager
// with the top screen's layer, the wipes, and frames run in the loop's order: vertical blank (the
// wipes step), the script, the scene, the post-frame (queued wipes start).
class CutsceneStage : public ::testing::Test {
protected:
    CutsceneStage() {
        dslib::Interrupts::init();
        g_screenBrightness = 0;
        dslib::Wiper::ms_wipeFrameDelay[0] = dslib::Wiper::ms_wipeFrameDelay[1] = 0;
        dslib::RootObject::ms_frameTime = 1;
        sprite_test::SpriteFactoryStub& sprites = m_scope.resources().factory();
        sprites.add("cutscenes/stylustap", sprite_test::frames(2, 4));
        sprites.add("gui/coverpixel", sprite_test::frames(1, 1));
        sprites.add("anim/star", sprite_test::frames(3, 1));
        addBackground("/bg/one.ibit", 16);
        addBackground("/bg/two.ibit", 32);
        m_screens.init(dslib::Screens::CONFIG_SINGLE, dslib::Screens::TEMPLATE_0);
        m_backgrounds.init(dslib::BGSpec(dslib::SCREEN_TOP, dslib::BGSpec::PRESET_TILED).priority(3));
    }
    ~CutsceneStage() override {
        dslib::Interrupts::init();
        g_screenBrightness = m_savedBrightness;
        dslib::LCD_WIDTH = m_savedWidth;
        dslib::LCD_HEIGHT = m_savedHeight;
    }

    // A bitmap background whose width tells it apart.
    void addBackground(std::string const& path, uint32_t width) {
        m_files.push_back(bg_test::ibitOf(bg_test::solid(width, 8, 10, 20, 30)));
        ASSERT_TRUE(theDSLib.m_pFileMan->registerRamFile(path, m_files.back().data(),
                                                         static_cast<unsigned>(m_files.back().size())));
    }
    uint32_t shownWidth() { return m_backgrounds.getEntry(0)->layer.m_imageWidth; }

    dslib::Screen* root() { return m_screens.m_topScreen; }

    void frame(CutsceneImpl& cutscene) {
        dslib::vblankHandler();
        cutscene.update();
        m_screens.updateTree();
        m_wiper.postFrame();
    }
    // Frames until preUpdate lets a step run (that frame included); -1 beyond the limit.
    int framesUntilStep(ScriptedCutscene& cutscene, int limit) {
        for (int n = 1; n <= limit; ++n) {
            frame(cutscene);
            if (cutscene.answer) {
                return n;
            }
        }
        return -1;
    }

    static void tap(CutsceneImpl& cutscene, bool touching, bool lastTouching) {
        dslib::InputEvent input;
        input.touching = touching;
        input.lastTouching = lastTouching;
        input.heldFrames = touching ? 1 : 0;
        cutscene.receive(dslib::Event<dslib::InputEvent>{nullptr, &input, nullptr, false});
    }

    ui_test::LabelScope m_scope;
    std::vector<bg_test::Bytes> m_files = std::vector<bg_test::Bytes>();
    dslib::TilesetManager m_tilesets;
    dslib::Background m_background;
    dslib::BGManager m_backgrounds;
    dslib::Wiper m_wiper;
    dslib::Screens m_screens;
    ScopedSlot<dslib::TilesetManager> m_s1{theDSLib.m_pTilesetManager, &m_tilesets};
    ScopedSlot<dslib::Background> m_s2{theDSLib.m_pBackground, &m_background};
    ScopedSlot<dslib::BGManager> m_s3{theDSLib.m_pBGManager, &m_backgrounds};
    ScopedSlot<dslib::Wiper> m_s4{theDSLib.m_pWiper, &m_wiper};
    ScopedSlot<dslib::Screens> m_s5{theDSLib.m_pScreens, &m_screens};
    ScopedSlot<dslib::TextureVramManager> m_s6{theDSLib.m_pTextureVramManager, nullptr};
    ScopedSlot<dslib::BaseGame> m_s7{theDSLib.m_pBaseGame, nullptr};
    ScopedSlot<dslib::Input> m_s8{theDSLib.m_pInput, nullptr};
    int32_t const m_savedBrightness = g_screenBrightness;
    int const m_savedWidth = dslib::LCD_WIDTH;
    int const m_savedHeight = dslib::LCD_HEIGHT;
};

TEST_F(CutsceneStage, EachWaitLetsTheNextStepRunOnTheFirstFrameItIsOver) {
    struct Case {
        char const* what;
        std::function<void(CutsceneImpl&)> wait;
        unsigned segment;  // after the wait was set
        int frames;        // until the next step runs, that frame included
    };
    Case const cases[] = {
        {"120 frames", [](CutsceneImpl& c) { c.advance(120, CutsceneImpl::DELAY_TIMED); }, 1, 121},
        {"no frames", [](CutsceneImpl& c) { c.advance(0, CutsceneImpl::DELAY_TIMED); }, 1, 2},
        {"continue", [](CutsceneImpl& c) { c.advance(50, CutsceneImpl::DELAY_CONTINUE); }, 1, 1},
        {"jump", [](CutsceneImpl& c) { c.jumpToSegment(9, 3, CutsceneImpl::DELAY_TIMED); }, 9, 4},
        {"an event never comes", [](CutsceneImpl& c) { c.advance(0, CutsceneImpl::DELAY_WAIT_FOR_EVENT); }, 1, -1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedCutscene cutscene;
        EXPECT_EQ(cutscene.getSegment(), 0u);
        EXPECT_EQ(cutscene.getDelayType(), CutsceneImpl::DELAY_CONTINUE);
        // The first step runs at once.
        cutscene.step = [&](ScriptedCutscene& self) {
            c.wait(self);
            self.step = nullptr;
        };
        frame(cutscene);
        ASSERT_TRUE(cutscene.answer);
        EXPECT_EQ(cutscene.getSegment(), c.segment);
        EXPECT_EQ(framesUntilStep(cutscene, 300), c.frames);
    }

    // A wait for an event ends when a handler changes it.
    ScriptedCutscene cutscene;
    cutscene.advance(0, CutsceneImpl::DELAY_WAIT_FOR_EVENT);
    EXPECT_EQ(framesUntilStep(cutscene, 10), -1);
    cutscene.jumpToSegment(4, 0, CutsceneImpl::DELAY_CONTINUE);
    EXPECT_EQ(framesUntilStep(cutscene, 1), 1);
}

TEST_F(CutsceneStage, NothingRunsOrCountsWhileAStateChangeWipesOutOrSwitches) {
    dslib::BaseGame game(nullptr);
    ScopedSlot<dslib::BaseGame> slot(theDSLib.m_pBaseGame, &game);
    ScriptedCutscene cutscene;
    cutscene.advance(3, CutsceneImpl::DELAY_TIMED);
    for (uint32_t phase : {dslib::BaseGame::PHASE_WIPE_OUT, dslib::BaseGame::PHASE_SWITCH}) {
        game.m_phase = phase;
        frame(cutscene);
        EXPECT_FALSE(cutscene.answer);
        EXPECT_EQ(cutscene.getDelay(), 3);
    }
    game.m_phase = dslib::BaseGame::PHASE_SETTLE;
    EXPECT_EQ(framesUntilStep(cutscene, 10), 4);
}

TEST_F(CutsceneStage, AWipeWaitEndsInTheFrameTheWipeIsDone) {
    ScriptedCutscene cutscene;
    cutscene.step = [](ScriptedCutscene& self) {
        self.wipeInScreen(dslib::SCREEN_TOP, dslib::Wiper::FADE_TO_WHITE);
        self.advance(0, CutsceneImpl::DELAY_WAIT_FOR_WIPES);
        self.step = nullptr;
    };
    frame(cutscene);
    EXPECT_FALSE(m_wiper.isReady(true)) << "started in the step's post-frame";
    // Each frame's vertical blank steps the fade before the script asks.
    int frames = 0;
    do {
        frame(cutscene);
        ++frames;
        EXPECT_EQ(cutscene.answer, m_wiper.isReady(true)) << frames;
    } while (!cutscene.answer && frames < 100);
    // Sixteen brightness steps from white.
    EXPECT_EQ(frames, 16);
    EXPECT_EQ(g_screenBrightness, 0);
    // The wait keeps answering until the script moves on.
    frame(cutscene);
    EXPECT_TRUE(cutscene.answer);
}

TEST_F(CutsceneStage, NamedObjectsHangUnderTheirScreenAndANameUsedAgainLetsTheEarlierGo) {
    ScriptedCutscene cutscene;
    bool firstGone = false;
    bool secondGone = false;
    bool thirdGone = false;
    Probe* first = new Probe(&firstGone);
    cutscene.addObj("thing", first, at(5, 6), dslib::SCREEN_TOP, 42);
    EXPECT_EQ(first->getParent(), root());
    EXPECT_EQ(first->getFlags() & Object::FLAG_OWNED, 0u);
    EXPECT_EQ(first->getPriority(), 42);
    EXPECT_EQ(first->getPosition(), at(5, 6));
    EXPECT_EQ(first->getFirstCameraIndex(), 0);
    EXPECT_EQ(first->getSwappedCameraIndex(), 0);
    EXPECT_EQ(cutscene.getPosition("thing"), at(5, 6));

    // Added again as itself: kept.
    cutscene.addObj("thing", first, at(1, 1), dslib::SCREEN_TOP, 42);
    m_screens.updateTree();
    EXPECT_FALSE(firstGone);

    // Replaced while parented: flagged, and its parent deletes it at its next update.
    Probe* second = new Probe(&secondGone);
    cutscene.addObj("thing", second, at(0, 0), dslib::SCREEN_BOTTOM, 1);
    EXPECT_EQ(first->getFlags() & (Object::FLAG_REMOVE | Object::FLAG_OWNED), Object::FLAG_REMOVE | Object::FLAG_OWNED);
    EXPECT_FALSE(firstGone);
    m_screens.updateTree();
    EXPECT_TRUE(firstGone);
    EXPECT_EQ(cutscene.getObj("thing"), second);

    // Without a parent an object goes at once.
    root()->remove(second);
    cutscene.delObj("thing");
    EXPECT_TRUE(secondGone);
    EXPECT_FALSE(cutscene.hasObj("thing"));

    // Abandoned objects are the caller's again.
    Probe* third = new Probe(&thirdGone);
    cutscene.addObj("third", third, at(0, 0), dslib::SCREEN_TOP, 1);
    cutscene.abandonObj("third");
    cutscene.clearObjs();
    m_screens.updateTree();
    EXPECT_FALSE(thirdGone);
    delete third;

    // Unknown names.
    EXPECT_EQ(cutscene.getObj("none"), nullptr);
    EXPECT_EQ(cutscene.getNSO("none"), nullptr);
    EXPECT_EQ(cutscene.getOpacity("none"), 4096);
    EXPECT_EQ(cutscene.getPosition("none"), at(0, 0));
    EXPECT_FALSE(cutscene.hasEffects("none"));
    cutscene.delObj("none");
    cutscene.delayAnim("none", 3);
    EXPECT_TRUE(cutscene.getAnimDelays().empty());
}

TEST_F(CutsceneStage, TheCutsceneDeletesWhatItStillNamesWhenItEnds) {
    bool gone = false;
    {
        ScriptedCutscene cutscene;
        cutscene.addObj("probe", new Probe(&gone), at(0, 0), dslib::SCREEN_TOP, 1);
        cutscene.addNew<dslib::NewSpriteObject>("sprite", "anim/star", at(1, 2), dslib::SCREEN_TOP);
    }
    EXPECT_FALSE(gone) << "left to the parent";
    m_screens.updateTree();
    EXPECT_TRUE(gone);
    EXPECT_TRUE(root()->getChildren().empty());
}

TEST_F(CutsceneStage, SpritesButtonsAndLabelsAreBuiltAndFoundByName) {
    ScriptedCutscene cutscene;
    auto* sprite = cutscene.addNew<dslib::NewSpriteObject>("star", "anim/star", at(3, 4), dslib::SCREEN_TOP)
                       .as<dslib::NewSpriteObject>();
    EXPECT_EQ(sprite->getPriority(), CutsceneImpl::kObjectPriority);
    EXPECT_NE(sprite->getAnimationFlags() & dslib::NewSpriteObject::ANIM_PLAYING, 0);
    EXPECT_EQ(cutscene.getNSO("star"), sprite);

    std::vector<dslib::ButtonState::Type> heard;
    auto handler = [&](dslib::ButtonState::Type state, CutsceneImpl&) { heard.push_back(state); };
    dslib::NewButton* held = cutscene.addButton("held", "ui/none", at(0, 0), handler, dslib::SCREEN_BOTTOM,
                                                CutsceneImpl::HOLD_DURING_DELAY);
    dslib::NewButton* eager = cutscene.addButton("eager", "ui/none", at(0, 0), handler, dslib::SCREEN_BOTTOM,
                                                 CutsceneImpl::RUN_DURING_DELAY);
    ASSERT_NE(held, nullptr);
    ASSERT_NE(eager, nullptr);
    // One counter for every cutscene.
    EXPECT_EQ(eager->getId(), held->getId() + 1);
    {
        ScriptedCutscene other;
        auto* button = other.addNew<dslib::NewButton>("b", "ui/none", at(0, 0), dslib::SCREEN_TOP).as<dslib::NewButton>();
        EXPECT_EQ(button->getId(), eager->getId() + 1);
        EXPECT_EQ(other.getButtonIds().at("b"), button->getId());
    }
    EXPECT_EQ(cutscene.getNSO("held"), held->getSprite());
    EXPECT_EQ(cutscene.addButton("none", "ui/none", at(0, 0), nullptr, dslib::SCREEN_TOP,
                                 CutsceneImpl::RUN_DURING_DELAY),
              nullptr);
    EXPECT_FALSE(cutscene.hasObj("none"));

    // While the cutscene waits only the eager handler runs.
    cutscene.advance(5, CutsceneImpl::DELAY_TIMED);
    held->setState(dslib::ButtonState::DOWN, true);
    eager->setState(dslib::ButtonState::DOWN, true);
    EXPECT_EQ(heard, std::vector<dslib::ButtonState::Type>{dslib::ButtonState::DOWN});
    for (int i = 0; i < 5; ++i) {
        frame(cutscene);
    }
    EXPECT_EQ(cutscene.getDelay(), 0);
    heard.clear();
    held->setState(dslib::ButtonState::GO_UP, true);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), dslib::ButtonState::GO_UP);

    auto* label = cutscene.addNew<dslib::NewLabel>("text", ui_test::kMetricFont, at(0, 0), dslib::SCREEN_TOP)
                      .as<dslib::NewLabel>();
    ASSERT_NE(label->getOverlay(), nullptr);
    EXPECT_EQ(label->getOverlay()->m_flags & 0xC3, 0xC3);
    EXPECT_EQ(label->getHorAlign(), dslib::NewLabel::HOR_CENTER);
    EXPECT_EQ(cutscene.getNSO("text"), nullptr);
}

TEST_F(CutsceneStage, ADelayedAnimationStartsAfterItsFramesAndOnlyTheLowTwelveBitsCount) {
    struct Case {
        unsigned delay;
        int startsOn;  // the preUpdate that starts it
    };
    for (Case const c : {Case{3, 4}, Case{0, 1}, Case{4096, 1}, Case{4097, 2}}) {
        SCOPED_TRACE(c.delay);
        ScriptedCutscene cutscene;
        cutscene.advance(1000, CutsceneImpl::DELAY_TIMED);
        auto* sprite = cutscene.addNew<dslib::NewSpriteObject>("star", "anim/star", at(0, 0), dslib::SCREEN_TOP)
                           .as<dslib::NewSpriteObject>();
        sprite->setOpacity(1234);
        sprite->setAnimationFlags(0);
        cutscene.delayAnim("star", c.delay);
        cutscene.delayAnim("star", 1);  // the first count stays
        EXPECT_EQ(sprite->getFlags() & Object::FLAG_ACTIVE, 0u);
        int started = -1;
        for (int n = 1; n <= 8 && started < 0; ++n) {
            cutscene.update();
            if ((sprite->getFlags() & Object::FLAG_ACTIVE) != 0) {
                started = n;
            }
        }
        EXPECT_EQ(started, c.startsOn);
        EXPECT_NE(sprite->getAnimationFlags() & dslib::NewSpriteObject::ANIM_PLAYING, 0);
        EXPECT_EQ(sprite->getOpacity(), 1234);
        EXPECT_TRUE(cutscene.getAnimDelays().empty());
    }
}

TEST_F(CutsceneStage, ATapWaitShowsThePromptAndTurnsThePagesOfItsTextsFirst) {
    ScriptedCutscene cutscene;
    auto* label = cutscene.addText("text", ui_test::kMetricFont, at(0, 0), dslib::SCREEN_TOP).as<dslib::NewLabel>();
    dslib::FontOverlay* overlay = label->getOverlay();
    ASSERT_NE(overlay, nullptr);
    overlay->setText(L"ab\ncd\nef");
    overlay->m_flags = dslib::FontOverlay::FLAG_CLIP;
    overlay->m_areaHeight = 10;
    // What the draws would show: one line each.
    auto draw = [&] { overlay->render(0, 0, 0); };
    draw();
    ASSERT_NE(overlay->m_pageEnd, overlay->getText().size());

    cutscene.advance(3, CutsceneImpl::DELAY_TAP_TO_CONTINUE);
    // A tap while the counter runs is forgotten, and so is one that is no first touch.
    tap(cutscene, true, false);
    for (int n = 0; n < 2; ++n) {
        frame(cutscene);
        EXPECT_FALSE(cutscene.hasObj("tapToContinue"));
    }
    // The counter runs out in the third frame: the prompt shows.
    frame(cutscene);
    tap(cutscene, true, true);
    frame(cutscene);
    Object* prompt = cutscene.getObj("tapToContinue");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->getPriority(), CutsceneImpl::kPromptPriority);
    EXPECT_EQ(prompt->getPosition(), at(dslib::LCD_WIDTH_HALF, dslib::LCD_HEIGHT - 12));
    EXPECT_NE(prompt->getFlags() & Object::FLAG_VISIBLE, 0u);
    EXPECT_EQ(cutscene.getDelayType(), CutsceneImpl::DELAY_TAP_TO_CONTINUE);

    // A question dialog on screen swallows taps.
    dslib::QuestionDialog::ms_dialogsOnScreen = 1;
    tap(cutscene, true, false);
    dslib::QuestionDialog::ms_dialogsOnScreen = 0;
    EXPECT_FALSE(cutscene.getTapped());

    // Two more pages, then the wait is over and the prompt hidden.
    for (char const* page : {"cd", "ef"}) {
        SCOPED_TRACE(page);
        tap(cutscene, true, false);
        frame(cutscene);
        EXPECT_FALSE(cutscene.answer);
        EXPECT_EQ(cutscene.getDelayType(), CutsceneImpl::DELAY_TAP_TO_CONTINUE);
        EXPECT_EQ(overlay->getText().substr(overlay->m_pageStart, 2), std::wstring(page, page + 2));
        draw();
    }
    tap(cutscene, true, false);
    frame(cutscene);
    EXPECT_EQ(cutscene.getDelayType(), CutsceneImpl::DELAY_CONTINUE);
    EXPECT_EQ(prompt->getFlags() & Object::FLAG_VISIBLE, 0u);
    frame(cutscene);
    EXPECT_TRUE(cutscene.answer);

    // Without the prompt the wait still ends on a tap, and an existing prompt is hidden.
    cutscene.setShowTapPrompt(false);
    prompt->setVisible(true);
    cutscene.advance(0, CutsceneImpl::DELAY_TAP_TO_CONTINUE);
    frame(cutscene);
    EXPECT_EQ(prompt->getFlags() & Object::FLAG_VISIBLE, 0u);
    tap(cutscene, true, false);
    EXPECT_EQ(framesUntilStep(cutscene, 3), 2);
}

TEST_F(CutsceneStage, TheCutsceneListensToTheEngineInputOnceForItsLifetime) {
    dslib::Input input;
    ScopedSlot<dslib::Input> slot(theDSLib.m_pInput, &input);
    {
        ScriptedCutscene cutscene;
        EXPECT_TRUE(input.isSubscribed(&cutscene));
        cutscene.advance(0, CutsceneImpl::DELAY_TAP_TO_CONTINUE);
        frame(cutscene);
        dslib::InputEvent touch;
        touch.touching = true;
        input.send(touch);
        EXPECT_TRUE(cutscene.getTapped());
    }
    dslib::InputEvent touch;
    touch.touching = true;
    input.send(touch);  // nobody left to hear it
}

TEST_F(CutsceneStage, ABackgroundFadeChangesTheBackgroundUnderAnOpaqueCoverThatThenGoes) {
    dslib::LCD_WIDTH = 320;
    dslib::LCD_HEIGHT = 240;
    ScriptedCutscene cutscene;
    cutscene.setBg("bg/one", dslib::SCREEN_TOP);
    EXPECT_EQ(shownWidth(), 16u);
    cutscene.fadeBg("bg/two", "gui/coverPixel", dslib::SCREEN_TOP, true, true, 0, 4, 0x1234, 500);
    // Its name is given up at once: the cover removes itself.
    EXPECT_FALSE(cutscene.hasObj("coverPixelTop"));
    dslib::NewSpriteObject* cover = nullptr;
    for (Object* child : root()->getChildren()) {
        if (child->getPriority() == 500) {
            cover = dynamic_cast<dslib::NewSpriteObject*>(child);
        }
    }
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->getScale(), basic_sVector<int>(320 * kOne, 240 * kOne, kOne));
    EXPECT_EQ(cover->getColor(), 0x1234);
    EXPECT_EQ(cover->getOpacity(), 0);

    Object::Watch watch(cover);
    std::vector<int> opacities;
    std::vector<uint32_t> widths;
    for (int n = 0; n < 20 && !watch.gone(); ++n) {
        m_screens.updateTree();
        if (!watch.gone()) {
            opacities.push_back(cover->getOpacity());
            widths.push_back(shownWidth());
        }
    }
    EXPECT_TRUE(watch.gone());
    // The fade out reaches opaque on its last frame, when the background changes; the fade in
    // starts from there and the cover is then removed.
    // Walks that start or end an effect leave the opacity as it is.
    std::vector<int> const expectedOpacities = {0, 0, 1024, 2048, 3072, 4096, 4096, 4096, 4096, 3072, 2048, 1024, 0, 0, 0};
    std::vector<uint32_t> const expectedWidths = {16, 16, 16, 16, 16, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32};
    EXPECT_EQ(opacities, expectedOpacities);
    EXPECT_EQ(widths, expectedWidths);

    // Without a fade out the background changes at once under a cover that starts opaque.
    cutscene.fadeBg("bg/one", "gui/coverPixel", dslib::SCREEN_TOP, false, true, 0, 2, 0, 7);
    EXPECT_EQ(shownWidth(), 16u);
    // A fade out alone leaves the opaque cover named.
    cutscene.fadeBg("", "gui/coverPixel", dslib::SCREEN_TOP, true, false, 0, 2, 0, 7);
    ASSERT_TRUE(cutscene.hasObj("coverPixelTop"));
    for (int n = 0; n < 8; ++n) {
        m_screens.updateTree();
    }
    EXPECT_EQ(cutscene.getOpacity("coverPixelTop"), 4096);
    EXPECT_FALSE(cutscene.hasEffects("coverPixelTop"));
}

}  // namespace
