// The full-screen cutscene player in the game loop: the logo sequence's backgrounds, fade and holds,
// its hand-over to the title menu, and where the home key and the end of other cutscenes lead.
#include "GameTestSupport.h"

#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "dslib/core/Utils.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/effects/TemplateEffect.h"
#include "dslib/gfx/BGManager.h"
#include "dslib/gfx/Background.h"
#include "dslib/gfx/TilesetManager.h"
#include "dslib/gfx/Wiper.h"
#include "dslib/scene/Object.h"
#include "dslibi/dslibi.h"
#include "game/cutscenes/GameCutsceneImpl.h"
#include "game/shell/GameImpl.h"
#include "game/shell/Globals.h"
#include "game/states/CutsceneState.h"
#include "game/states/GenericMenuState.h"
#include "game/states/HomeState.h"
#include "game/states/PartyState.h"
#include "gfx/BackgroundTestSupport.h"
#include "gfx/GfxTestSupport.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/scene/NewSpriteObject.h"
#include "spriteobject/SpriteObjectTestSupport.h"

namespace gametest {
namespace {

using game::CutsceneState;
using game::CutsceneStateParameters;
using game::GameCutsceneImpl;
using gfx_test::ScopedSlot;

// The two logos of each model, told apart by their widths.
struct Logo {
    const char* name;
    uint32_t width;
};
const Logo kLogos[] = {
    {"bg/cutscenes/gameintro/licensorlogo_top", 20},
    {"bg/cutscenes/gameintro/fablora_tillop_logo_zdr3_ph", 24},
    {"bg/cutscenes/gameintro/licensorlogo_top_pmlx", 28},
    {"bg/cutscenes/gameintro/fablora_tillop_logo_pmlx_ph", 32},
};

// The game loop with the wipes, the background manager and the logos as files.
class GameCutscenes : public GameLoopFixture {
protected:
    void SetUp() override
    {
        GameLoopFixture::SetUp();
        // Both wipe frame delays are set to 0, so the frame counts the logo test expects come from
        // the cutscene's own steps and brightness fade, not from wipe delays.
        dslib::Wiper::ms_wipeFrameDelay[0] = dslib::Wiper::ms_wipeFrameDelay[1] = 0;
        for (const Logo& logo : kLogos) {
            // Each logo becomes a solid grey image 8 pixels high, at the logo's width. m_files
            // keeps the image bytes for the whole test, because the RAM file is registered with
            // their address and size.
            m_files.push_back(bg_test::ibitOf(bg_test::solid(logo.width, 8, 200, 200, 200)));
            // The registered path puts a slash in front of the resource name and adds ".ibit"
            // after it.
            ASSERT_TRUE(theDSLib.m_pFileMan->registerRamFile(std::string("/") + logo.name + ".ibit", m_files.back().data(),
                                                             static_cast<unsigned>(m_files.back().size())));
        }
    }
    void TearDown() override
    {
        // The logo test switches g_isPimlox between models. It is put back to the value
        // m_savedTablet took when the fixture was built.
        g_isPimlox = m_savedTablet;
        GameLoopFixture::TearDown();
    }

    // Gives the cutscene player only while the current state is a CutsceneState, and null
    // otherwise. The id check is what makes the static_cast valid.
    GameCutsceneImpl* player() const
    {
        dslib::GameState* state = m_game->getCurrentState();
        return state != nullptr && state->getId() == CutsceneState::ID ? static_cast<CutsceneState*>(state)->getPlayer()
                                                                      : nullptr;
    }
    // Gives the image width of background entry 0, or 0 when there is no entry. Every logo has its
    // own width, so the width tells which logo is on screen.
    uint32_t shownWidth()
    {
        const dslib::LayerEntry* entry = m_backgrounds.getEntry(0);
        return entry != nullptr ? entry->layer.m_imageWidth : 0;
    }
    // A key press as the input manager would deliver it.
    static void press(GameCutsceneImpl& cutscene, uint16_t keys, uint16_t lastKeys)
    {
        // keys is this frame's keys and lastKeys the previous frame's keys. Passing the same bit
        // in both models a key that is held rather than newly pressed.
        dslib::InputEvent input;
        input.keys = keys;
        input.lastKeys = lastKeys;
        // The event goes straight to receive, so the press takes effect without running a frame.
        cutscene.receive(dslib::Event<dslib::InputEvent>{nullptr, &input, nullptr, false});
    }

