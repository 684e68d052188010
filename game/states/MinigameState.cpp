/*
 * Runs one minigame inside a title-level state. The constructor lays out one screen with a tiled
 * top background. If parameters were given, it stores their value and builds the hub for the
 * requested game type through buildHub. Each frame the title-level update runs before the hub's
 * update, input reaches the hub only while the game is not paused, and the destructor deletes the
 * hub.
 */
#include "game/states/MinigameState.h"

#include "dslib/gfx/BGManager.h"
#include "dslib/gfx/BGSpec.h"
#include "dslib/gfx/Screens.h"
#include "dslib/scene/BaseGame.h"
#include "game/bowdesigner/BowDesignerGame.h"
#include "game/butterflybows/ButterflyBowsGame.h"
#include "game/dressup/OrletDressUpGame.h"
#include "game/ribbonroundup/RibbonRoundupGame.h"
#include "game/shell/Globals.h"

namespace game {

dslib::GameStateID const MinigameState::ID = dslib::GameState::initAndGetId<MinigameState>(true, "MinigameState");

namespace {

// Maps a game type to a new hub for that minigame; any other type gives null, which the state
// treats as running no minigame.
MinigameMenuHub* buildHub(uint32_t type)
{
    switch (type) {
    case MinigamesEnum::RIBBON_ROUNDUP:
        return new RibbonRoundupGame();
    case MinigamesEnum::BUTTERFLY_BOWS:
        return new ButterflyBowsGame();
    case MinigamesEnum::DRESS_UP:
        return new OrletDressUpGame();
    case MinigamesEnum::BOW_DESIGNER:
        return new BowDesignerGame();
    default:
        return nullptr;
    }
}

}  // namespace

MinigameState::MinigameState()
{
    if (dslib::Screens* screens = the.m_pScreens) {
        screens->init(dslib::Screens::CONFIG_SINGLE, dslib::Screens::TEMPLATE_0);
    }
    if (dslib::BGManager* backgrounds = the.m_pBGManager) {
        backgrounds->init(dslib::BGSpec(dslib::SCREEN_TOP, dslib::BGSpec::PRESET_TILED));
    }
    boost::shared_ptr<MinigameStateParameters> parameters;
    if (the.m_pGame != nullptr) {
        parameters = the.m_pGame->getGameStateParameters<MinigameStateParameters>();
    }
    // Without parameters the state keeps value 0, no hub and GAME_TYPE_NONE.
    if (parameters == nullptr) {
        return;
    }
    m_value = parameters->value;
    m_pMinigame = buildHub(parameters->gameType);
    // The game type is stored only when it built a hub, so an unknown type leaves GAME_TYPE_NONE
    // while m_value is still taken from the parameters.
    if (m_pMinigame != nullptr) {
        m_gameType = static_cast<MinigamesEnum::GameType>(parameters->gameType);
    }
}

MinigameState::~MinigameState()
{
    MinigameMenuHub* minigame = m_pMinigame;
    m_pMinigame = nullptr;
    delete minigame;
}

void MinigameState::update()
{
    RXPState::update();
    if (m_pMinigame != nullptr) {
        m_pMinigame->update();
    }
}

void MinigameState::receive(dslib::Event<dslib::InputEvent> const& event)
{
    // Input is dropped while the game is paused, and also when there is no hub or no game.
    if (m_pMinigame != nullptr && the.m_pGame != nullptr && !the.m_pGame->isPaused()) {
        m_pMinigame->handleInput(event);
    }
}

}  // namespace game
