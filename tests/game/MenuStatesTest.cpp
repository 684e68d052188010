// The menu states: which menu each builds, and which of them the history keeps.
#include "GameTestSupport.h"

#include <boost/make_shared.hpp>

#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"
#include "game/shell/DebugMinigamesMenu.h"
#include "game/shell/DebugPartyRoomMenu.h"
#include "game/shell/GameImpl.h"
#include "game/shell/Globals.h"
#include "game/states/DebugMenuState.h"
#include "game/states/HomeState.h"
#include "game/states/TrinkletsMenuState.h"

namespace gametest {
namespace {

using game::DebugMenuState;

class MenuStates : public GameLoopFixture {
protected:
    void SetUp() override
    {
        GameLoopFixture::SetUp();
        startLoop(new game::GameImpl());
        frames(25);
    }
};

TEST_F(MenuStates, TheDebugStateBuildsTheMenuOfItsKindAndIsNeverRecorded)
{
    const dslib::GenericMenuID none = dslib::GenericMenu::INVALID_GENERIC_MENU_ID;
    struct Case {
        const char* what;
        boost::shared_ptr<dslib::GameStateParameters> parameters;
        uint32_t kind;
        dslib::GenericMenuID menu;
    };
    const Case cases[] = {
        {"minigames", boost::make_shared<game::DebugMenuStateParameters>(0), 0, game::DebugMinigamesMenu::ID},
        {"party room", boost::make_shared<game::DebugMenuStateParameters>(1), 1, game::DebugPartyRoomMenu::ID},
        {"no such menu", boost::make_shared<game::DebugMenuStateParameters>(2), 2, none},
        {"without parameters", nullptr, DebugMenuState::kNoMenu, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the home state with the screens reset to a two-screen
        // configuration, so the single-screen layout checked below can only have been set by the
        // debug state itself.
        change(game::HomeState::ID);
        the.m_pScreens->init(dslib::Screens::CONFIG_0, dslib::Screens::TEMPLATE_1);
        change(DebugMenuState::ID, c.parameters);
        ASSERT_EQ(m_game->getCurrentState()->getId(), DebugMenuState::ID);
        // The ASSERT on the state id just above is what makes this static_cast sound.
        auto* state = static_cast<DebugMenuState*>(m_game->getCurrentState());
        EXPECT_EQ(state->getKind(), c.kind);
        if (c.menu == none) {
            EXPECT_EQ(state->getMenu(), nullptr);
        } else {
            ASSERT_NE(state->getMenu(), nullptr);
            EXPECT_EQ(state->getMenu()->getClassId(), c.menu);
        }
        // The one-screen layout of the title-level states.
        EXPECT_EQ(the.m_pScreens->m_config, dslib::Screens::CONFIG_SINGLE);
        EXPECT_EQ(the.m_pScreens->m_topScreen->getFirstCameraIndex(), 1);
        // The state runs two frames before it is left, so the history check that follows sees it
        // after it has really been active.
        frames(2);
        change(game::HomeState::ID);
        // Leaving the debug state must not add it to the history, so no entry may carry its id.
        for (const auto& entry : m_game->getHistory()) {
            EXPECT_NE(entry.id, DebugMenuState::ID);
        }
    }
}

// Unlike the debug state, the bonus item state always owns a menu (getMenu returns a reference),
// and it is kept in the history.
TEST_F(MenuStates, TheBonusItemStateHoldsItsMenuAndIsRecorded)
{
    change(game::TrinkletsMenuState::ID);
    ASSERT_EQ(m_game->getCurrentState()->getId(), game::TrinkletsMenuState::ID);
    auto* state = static_cast<game::TrinkletsMenuState*>(m_game->getCurrentState());
    EXPECT_EQ(state->getMenu().getClassId(), game::TrinkletsMenu::ID);
    frames(2);
    change(game::HomeState::ID);
    // After the change to the home state, the front of the history is the state that was just
    // left.
    EXPECT_EQ(m_game->getHistory().front().id, game::TrinkletsMenuState::ID);
}

}  // namespace
}  // namespace gametest