    sprite_test::ResourceScope m_resources;
    std::vector<bg_test::Bytes> m_files;
    dslib::TilesetManager m_tilesets;
    dslib::Background m_background;
    dslib::BGManager m_backgrounds;
    dslib::Wiper m_wiper;
    // Members are built in the order they are declared. The managers therefore exist before each
    // ScopedSlot points theDSLib's slot at them, and on destruction the slots are released before
    // the managers are destroyed.
    ScopedSlot<dslib::TilesetManager> m_s1{theDSLib.m_pTilesetManager, &m_tilesets};
    ScopedSlot<dslib::Background> m_s2{theDSLib.m_pBackground, &m_background};
    ScopedSlot<dslib::BGManager> m_s3{theDSLib.m_pBGManager, &m_backgrounds};
    ScopedSlot<dslib::Wiper> m_s4{theDSLib.m_pWiper, &m_wiper};
    // Captured when the fixture is built, before SetUp or any test changes the flag.
    const bool m_savedTablet = g_isPimlox;
};

TEST_F(GameCutscenes, TheLogoSequenceFadesInHoldsBothLogosAndHandsOverToTheTitleMenu)
{
    startLoop(new game::GameImpl());
    // Twenty-five frames let the start-up state finish before the test changes state.
    frames(25);
    // The sequence runs once per model, and each model has its own pair of logos from kLogos.
    for (bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "tablet" : "handheld");
        g_isPimlox = tablet;
        const uint32_t first = kLogos[tablet ? 2 : 0].width;
        const uint32_t second = kLogos[tablet ? 3 : 1].width;
        // Going through HomeState first gives each pass a fresh start before the cutscene state
        // begins.
        change(game::HomeState::ID);
        // Whatever the earlier changes wiped is over first.
        for (int n = 0; n < 100 && !(m_wiper.isEmpty() && m_wiper.isReady(true)); ++n) {
            frame();
        }
        // The first step runs in the frame the state begins: the first logo, the screen white.
        change(CutsceneState::ID, boost::make_shared<CutsceneStateParameters>(0, 0, false));
        ASSERT_NE(player(), nullptr);
        EXPECT_EQ(shownWidth(), first);
        // -1 means "not seen yet". Each of these three values records the first frame number n at
        // which its event happened.
        int faded = -1;
        int secondShown = -1;
        int handedOver = -1;
        for (int n = 1; n <= 400 && handedOver < 0; ++n) {
            frame();
            // The first frame in which the wiper reports ready is the end of the fade. At that
            // moment the brightness must already be 0.
            if (faded < 0 && m_wiper.isReady(true)) {
                faded = n;
                EXPECT_EQ(g_screenBrightness, 0);
            }
            if (secondShown < 0 && shownWidth() == second) {
                secondShown = n;
            }
            // Until the second logo appears, every frame must still show the first logo. The frame
            // number is printed with any failure.
            if (secondShown < 0) {
                EXPECT_EQ(shownWidth(), first) << n;
            }
            // The hand-over is the first frame in which the game has a pending state.
            if (m_game->getPending().id != dslib::GameState::INVALID_GAMESTATE_ID) {
                handedOver = n;
            }
        }
        // Sixteen brightness steps from white; each logo then stays 120 frames, and the next step
        // runs in the frame after.
        EXPECT_EQ(faded, 16);
        // Worked numbers: faded is 16, so the second logo appears at 137 and the hand-over happens
        // at 258.
        EXPECT_EQ(secondShown, faded + 121);
        EXPECT_EQ(handedOver, secondShown + 121);
        const dslib::BaseGame::GameStateInfo& pending = m_game->getPending();
        EXPECT_EQ(pending.id, game::GenericMenuState::ID);
        // The hand-over to the title menu uses a wipe and the parameters (0, 0, 0), and it leaves
        // nothing else in the queue.
        EXPECT_TRUE(pending.wipe);
        auto parameters = boost::dynamic_pointer_cast<game::GenericMenuStateParameters>(pending.parameters);
        ASSERT_TRUE(parameters);
        EXPECT_TRUE(*parameters == game::GenericMenuStateParameters(0, 0, 0));
        EXPECT_TRUE(m_game->isGameStateQueueEmpty());

        // The last step repeats without effect until the change takes the cutscene down.
        for (int n = 0; n < 200 && player() != nullptr; ++n) {
            frame();
            EXPECT_TRUE(m_game->isGameStateQueueEmpty());
        }
        EXPECT_EQ(m_game->getCurrentState()->getId(), game::GenericMenuState::ID);
    }
}

TEST_F(GameCutscenes, TheHomeKeyEndsEveryCutsceneButTheLogoSequence)
{
    startLoop(new game::GameImpl());
    frames(25);
    const uint16_t home = 0x0008;

    // In the logo sequence a new home press neither sets a pending state nor queues one.
    change(CutsceneState::ID, boost::make_shared<CutsceneStateParameters>(0, 0, false));
    press(*player(), home, 0);
    EXPECT_EQ(m_game->getPending().id, dslib::GameState::INVALID_GAMESTATE_ID);
    EXPECT_TRUE(m_game->isGameStateQueueEmpty());

    // Without parameters, nothing queued: the party room, once the key is new.
    change(game::HomeState::ID);
    // Changing state without parameters leaves the player with no cutscene id.
    change(CutsceneState::ID);
    ASSERT_EQ(player()->getCutsceneId(), CutsceneState::kNoCutscene);
    // The first press has home in both keys and lastKeys, so home is held and not new. The second
    // press is a different key. Neither press may start a change.
    press(*player(), home, home);
    press(*player(), 0x0001, 0);
    EXPECT_EQ(m_game->getPending().id, dslib::GameState::INVALID_GAMESTATE_ID);
    // Only a newly pressed home key leads to the party room, and the change uses a wipe.
    press(*player(), home, 0);
    EXPECT_EQ(m_game->getPending().id, game::PartyState::ID);
    EXPECT_TRUE(m_game->getPending().wipe);
    // The 120 frames give the wipe time to finish, so the pending change actually happens.
    frames(120);
    ASSERT_EQ(m_game->getCurrentState()->getId(), game::PartyState::ID);

    // With a state queued: that state.
    change(CutsceneState::ID, boost::make_shared<CutsceneStateParameters>(5, 0, false));
    // A state already in the queue is taken in place of the party room, and taking it empties the
    // queue.
    m_game->enqueueGameState(game::HomeState::ID, boost::shared_ptr<dslib::GameStateParameters>(), false);
    press(*player(), home, 0);
    EXPECT_EQ(m_game->getPending().id, game::HomeState::ID);
    EXPECT_TRUE(m_game->isGameStateQueueEmpty());
}

TEST_F(GameCutscenes, LeavingClearsTheNamedObjectsAndTheBackgroundEffectsButNotDuringAStateChange)
{
    startLoop(new game::GameImpl());
    frames(25);
    change(CutsceneState::ID, boost::make_shared<CutsceneStateParameters>(7, 0, false));
    GameCutsceneImpl& cutscene = *player();
    cutscene.addNew<dslib::NewSpriteObject>("logo", "anim/logo", dslib::basic_sVector<int>(0, 0, 0),
                                            dslib::SCREEN_TOP);
    m_background.pushEffect(new dslib::TemplateEffect<dslib::Background>(0, 100));

    // With the phase set to wipe-out, as it is during a state change, endCutscene keeps the named
    // objects and the background effects, and it sets no pending state.
    m_game->m_phase = dslib::BaseGame::PHASE_WIPE_OUT;
    cutscene.endCutscene();
    m_game->m_phase = dslib::BaseGame::PHASE_IDLE;
    EXPECT_TRUE(cutscene.hasObj("logo"));
    EXPECT_TRUE(m_background.hasEffects());
    EXPECT_EQ(m_game->getPending().id, dslib::GameState::INVALID_GAMESTATE_ID);

    // Back in the idle phase, endCutscene clears the named objects and the effects, and it sets
    // the party room as the pending state.
    cutscene.endCutscene();
    EXPECT_FALSE(cutscene.hasObj("logo"));
    EXPECT_FALSE(m_background.hasEffects());
    EXPECT_EQ(m_game->getPending().id, game::PartyState::ID);
}

TEST_F(GameCutscenes, TalkingSceneHeadsTailsAndTints)
{
    // The sprite resources are registered before the loop starts, so the cutscene's named objects
    // can load them.
    m_resources.factory().add("speakerheads/right_sad", sprite_test::frames(1, 1));
    m_resources.factory().add("ui/panels/tail", sprite_test::frames(1, 1));
    startLoop(new game::GameImpl());
    frames(25);
    change(CutsceneState::ID, boost::make_shared<CutsceneStateParameters>(7, 0, true));
    GameCutsceneImpl& cutscene = *player();
    const dslib::basic_sVector<int> origin(0, 0, 0);
    // These are the object names that the tint, sad-face and go-on methods look up.
    for (const char* name : {"npc", "npcBlink", "player", "speakHead"}) {
        cutscene.addNew<dslib::NewSpriteObject>(name, "speakerheads/right_sad", origin, dslib::SCREEN_TOP);
    }

    // The NPC tint colours both the NPC and its blink object. The player tint colours only the
    // player object.
    cutscene.tintNPC(0x0123);
    cutscene.tintPlayer(0x0456);
    EXPECT_EQ(cutscene.getObj("npc")->getColor(), 0x0123);
    EXPECT_EQ(cutscene.getObj("npcBlink")->getColor(), 0x0123);
    EXPECT_EQ(cutscene.getObj("player")->getColor(), 0x0456);

    // makeNPCSad removes the NPC and its blink object and adds npcSad. Positions are fixed point
    // with 12 fraction bits: npcSad sits 64 pixels in from the right edge, at the bottom of the
    // screen.
    cutscene.makeNPCSad();
    EXPECT_FALSE(cutscene.hasObj("npc"));
    EXPECT_FALSE(cutscene.hasObj("npcBlink"));
    ASSERT_TRUE(cutscene.hasObj("npcSad"));
    EXPECT_EQ(cutscene.getPosition("npcSad"),
              dslib::basic_sVector<int>((dslib::LCD_WIDTH - 64) << 12, dslib::LCD_HEIGHT << 12, 0));

    // The player's dialog tail is mirrored on x. It sits 8 pixels left of the screen centre, at y
    // 55.
    cutscene.showPlayerDialogTail(true);
    dslib::NewSpriteObject* tail = cutscene.getNSO("playerDialogTail");
    ASSERT_NE(tail, nullptr);
    ASSERT_NE(tail->getSprite(), nullptr);
    EXPECT_NE(tail->getSprite()->m_flags & dslib::NewSprite::FLAG_MIRROR_X, 0);
    EXPECT_EQ(tail->getPosition(), dslib::basic_sVector<int>((dslib::LCD_WIDTH_HALF - 8) << 12, 55 << 12, 0));

    // Going on fades the speaker's head out over 10 frames and removes it; the tail likewise.
    cutscene.gotoNextCS();
    cutscene.showPlayerDialogTail(false);
    EXPECT_EQ(cutscene.getDelayType(), dslib::CutsceneImpl::DELAY_CONTINUE);
    EXPECT_FALSE(cutscene.hasObj("speakHead"));
    EXPECT_FALSE(cutscene.hasObj("playerDialogTail"));
    // The Watch reports when the tail object has been destroyed, so the loop never touches a
    // deleted object.
    dslib::Object::Watch watch(tail);
    int frames = 0;
    // The loop runs for at most 30 frames. At frame 5 the tail must be partly faded: its opacity
    // lies strictly between 0 and full, which is 4096.
    for (; frames < 30 && !watch.gone(); ++frames) {
        frame();
        if (!watch.gone() && frames == 5) {
            EXPECT_LT(tail->getOpacity(), 4096);
            EXPECT_GT(tail->getOpacity(), 0);
        }
    }
    EXPECT_TRUE(watch.gone());
    // Eleven frames or more means the whole 10-frame fade ran before the tail was removed.
    EXPECT_GE(frames, 11);
}

}  // namespace
}  // namespace gametest
