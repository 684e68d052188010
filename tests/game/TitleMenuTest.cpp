// The title menu inside its game state: what it sets up, which presses count, where they lead, and
// the play button's flashing while the child waits.
#include "GameTestSupport.h"

#include <algorithm>
#include <deque>

#include <boost/make_shared.hpp>

#include "dslib/effects/FadeScaleEffects.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/input/Input.h"
#include "dslib/json/JsonObjectFactory.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/sound/CarvSound.h"
#include "dslib/ui/NewButton.h"
#include "game/cutscenes/Cutscene.h"
#include "game/cutscenes/StoryCutsceneMenu.h"
#include "game/shell/GameImpl.h"
#include "game/shell/Globals.h"
#include "game/shell/TitleMenu.h"
#include "game/states/DebugMenuState.h"
#include "game/states/GenericMenuState.h"
#include "game/vfx/TouchSparkles.h"
#include "gfx/GfxTestSupport.h"
#include "ui/LabelTestSupport.h"

namespace gametest {
namespace {

using dslib::ButtonState;
using game::TitleMenu;

const char* const kTitleJson = R"({
    "bottomMenu": {"menuProperties": {},
        "spriteObject": {"name": "Pelline", "record": true, "resource": "host", "position": [40, 160]},
        "label": {"name": "labelTrinklets", "record": true, "text": "", "position": [60, 220]},
        "button": [{"name": "play", "record": true, "id": 4, "resource": "btn", "position": [160, 110]},
                   {"name": "badges", "record": true, "id": 1, "resource": "btn", "position": [100, 170]},
                   {"name": "trinklets", "record": true, "id": 3, "resource": "btn", "position": [220, 170]},
                   {"name": "about", "record": true, "id": 201, "resource": "btn", "position": [270, 30]},
                   {"name": "debugMinigames", "record": true, "id": 5, "resource": "btn", "position": [60, 70],
                    "visible": false},
                   {"name": "debugPartyRoom", "record": true, "id": 6, "resource": "btn", "position": [260, 70],
                    "visible": false}]}})";

class TitleMenuInState : public GameLoopFixture {
protected:
    void SetUp() override
    {
        GameLoopFixture::SetUp();
        m_labels.addFont("/fonts/smallUI.fnt", text_test::fontBytes(text_test::metricFont()));
        for (const char* name : {"btn", "host"}) {
            sprite_test::SpriteRecipe recipe = sprite_test::frames(1, 1);
            recipe.frames[0].w = 32;
            recipe.frames[0].h = 16;
            m_labels.resources().factory().add(name, recipe);
        }
        m_json = kTitleJson;
        ASSERT_TRUE(theDSLib.m_pFileMan->registerRamFile("/json/Title.json", m_json.data(),
                                                         static_cast<unsigned>(m_json.size())));
        clip("h_KROM_MenuSelectSfx_6.ogg", 150);
        clip("Global_Mus_UI.ogg", 4000);
        TitleMenu::resetIntroduction();
    }

    void TearDown() override
    {
        GameLoopFixture::TearDown();
        TitleMenu::resetIntroduction();
    }

    // The loop past start-up, then the title menu state.
    TitleMenu& showTitle()
    {
        startLoop(new game::GameImpl());
        frames(25);
        change(game::GenericMenuState::ID, boost::make_shared<game::GenericMenuStateParameters>(0, 0, 0));
        auto* state = static_cast<game::GenericMenuState*>(m_game->getCurrentState());
        EXPECT_EQ(state->getMenuKind(), 0u);
        EXPECT_NE(state->getMenu(), nullptr);
        return *state->getMenu();
    }

    void finishEntrance(TitleMenu& menu)
    {
        for (int i = 0; i < 100 && !menu.isTransitionFinished(); ++i) {
            frame();
        }
        ASSERT_TRUE(menu.isTransitionFinished());
    }

    long selectSounds() const
    {
        const std::vector<std::string> clips = startedClips();
        return std::count(clips.begin(), clips.end(), "h_KROM_MenuSelectSfx_6.ogg");
    }

