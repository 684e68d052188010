// The developer menus: the chosen minigame and its level shown and changed, the player's switches,
// a minigame started with cleared answer counters after a save, and the party room in either mode.
#include "MenuStateTestSupport.h"

#include <boost/make_shared.hpp>

#include "dslib/text/FontOverlay.h"
#include "dslib/ui/NewButton.h"
#include "dslib/ui/NewLabel.h"
#include "game/characters/NPC.h"
#include "game/minigame/MinigameDefs.h"
#include "game/shell/DebugMinigamesMenu.h"
#include "game/shell/DebugPartyRoomMenu.h"
#include "game/states/DebugMenuState.h"
#include "game/states/GenericMenuState.h"
#include "game/states/MinigameState.h"
#include "game/states/PartyState.h"

namespace gametest {
namespace {

using dslib::ButtonState;
using game::DebugMinigamesMenu;
using game::DebugPartyRoomMenu;
using game::MinigamesEnum::GameType;

class DebugMenusTest : public MenuStateFixture {
protected:
    void SetUp() override
    {
        MenuStateFixture::SetUp();
        // The custom-bow switch is a static shared by every test, so each test starts with it on
        // and TearDown turns it back on after a party room test has turned it off.
        game::NPC::ms_enableCustomBow = true;
        // The minigame-name label shows these English strings: "Roundup", "Butterflies" and
        // "Dress" are what the cycle test expects for game types 0, 1 and 2.
        m_labels.addTable("GameStrings", {ui_test::LabelScope::language(
                                             "english", "S_FREPLAYMENU_RROUNDUP Roundup\n"
                                                        "S_FREPLAYMENU_BUTTERFLYBOW Butterflies\n"
                                                        "S_FREPLAYMENU_DRESSINGROOM Dress\n")});
        // Each widget is recorded so getObject can find it by name for the helpers below; the
        // buttons are given ids 0 to 3, 9, 10 and 100.
        addMenu("Debug_Minigames", R"({"bottomMenu": {"menuProperties": {},
            "label": [{"name": "minigameName", "record": true}, {"name": "level", "record": true},
                      {"name": "subLevel", "record": true}],
            "button": [{"name": "back", "record": true, "id": 0}, {"name": "next", "record": true, "id": 1},
                       {"name": "levelDown", "record": true, "id": 2}, {"name": "levelUp", "record": true, "id": 3},
                       {"name": "autoLevelToggle", "record": true, "id": 9},
                       {"name": "fullCutsceneToggle", "record": true, "id": 10},
                       {"name": "play", "record": true, "id": 100}]}})");
    }
    void TearDown() override
    {
        game::NPC::ms_enableCustomBow = true;
        MenuStateFixture::TearDown();
    }

    // Starts the game loop, changes to the debug menu state with the given kind as its parameter,
    // and returns that state's menu cast to the requested type.
    template <class Menu>
    Menu& enter(uint32_t kind)
    {
        startGameLoop();
        change(game::DebugMenuState::ID, boost::make_shared<game::DebugMenuStateParameters>(kind));
        auto* const state = dynamic_cast<game::DebugMenuState*>(m_game->getCurrentState());
        // These are EXPECT and not ASSERT because gtest's fatal assertions only work in functions
        // that return void.
        EXPECT_NE(state, nullptr);
        auto* const menu = dynamic_cast<Menu*>(state->getMenu());
        EXPECT_NE(menu, nullptr);
        return *menu;
    }

