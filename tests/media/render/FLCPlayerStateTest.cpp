// The FLC player state in the game loop: the two screens side by side, each playing its queue into its
// layer or showing the still background, leaving for the next queued state once both are done (or at
// once on a touch or a key when it may be skipped).
#include "MediaRenderSupport.h"

#include "../../gfx/FlcTestSupport.h"

#include "dslib/gfx/FLCPlayer.h"
#include "dslib/gfx/Screen.h"
#include "dslib/media/FLCPlayerState.h"
#include "titlekit/ibit.h"

#include <boost/make_shared.hpp>

namespace {

using dslib::FLCPlayerState;
using dslib::FLCPlayerStateParameters;
using media_render::Rgba;

// The state the tests start in, and the one queued after the animations.
struct CalmState : dslib::GameState {
    static dslib::GameStateID const ID;
    CalmState() { theDSLib.m_pScreens->init(dslib::Screens::CONFIG_SINGLE, dslib::Screens::TEMPLATE_0); }
    dslib::GameStateID getId() override { return ID; }
};
struct NextState : CalmState {
    static dslib::GameStateID const ID;
    dslib::GameStateID getId() override { return ID; }
};
dslib::GameStateID const CalmState::ID = dslib::GameState::initAndGetId<CalmState>(false, "MediaCalmState");
dslib::GameStateID const NextState::ID = dslib::GameState::initAndGetId<NextState>(false, "MediaNextState");

const std::vector<titlekit::Rgb> kColours = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kYellow{255, 255, 0, 255},
    kBlack{0, 0, 0, 255};

// A 256 x 192 picture of colour `top` above row 96 and `bottom` below, with a column of colour `left`
// down its left quarter.
flc_test::Picture screenPicture(uint8_t top, uint8_t bottom, uint8_t left)
{
    flc_test::Picture picture(256 * 192);
    for (unsigned y = 0; y < 192; ++y) {
        for (unsigned x = 0; x < 256; ++x) picture[y * 256 + x] = x < 64 ? left : y < 96 ? top : bottom;
    }
    return picture;
}

std::vector<uint8_t> animation(const std::vector<flc_test::Picture>& pictures, const std::vector<uint16_t>& delays)
{
    titlekit::FlcAnimation flc;
    std::string error;
    EXPECT_TRUE(titlekit::flcFromPictures(256, 192, kColours, pictures, delays, false, flc, &error)) << error;
    return titlekit::writeFlc(flc);
}

class FLCPlayerStateTest : public media_render::MediaRenderTest {
protected:
    // Enters the FLC state from the calm state, with the next state queued; the frame of the switch
    // runs the state's first update.
    void enter(const FLCPlayerStateParameters& parameters)
    {
        startGame(CalmState::ID);
        m_game->enqueueGameState(NextState::ID, boost::shared_ptr<dslib::GameStateParameters>(), false);
        m_game->setGameState(FLCPlayerState::ID, boost::make_shared<FLCPlayerStateParameters>(parameters), false);
        frame();
        ASSERT_EQ(currentState(), FLCPlayerState::ID);
    }
    FLCPlayerState& state() { return *static_cast<FLCPlayerState*>(m_game->getCurrentState()); }
};

// The handheld's screens are drawn a quarter turn round, the top screen on the right half: a
// picture's top rows at the right of its half, its left column along the top of the display.
TEST_F(FLCPlayerStateTest, ShowsBothScreensSideBySide)
{
    addFile("/anim/top.flc", animation({screenPicture(1, 2, 0), screenPicture(4, 3, 0)}, {100, 0}));
    addFile("/anim/bottom.flc", animation({screenPicture(3, 4, 1)}, {0}));
    FLCPlayerStateParameters parameters;
    parameters.topAnimations = {"anim/top.flc"};
    parameters.bottomAnimations = {"anim/bottom.flc"};
    // Past the last frame: the screens stay until the last frame's delay is over.
    parameters.endFrame = 100;
    enter(parameters);
    EXPECT_EQ(m_screens.m_config, dslib::Screens::CONFIG_2);
    for (dslib::Screen* root : {m_screens.m_topScreen, m_screens.m_bottomScreen}) {
        EXPECT_EQ(root->getFirstCameraIndex(), 0);
        EXPECT_EQ(root->getSwappedCameraIndex(), 0);
    }
    ASSERT_EQ(m_backgrounds.getEntryCount(), 2u);
    EXPECT_EQ(m_backgrounds.getEntry(0)->spec.m_topScreen, 1);
    EXPECT_EQ(m_backgrounds.getEntry(1)->spec.m_topScreen, 0);
    EXPECT_EQ(m_backgrounds.getEntry(0)->layer.m_mode, dslib::BG_MODE_GL_BMP);
    EXPECT_EQ(m_backgrounds.getEntry(1)->layer.m_mode, dslib::BG_MODE_GL_BMP);

    frame();
    expectPixel(60, 170, kYellow);  // bottom screen: its lower rows
    expectPixel(180, 170, kBlue);   // its upper rows
    expectPixel(120, 30, kRed);     // its left column
    expectPixel(300, 170, kGreen);  // top screen
    expectPixel(420, 170, kRed);
    expectPixel(360, 30, kBlack);

    // The top animation's next frame after its first one's 100 ms.
    for (int i = 0; i < 5; ++i) frame();
    expectPixel(420, 170, kRed);
    frame();
    expectPixel(300, 170, kBlue);
    expectPixel(420, 170, kYellow);
    expectPixel(180, 170, kBlue);
}

TEST_F(FLCPlayerStateTest, LeavesOnceBothScreensAreDone)
{
    addFile("/anim/three.flc",
            animation({screenPicture(1, 1, 1), screenPicture(2, 2, 2), screenPicture(3, 3, 3)}, {0, 0, 0}));
    struct Case {
        int32_t endFrame;
        int framesAfterEntering;  // until the next state is current
    };
    // Frame 1 opens the animation; frames 2, 3 and 4 decode its frames 0, 1 and 2; the request made
    // in one frame switches in the next.
    for (const Case& c : {Case{-1, 4}, Case{-20, 2}, Case{1, 3}, Case{10, 5}}) {
        SCOPED_TRACE(c.endFrame);
        FLCPlayerStateParameters parameters;
        parameters.topAnimations = {"anim/three.flc"};
        parameters.endFrame = c.endFrame;
        enter(parameters);
        EXPECT_TRUE(state().isScreenFinished(false)) << "a screen without animations is done from the start";
        int frames = 0;
        while (currentState() == FLCPlayerState::ID && frames < 30) {
            frame();
            ++frames;
        }
        EXPECT_EQ(frames, c.framesAfterEntering);
        EXPECT_EQ(currentState(), NextState::ID);
        EXPECT_EQ(m_screens.m_config, dslib::Screens::CONFIG_SINGLE);
        endGame();
    }
}

TEST_F(FLCPlayerStateTest, AScreenPlaysItsQueueInTurn)
{
    addFile("/anim/red.flc", animation({screenPicture(1, 1, 1)}, {0}));
    addFile("/anim/green.flc", animation({screenPicture(2, 2, 2)}, {0}));
    FLCPlayerStateParameters parameters;
    parameters.bottomAnimations = {"anim/red.flc", "anim/missing.flc", "anim/green.flc"};
    enter(parameters);
    EXPECT_EQ(state().getQueue(false).size(), 2u);
    frame();
    expectPixel(120, 136, kRed);
    frame();  // red is over: the missing one is tried
    EXPECT_EQ(state().getQueue(false).size(), 1u);
    expectPixel(120, 136, kRed);
    frame();  // the missing one never plays: green is opened
    EXPECT_TRUE(state().getQueue(false).empty());
    frame();
    expectPixel(120, 136, kGreen);
    frame();
    EXPECT_EQ(currentState(), NextState::ID);
}

TEST_F(FLCPlayerStateTest, AScreenWithoutAnimationsShowsTheBackground)
{
    titlekit::Image still;
    still.width = 256;
    still.height = 192;
    for (unsigned i = 0; i < 256 * 192; ++i) still.rgba.insert(still.rgba.end(), {255, 0, 255, 255});
    std::vector<uint8_t> ibit;
    ASSERT_TRUE(titlekit::writeIbit(still, ibit));
    addFile("/bg/still.ibit", ibit);
    addFile("/anim/slow.flc", animation({screenPicture(2, 2, 2)}, {1000}));

    FLCPlayerStateParameters parameters;
    parameters.topAnimations = {"anim/slow.flc"};
    parameters.background = "bg/still";
    parameters.endFrame = 100;
    enter(parameters);
    EXPECT_EQ(m_backgrounds.getEntry(1)->spec.m_tiled, 1);
    EXPECT_EQ(m_backgrounds.getEntry(1)->layer.m_mode, dslib::BG_MODE_GL_PICTURE);
    frame();
    expectPixel(120, 136, Rgba{255, 0, 255, 255});
    expectPixel(360, 136, kGreen);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(currentState(), FLCPlayerState::ID);
    endGame();

    // Nothing to play on either screen: the state leaves at once.
    FLCPlayerStateParameters none;
    none.background = "bg/still";
    enter(none);
    frame();
    EXPECT_EQ(currentState(), NextState::ID);
}

TEST_F(FLCPlayerStateTest, SkippedByATouchOrAKeyOnlyWhenSkippable)
{
    addFile("/anim/slow.flc", animation({screenPicture(2, 2, 2)}, {1000}));
    struct Case {
        const char* what;
        uint8_t skippable;
        bool touching;
        uint16_t keys;
        bool leaves;
    };
    const Case cases[] = {
        {"touch", 1, true, 0, true},
        {"a key", 1, false, 0x0001, true},
        {"the platform button", 1, false, 0x2000, true},
        {"no key of the mask", 1, false, 0x4000, false},
        {"not skippable", 0, true, 0x0001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FLCPlayerStateParameters parameters;
        parameters.topAnimations = {"anim/slow.flc"};
        parameters.skippable = c.skippable;
        parameters.endFrame = 100;
        enter(parameters);
        frame();
        dslib::InputEvent event;
        event.touching = c.touching;
        event.keys = c.keys;
        m_input.send(event);
        frame();
        EXPECT_EQ(currentState(), c.leaves ? NextState::ID : FLCPlayerState::ID);
        endGame();
    }
}

TEST_F(FLCPlayerStateTest, SongAndStreamingFromTheParameters)
{
    addFile("/anim/slow.flc", animation({screenPicture(2, 2, 2)}, {1000}));
    for (uint8_t stream : {uint8_t(1), uint8_t(0)}) {
        SCOPED_TRACE(int(stream));
        FLCPlayerStateParameters parameters;
        parameters.topAnimations = {"anim/slow.flc"};
        parameters.song = 7;
        parameters.streamFromFile = stream;
        enter(parameters);
        EXPECT_EQ(m_sound.getSong(), 7u);
        EXPECT_EQ(state().isStreamingFromFile(), stream != 0);
        ASSERT_NE(state().getPlayer(true), nullptr);
        EXPECT_EQ(state().getPlayer(true)->isStreaming(), stream != 0);
        frame();
        expectPixel(360, 136, kGreen);
        endGame();
    }
}

}  // namespace