    ui_test::LabelScope m_labels;
    dslib::JsonObjectFactory m_factory;
    gfx_test::ScopedSlot<dslib::JsonObjectFactory> m_factorySlot{theDSLib.m_pJsonObjectFactory, &m_factory};
    std::string m_json;
};

TEST_F(TitleMenuInState, BuildingSetsUpTheScreenAndShowsTheDebugButtonsOnlyToDevelopers)
{
    for (bool developer : {false, true}) {
        SCOPED_TRACE(developer);
        useSettings(1, 1, developer);
        if (m_game != nullptr) {
            the.m_pGame = the.m_pBaseGame = nullptr;
            delete m_game;
            m_game = nullptr;
        }
        the.m_pTouchSparkles->disable();
        TitleMenu& menu = showTitle();
        for (const char* name : {"debugMinigames", "debugPartyRoom"}) {
            EXPECT_EQ((menu.getObject(name)->getFlags() & dslib::Object::FLAG_VISIBLE) != 0, developer) << name;
        }
        EXPECT_EQ(menu.getObject("labelTrinklets")->getScale().x, 3686);
        EXPECT_EQ(menu.getObject("labelTrinklets")->getScale().y, 3686);
        auto* host = dynamic_cast<dslib::NewSpriteObject*>(menu.getObject(game::PELLINE_OBJECT_NAME));
        ASSERT_NE(host, nullptr);
        ASSERT_NE(host->getSprite(), nullptr);
        EXPECT_TRUE(host->getSprite()->m_flags & dslib::NewSprite::FLAG_MIRROR_X);
        EXPECT_TRUE(the.m_pTouchSparkles->isEnabled());
        EXPECT_TRUE(the.m_pCarvSound->isMusicPlaying());
        // The entrance starts with the state.
        EXPECT_FALSE(menu.isTransitionFinished());
    }
}

TEST_F(TitleMenuInState, PressesCountOnlyWhenDownAndAfterTheEntrance)
{
    TitleMenu& menu = showTitle();
    menu.evalButtonPress(ButtonState::DOWN, TitleMenu::DEBUG_MINIGAMES_BUTTON);
    EXPECT_EQ(selectSounds(), 0);
    EXPECT_EQ(m_game->getPending().id, dslib::GameState::INVALID_GAMESTATE_ID);

    finishEntrance(menu);
    menu.evalButtonPress(ButtonState::UP, TitleMenu::DEBUG_MINIGAMES_BUTTON);
    EXPECT_EQ(selectSounds(), 0);
    menu.evalButtonPress(ButtonState::DOWN, 77);
    EXPECT_EQ(selectSounds(), 1);
    EXPECT_EQ(m_game->getPending().id, dslib::GameState::INVALID_GAMESTATE_ID);

    // The developer buttons leave at once, with a wipe.
    menu.evalButtonPress(ButtonState::DOWN, TitleMenu::DEBUG_PARTY_ROOM_BUTTON);
    EXPECT_EQ(selectSounds(), 2);
    const dslib::BaseGame::GameStateInfo& pending = m_game->getPending();
    ASSERT_EQ(pending.id, game::DebugMenuState::ID);
    EXPECT_TRUE(pending.wipe);
    auto parameters = boost::dynamic_pointer_cast<game::DebugMenuStateParameters>(pending.parameters);
    ASSERT_TRUE(parameters);
    EXPECT_EQ(parameters->kind, game::DebugMenuState::kPartyRoomMenu);
}

TEST_F(TitleMenuInState, ThePlayButtonFlashesWhileTheChildWaitsAndThePromptComesBackAfterFourHundredTicks)
{
    TitleMenu& menu = showTitle();
    finishEntrance(menu);
    auto* play = dynamic_cast<dslib::NewButton*>(menu.getObject("play"));
    ASSERT_NE(play, nullptr);
    bool flashed = false;
    bool prompted = false;
    bool counted = false;
    uint32_t before = menu.getIdleTicks();
    for (int i = 0; i < 3000 && !prompted; ++i) {
        const bool playingBefore = the.m_pCutscene->isPlaying();
        frame();
        flashed = flashed || play->hasEffects();
        prompted = menu.getIdleTicks() < before;
        if (!prompted) {
            // One tick a frame, and none while a spoken line holds the sequencer.
            EXPECT_LE(menu.getIdleTicks(), before + 1u);
            if (playingBefore && the.m_pCutscene->isPlaying()) {
                EXPECT_EQ(menu.getIdleTicks(), before);
            }
            counted = counted || menu.getIdleTicks() == before + 1u;
        } else {
            EXPECT_GE(before, game::TitleMenu::kPromptTicks - 1);
        }
        before = menu.getIdleTicks();
    }
    EXPECT_TRUE(counted);
    EXPECT_TRUE(flashed);
    ASSERT_TRUE(prompted);
    EXPECT_EQ(menu.getIdleTicks(), 0u);
}