    // Finds a recorded widget by name and casts it to the requested type; the name goes into the
    // failure message so a missing widget can be told apart from one of the wrong type.
    template <class Widget>
    static Widget& widget(dslib::GenericMenu& menu, char const* name)
    {
        auto* const found = dynamic_cast<Widget*>(menu.getObject(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    static std::wstring text(dslib::GenericMenu& menu, char const* name)
    {
        // Reads the wide text that the label's overlay currently shows.
        return widget<dslib::NewLabel>(menu, name).getOverlay()->getText();
    }
    static bool enabled(dslib::GenericMenu& menu, char const* name)
    {
        // A level button that has reached its end loses FLAG_ENABLED, so this tells whether the
        // menu will still move in that direction.
        return widget<dslib::NewButton>(menu, name).hasFlags(dslib::Object::FLAG_ENABLED);
    }
    static std::string look(dslib::GenericMenu& menu, char const* name)
    {
        // Toggle buttons show their state through their resource, either "ui/buttons/checked" or
        // "ui/buttons/unchecked".
        return widget<dslib::NewButton>(menu, name).getResourceName();
    }
};

// Each press of next moves the game type from 0 to 1 to 2 and then back to 0, and the labels
// follow the save slot's level and sub level for the chosen game.
TEST_F(DebugMenusTest, TheMinigameChoiceCyclesOverTheFirstThreeAndShowsItsLevel)
{
    DebugMinigamesMenu& menu = enter<DebugMinigamesMenu>(game::DebugMenuState::kMinigamesMenu);
    EXPECT_EQ(menu.getClassId(), DebugMinigamesMenu::ID);
    // These are set after the menu is entered, and butterfly bows shows 2 and 3 once the choice
    // reaches it, while the other games keep the default of 1 and 1.
    the.m_pSave->getCurrentSlot()->minigames[GameType::BUTTERFLY_BOWS].level = 2;
    the.m_pSave->getCurrentSlot()->minigames[GameType::BUTTERFLY_BOWS].subLevel = 3;
    const struct {
        uint32_t type;
        const wchar_t* name;
        const wchar_t* level;
        const wchar_t* subLevel;
    } cycle[] = {{0, L"Roundup", L"1", L"1"}, {1, L"Butterflies", L"2", L"3"}, {2, L"Dress", L"1", L"1"},
                 {0, L"Roundup", L"1", L"1"}};
    // The first row is checked without a press, so it tests the state the menu was entered in.
    bool first = true;
    for (const auto& c : cycle) {
        if (!first) {
            menu.evalButtonPress(ButtonState::DOWN, DebugMinigamesMenu::NEXT_MINIGAME_BUTTON_ID);
        }
        first = false;
        EXPECT_EQ(menu.getGameType(), c.type);
        EXPECT_EQ(text(menu, "minigameName"), c.name);
        EXPECT_EQ(text(menu, "level"), c.level);
        EXPECT_EQ(text(menu, "subLevel"), c.subLevel);
    }
    // A release of next and a press of the unknown id 55 both leave the choice at game 0.
    menu.evalButtonPress(ButtonState::UP, DebugMinigamesMenu::NEXT_MINIGAME_BUTTON_ID);
    menu.evalButtonPress(ButtonState::DOWN, 55);
    EXPECT_EQ(menu.getGameType(), 0u) << "releases and unknown ids do nothing";
}

// On the default game, down is disabled at sub level 1 and up is disabled at the last sub level of
// level 3; after one step down, up works again.
TEST_F(DebugMenusTest, LevelButtonsStopAtTheFirstAndLastSubLevel)
{
    DebugMinigamesMenu& menu = enter<DebugMinigamesMenu>(game::DebugMenuState::kMinigamesMenu);
    EXPECT_FALSE(enabled(menu, "levelDown"));
    EXPECT_TRUE(enabled(menu, "levelUp"));
    menu.evalButtonPress(ButtonState::DOWN, DebugMinigamesMenu::LEVEL_UP_BUTTON_ID);
    EXPECT_EQ(text(menu, "subLevel"), L"2");
    EXPECT_TRUE(enabled(menu, "levelDown"));

    // The last sub level of level 3 of the roundup, which is the game chosen on entry.
    const unsigned last = game::getSubLevelMax(GameType::RIBBON_ROUNDUP, 3);
    // Presses up until the button disables itself; the cap of 100 presses ends the loop even if it
    // never does.
    for (int i = 0; i < 100 && enabled(menu, "levelUp"); ++i) {
        menu.evalButtonPress(ButtonState::DOWN, DebugMinigamesMenu::LEVEL_UP_BUTTON_ID);
    }
    EXPECT_FALSE(enabled(menu, "levelUp"));
    EXPECT_EQ(text(menu, "level"), L"3");
    EXPECT_EQ(text(menu, "subLevel"), std::to_wstring(last));
    menu.evalButtonPress(ButtonState::DOWN, DebugMinigamesMenu::LEVEL_DOWN_BUTTON_ID);
    EXPECT_TRUE(enabled(menu, "levelUp"));
    EXPECT_EQ(text(menu, "subLevel"), std::to_wstring(last - 1));
}

// Both switches start checked, each press flips only its own player flag and look, and three
// presses of full cutscene leave it off.
TEST_F(DebugMenusTest, SwitchesShowThePlayersFlags)
{
    DebugMinigamesMenu& menu = enter<DebugMinigamesMenu>(game::DebugMenuState::kMinigamesMenu);
    EXPECT_EQ(look(menu, "autoLevelToggle"), "ui/buttons/checked");
    EXPECT_EQ(look(menu, "fullCutsceneToggle"), "ui/buttons/checked");
    menu.evalButtonPress(ButtonState::DOWN, DebugMinigamesMenu::AUTO_LEVEL_BUTTON_ID);
    EXPECT_FALSE(the.m_pPlayer->getAutoLevel());
    EXPECT_EQ(look(menu, "autoLevelToggle"), "ui/buttons/unchecked");
    EXPECT_EQ(look(menu, "fullCutsceneToggle"), "ui/buttons/checked");
    menu.evalButtonPress(ButtonState::DOWN, DebugMinigamesMenu::FULL_CUTSCENE_BUTTON_ID);
    menu.evalButtonPress(ButtonState::DOWN, DebugMinigamesMenu::FULL_CUTSCENE_BUTTON_ID);
    menu.evalButtonPress(ButtonState::DOWN, DebugMinigamesMenu::FULL_CUTSCENE_BUTTON_ID);
    EXPECT_FALSE(the.m_pPlayer->getFullCutscene());
    EXPECT_EQ(look(menu, "fullCutsceneToggle"), "ui/buttons/unchecked");
}

// Next moves the choice to butterfly bows, so play clears both of its counters and leaves the
// dress-up count of 2 alone.
TEST_F(DebugMenusTest, PlayClearsTheAnswerCountersSavesAndStartsTheMinigame)
{
    DebugMinigamesMenu& menu = enter<DebugMinigamesMenu>(game::DebugMenuState::kMinigamesMenu);
    menu.evalButtonPress(ButtonState::DOWN, DebugMinigamesMenu::NEXT_MINIGAME_BUTTON_ID);
    the.m_pSave->incrementNumQuestionsSinceLastEval(GameType::BUTTERFLY_BOWS, 5);
    the.m_pSave->incrementNumCorrectAnswersFor(GameType::BUTTERFLY_BOWS, 4);
    the.m_pSave->incrementNumQuestionsSinceLastEval(GameType::DRESS_UP, 2);
    menu.evalButtonPress(ButtonState::DOWN, DebugMinigamesMenu::PLAY_BUTTON_ID);
    EXPECT_EQ(the.m_pSave->getNumQuestionsSinceLastEval(GameType::BUTTERFLY_BOWS), 0u);
    EXPECT_EQ(the.m_pSave->getNumCorrectAnswersFor(GameType::BUTTERFLY_BOWS), 0u);
    EXPECT_EQ(the.m_pSave->getNumQuestionsSinceLastEval(GameType::DRESS_UP), 2u);

    // Saved before leaving: a fresh load sees the cleared counters of the chosen game only.
    save::Save reloaded;
    // A separate Save that reads from storage can only see the cleared counters if play wrote them
    // before it requested the state change.
    reloaded.loadGame();
    EXPECT_EQ(reloaded.getNumQuestionsSinceLastEval(GameType::BUTTERFLY_BOWS), 0u);
    EXPECT_EQ(reloaded.getNumQuestionsSinceLastEval(GameType::DRESS_UP), 2u);

    // The pending entry is the state change that has been requested but not yet carried out: the
    // minigame with a wipe and the parameters (BUTTERFLY_BOWS, 1).
    const dslib::BaseGame::GameStateInfo& pending = m_game->getPending();
    ASSERT_EQ(pending.id, game::MinigameState::ID);
    EXPECT_TRUE(pending.wipe);
    auto parameters = boost::dynamic_pointer_cast<game::MinigameStateParameters>(pending.parameters);
    ASSERT_TRUE(parameters);
    EXPECT_TRUE(*parameters == game::MinigameStateParameters(GameType::BUTTERFLY_BOWS, 1));
}

// Back works on the press only: after a release nothing is pending yet, and after a press the
// generic menu state is requested.
TEST_F(DebugMenusTest, BackGoesToTheTitleMenu)
{
    DebugMinigamesMenu& menu = enter<DebugMinigamesMenu>(game::DebugMenuState::kMinigamesMenu);
    menu.evalButtonPress(ButtonState::UP, DebugMinigamesMenu::BACK_BUTTON_ID);
    EXPECT_EQ(m_game->getPending().id, dslib::GameState::INVALID_GAMESTATE_ID);
    menu.evalButtonPress(ButtonState::DOWN, DebugMinigamesMenu::BACK_BUTTON_ID);
    EXPECT_EQ(m_game->getPending().id, game::GenericMenuState::ID);
}

// Each case once for the party button and once for decorating, and once with and once without the
// custom-bow switch.
class DebugPartyRoomMenuTest : public DebugMenusTest, public ::testing::WithParamInterface<bool> {
protected:
    // The bool chooses whether the menu description has the custom-bow button with id 4 or no
    // widgets at all.
    DebugPartyRoomMenu& enterPartyMenu(bool withSwitch)
    {
        // Skipping the orders is for developers; the save reads the switch when it is built.
        useSettings(1, 1, true);
        createSave();
        addMenu("Debug_PartyRoom", withSwitch ? R"({"bottomMenu": {"menuProperties": {},
            "button": [{"name": "optionCustomBow", "record": true, "id": 4}]}})"
                                              : R"({"bottomMenu": {"menuProperties": {}}})");
        return enter<DebugPartyRoomMenu>(game::DebugMenuState::kPartyRoomMenu);
    }
};

