/*
 * Shows one story scene in a title-level state. The constructor reads the scene number, builds the
 * matching scene and starts its entrance transition only when the scene is an RXPMenu. Each frame
 * the scene updates before the title-level update, input goes to the scene, and the destructor
 * deletes it.
 */
#include "game/states/StoryCutsceneState.h"

#include "dslib/scene/BaseGame.h"
#include "game/cutscenes/BowOrderTalkCS.h"
#include "game/cutscenes/BowPickupCS.h"
#include "game/cutscenes/StoryIntroCS.h"
#include "game/shell/Globals.h"
#include "game/shell/RXPMenu.h"

namespace game {

dslib::GameStateID const StoryCutsceneState::ID =
    dslib::GameState::initAndGetId<StoryCutsceneState>(true, "StoryCutsceneState");

StoryCutsceneState::StoryCutsceneState()
{
    if (the.m_pGame != nullptr) {
        if (auto parameters = the.m_pGame->getGameStateParameters<StoryCutsceneStateParameters>()) {
            m_scene = parameters->scene;
        }
    }
    // Scene 3 or above, or no parameters, leaves no scene; update then runs only the title-level
    // update and input is ignored.
    switch (m_scene) {
    case kStoryIntro:
        m_pMenu = new StoryIntroCS();
        break;
    case kBowOrderTalk:
        m_pMenu = new BowOrderTalkCS();
        break;
    case kBowPickup:
        m_pMenu = new BowPickupCS();
        break;
    default:
        break;
    }
    if (m_pMenu != nullptr && m_pMenu->isA(RXPMenu::ID)) {
        m_pMenu->transitionIn();
    }
}

StoryCutsceneState::~StoryCutsceneState()
{
    StoryCutsceneMenu* menu = m_pMenu;
    m_pMenu = nullptr;
    delete menu;
}

void StoryCutsceneState::update()
{
    if (m_pMenu != nullptr) {
        m_pMenu->update();
    }
    RXPState::update();
}

void StoryCutsceneState::receive(dslib::Event<dslib::InputEvent> const& event)
{
    // Events without data are dropped, because the scene takes the input by reference.
    if (m_pMenu != nullptr && event.data != nullptr) {
        m_pMenu->handleInput(*event.data);
    }
}

}  // namespace game