// The prompts' highlights replace every effect of their button: started while the button still flew
// in (a title line missing or over in a blink), one left the play button above the screen for good.
// Each pointed-at button reaches its place before it pulses, whatever the title line's length.
class TitleMenuEntrance : public TitleMenuInState, public ::testing::WithParamInterface<int> {
protected:
    static bool isPulsing(dslib::Object const& button)
    {
        for (auto const* effect : button.getRunningEffects()) {
            if (dynamic_cast<dslib::ScaleEffect const*>(effect) != nullptr) {
                return true;
            }
        }
        return false;
    }

    // The place to the nearest pixel: the entrance's spring ends a fraction short of it.
    static std::pair<int, int> pixelsOf(dslib::Object const& button)
    {
        return {(button.getPosition().x + 2048) >> 12, (button.getPosition().y + 2048) >> 12};
    }
};

TEST_P(TitleMenuEntrance, EachPromptedButtonIsInPlaceBeforeItPulses)
{
    if (GetParam() >= 0) {
        clip("GAME_TITLE.ogg", static_cast<uint32_t>(GetParam()));
    }
    // Where the menu description puts them.
    const std::pair<const char*, std::pair<int, int>> prompted[] = {
        {"play", {160, 110}}, {"badges", {100, 170}}, {"trinklets", {220, 170}}};
    TitleMenu& menu = showTitle();
    bool pulsed[3] = {false, false, false};
    // The introduction points at all three within a few seconds.
    for (int i = 0; i < 900; ++i) {
        frame();
        the.m_pCarvSound->update();  // the device's sound update: a spoken line ends
        for (int b = 0; b < 3; ++b) {
            dslib::Object* button = menu.getObject(prompted[b].first);
            ASSERT_NE(button, nullptr);
            if (!pulsed[b] && isPulsing(*button)) {
                pulsed[b] = true;
                EXPECT_EQ(pixelsOf(*button), prompted[b].second) << prompted[b].first << " pulses away from its place";
            }
        }
    }
    for (int b = 0; b < 3; ++b) {
        EXPECT_TRUE(pulsed[b]) << prompted[b].first;
        EXPECT_EQ(pixelsOf(*menu.getObject(prompted[b].first)), prompted[b].second) << prompted[b].first;
    }
    EXPECT_TRUE(menu.isTransitionFinished());
    menu.evalButtonPress(ButtonState::DOWN, TitleMenu::PLAY_BUTTON);
    EXPECT_EQ(selectSounds(), 1);
}

// No title line, one of 10 ms, and the sample title's 1.2 s.
INSTANTIATE_TEST_SUITE_P(TitleLine, TitleMenuEntrance, ::testing::Values(-1, 10, 1200),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param < 0 ? std::string("missing") : std::to_string(info.param) + "ms";
                         });

TEST_F(TitleMenuInState, AnotherMenuKindShowsNothing)
{
    startLoop(new game::GameImpl());
    frames(25);
    for (auto parameters : {boost::make_shared<game::GenericMenuStateParameters>(1, 0, 0),
                            boost::shared_ptr<game::GenericMenuStateParameters>()}) {
        change(game::GenericMenuState::ID, parameters);
        auto* state = static_cast<game::GenericMenuState*>(m_game->getCurrentState());
        EXPECT_EQ(state->getMenu(), nullptr);
        EXPECT_EQ(state->getMenuKind(), 1u);
        the.m_pInput->send(dslib::InputEvent());
        frames(2);
        change(game::DebugMenuState::ID);
    }
}

}  // namespace
}  // namespace gametest