// The parameter chooses between the party and decorating buttons; a release changes nothing, a
// press sets the customers served to 4 and requests the party state with a wipe in the matching
// mode.
TEST_P(DebugPartyRoomMenuTest, SkipsTheOrdersAndOpensThePartyRoom)
{
    const bool party = GetParam();
    DebugPartyRoomMenu& menu = enterPartyMenu(true);
    EXPECT_EQ(menu.getClassId(), DebugPartyRoomMenu::ID);
    const unsigned id = party ? DebugPartyRoomMenu::PARTY_BUTTON_ID : DebugPartyRoomMenu::DECORATING_BUTTON_ID;
    EXPECT_EQ(the.m_pSave->getNumCustomersServed(), 0u);
    menu.evalButtonPress(ButtonState::UP, id);
    EXPECT_EQ(the.m_pSave->getNumCustomersServed(), 0u);
    menu.evalButtonPress(ButtonState::DOWN, id);
    EXPECT_EQ(the.m_pSave->getNumCustomersServed(), 4u);
    const dslib::BaseGame::GameStateInfo& pending = m_game->getPending();
    ASSERT_EQ(pending.id, game::PartyState::ID);
    EXPECT_TRUE(pending.wipe);
    auto parameters = boost::dynamic_pointer_cast<game::PartyStateParameters>(pending.parameters);
    ASSERT_TRUE(parameters);
    EXPECT_EQ(parameters->mode, party ? game::PartyState::PARTY_TIME : game::PartyState::PARTY_DECO);
}

// The press changes the static switch even when the menu has no widget for it, and its look is
// checked only when the widget exists.
TEST_P(DebugPartyRoomMenuTest, TheCustomBowSwitchWorksWithOrWithoutItsWidget)
{
    const bool withSwitch = GetParam();
    DebugPartyRoomMenu& menu = enterPartyMenu(withSwitch);
    if (withSwitch) {
        EXPECT_EQ(look(menu, "optionCustomBow"), "ui/buttons/checked");
    }
    menu.evalButtonPress(ButtonState::DOWN, DebugPartyRoomMenu::CUSTOM_BOW_BUTTON_ID);
    EXPECT_FALSE(game::NPC::ms_enableCustomBow);
    if (withSwitch) {
        EXPECT_EQ(look(menu, "optionCustomBow"), "ui/buttons/unchecked");
    }
    menu.evalButtonPress(ButtonState::DOWN, DebugPartyRoomMenu::BACK_BUTTON_ID);
    EXPECT_EQ(m_game->getPending().id, game::GenericMenuState::ID);
}

// Runs each party room case with false and with true.
INSTANTIATE_TEST_SUITE_P(BothWays, DebugPartyRoomMenuTest, ::testing::Bool());

}  // namespace
}  // namespace gametest
