// The title-level state base: the one-screen layout, the input relay's place among the input
// manager's listeners, and what a state silences when it ends.
#include "GameTestSupport.h"

#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"
#include "dslib/input/Input.h"
#include "dslib/sound/CarvSound.h"
#include "game/shell/Globals.h"
#include "game/states/RXPState.h"

namespace gametest {
namespace {

// Records which listeners heard each event, in order. SetUp clears it.
std::vector<std::string> g_heard;

// A listener subscribed before any state exists, used to see where a state's relay lands among the
// listeners.
class Older : public dslib::Listener<dslib::InputEvent> {
public:
    void receive(dslib::Event<dslib::InputEvent> const&) override { g_heard.push_back("older"); }
};

// Records "state" for each event it hears. The id is irrelevant because only a concrete state is
// needed.
class HearingState : public game::RXPState {
public:
    dslib::GameStateID getId() override { return 0; }
    void receive(dslib::Event<dslib::InputEvent> const&) override { g_heard.push_back("state"); }
};

// A state that keeps the base's receive.
class DeafState : public game::RXPState {
public:
    dslib::GameStateID getId() override { return 0; }
};

class TitleLevelState : public GameLoopFixture {
protected:
    void SetUp() override
    {
        GameLoopFixture::SetUp();
        g_heard.clear();
    }

    void sendInput()
    {
        // A default event goes through the input manager to every subscribed listener.
        the.m_pInput->send(dslib::InputEvent());
    }
};

// Merely constructing a state switches the screens from CONFIG_0 to the single-screen
// configuration, using camera index 1 as both the first and the swapped camera.
TEST_F(TitleLevelState, BuildingSetsUpTheOneScreenLayoutWithCameraOne)
{
    the.m_pScreens->init(dslib::Screens::CONFIG_0, dslib::Screens::TEMPLATE_1);
    DeafState state;
    EXPECT_EQ(the.m_pScreens->m_config, dslib::Screens::CONFIG_SINGLE);
    EXPECT_EQ(the.m_pScreens->m_topScreen->getFirstCameraIndex(), 1);
    EXPECT_EQ(the.m_pScreens->m_topScreen->getSwappedCameraIndex(), 1);
}

TEST_F(TitleLevelState, TheRelayHearsEachEventOnceAndBeforeEarlierListeners)
{
    Older older;
    the.m_pInput->subscribe(&older);
    {
        HearingState state;
        state.setListeningEnabled(true);
        // Enabling twice still leaves one sender, so each event is heard once.
        state.setListeningEnabled(true);
        EXPECT_EQ(state.getSenders().size(), 1u);
        sendInput();
        // The relay hears the event before the older listener, even though it subscribed later.
        // Re-enabling puts it back in front.
        EXPECT_EQ(g_heard, (std::vector<std::string>{"state", "older"}));

        g_heard.clear();
        state.setListeningEnabled(false);
        sendInput();
        EXPECT_EQ(g_heard, (std::vector<std::string>{"older"}));

        g_heard.clear();
        state.setListeningEnabled(true);
        sendInput();
        EXPECT_EQ(g_heard, (std::vector<std::string>{"state", "older"}));

        // A state that does not take input still stays subscribed and ignores it.
        DeafState deaf;
        g_heard.clear();
        sendInput();
        // The deaf state keeps the base's receive, which records nothing, so the list is
        // unchanged.
        EXPECT_EQ(g_heard, (std::vector<std::string>{"state", "older"}));
    }
    g_heard.clear();
    sendInput();
    // Destroying the state unsubscribes its relay.
    EXPECT_EQ(g_heard, (std::vector<std::string>{"older"}));
    the.m_pInput->unsubscribe(&older);
}

TEST_F(TitleLevelState, EndingSilencesEffectsAndVoiceButLeavesTheMusic)
{
    for (const char* name : {"MUSIC.ogg", "EFFECT.ogg", "VOICE1.ogg", "VOICE2.ogg"}) {
        // Every clip is long enough that none ends by itself during the test.
        clip(name, 30000);
    }
    dslib::CarvSound& sound = *the.m_pCarvSound;
    auto* state = new HearingState();
    // The relay's address is kept so its subscription can be checked after the delete without
    // using the deleted object.
    const dslib::Listener<dslib::InputEvent>* relay = state;
    sound.playMusic("MUSIC.ogg", 51, true);
    const uint32_t effect = sound.playSFX("EFFECT.ogg", 80, true, true);
    sound.queueVO("VOICE1.ogg", false);
    sound.queueVO("VOICE2.ogg", false);
    ASSERT_TRUE(sound.isSFXPlaying(effect));
    ASSERT_TRUE(sound.isVOPlaying());

    // Deleting the state stops the looping effect and the voice, and leaves the music playing.
    delete state;
    EXPECT_FALSE(sound.isSFXPlaying(effect));
    EXPECT_FALSE(sound.isVOPlaying());
    EXPECT_TRUE(sound.isMusicPlaying());
    EXPECT_FALSE(the.m_pInput->isSubscribed(relay));
    // The queued line was dropped, not started next.
    sound.update();
    EXPECT_FALSE(sound.isVOPlaying());
}

}  // namespace
}  // namespace gametest
