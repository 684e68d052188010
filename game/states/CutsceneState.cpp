/*
 * Sets up and runs the cutscene state. The constructor clears video memory, lays out one screen
 * with blending and a tiled top background at priority 3, reads the requested cutscene's
 * parameters, builds the cutscene player and switches all input off. Each frame only the player
 * runs. The destructor deletes the player and turns input back on.
 */
#include "game/states/CutsceneState.h"

#include "dslib/core/Utils.h"
#include "dslib/gfx/BGManager.h"
#include "dslib/gfx/BGSpec.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"
#include "dslib/input/Input.h"
#include "dslib/scene/BaseGame.h"
#include "game/cutscenes/GameCutsceneImpl.h"
#include "game/shell/Globals.h"

namespace game {

dslib::GameStateID const CutsceneState::ID = dslib::GameState::initAndGetId<CutsceneState>(true, "CutsceneState");

CutsceneState::CutsceneState()
{
    dslib::clearVRAM(true);
    if (dslib::Screens* screens = the.m_pScreens) {
        screens->init(dslib::Screens::CONFIG_SINGLE, dslib::Screens::TEMPLATE_0);
        if (screens->m_topScreen != nullptr) {
            screens->m_topScreen->setVisiblePlane(31, true);
            screens->m_topScreen->setCameraIndices(0, 0);
        }
        screens->enableBlending();
    }
    if (dslib::BGManager* backgrounds = the.m_pBGManager) {
        backgrounds->init(dslib::BGSpec(dslib::SCREEN_TOP, dslib::BGSpec::PRESET_TILED).priority(3));
    }
    // Without parameters the player is built with kNoCutscene, and m_data and test mode keep their
    // defaults of 0 and off.
    uint32_t cutsceneId = kNoCutscene;
    if (the.m_pGame != nullptr) {
        if (auto parameters = the.m_pGame->getGameStateParameters<CutsceneStateParameters>()) {
            cutsceneId = parameters->cutsceneId;
            m_data = parameters->data;
            m_inTestMode = parameters->testMode;
        }
    }
    m_pPlayer = new GameCutsceneImpl(cutsceneId);
    if (the.m_pInput != nullptr) {
        the.m_pInput->disable(dslib::ALL_SOURCES, dslib::ALL);
    }
}

CutsceneState::~CutsceneState()
{
    // The member is cleared before the delete, so code run from the player's destructor that asks
    // for the player finds none.
    GameCutsceneImpl* player = m_pPlayer;
    m_pPlayer = nullptr;
    delete player;
    if (the.m_pInput != nullptr) {
        the.m_pInput->enable(dslib::ALL_SOURCES, dslib::ALL);
    }
}

void CutsceneState::update()
{
    if (m_pPlayer != nullptr) {
        m_pPlayer->update();
    }
}

}  // namespace game
