/*
 * Gives the title-level states their shared behaviour: the one-screen layout on construction, the
 * cutscene sequencer stepped after the engine update each frame, and effects, voice-over and any
 * running sequence stopped on destruction.
 */
#include "game/states/RXPState.h"

#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"
#include "dslib/sound/CarvSound.h"
#include "game/cutscenes/Cutscene.h"
#include "game/shell/Globals.h"

namespace game {

RXPState::RXPState()
{
    initScreens();
}

void RXPState::initScreens()
{
    if (dslib::Screens* screens = the.m_pScreens) {
        screens->init(dslib::Screens::CONFIG_SINGLE, dslib::Screens::TEMPLATE_0);
        if (screens->m_topScreen != nullptr) {
            screens->m_topScreen->setCameraIndices(1, 1);
        }
    }
}

RXPState::~RXPState()
{
    if (dslib::CarvSound* sound = the.m_pCarvSound) {
        sound->stopAllSFX();
        sound->stopVO();
    }
    if (the.m_pCutscene != nullptr) {
        the.m_pCutscene->terminate();
    }
}

void RXPState::update()
{
    dslib::GameState::update();
    if (the.m_pCutscene != nullptr) {
        the.m_pCutscene->update();
    }
}

// The default handler drops every event, so a subclass that does not override it, such as the
// badges or bonus-item menu state, ignores input.
void RXPState::receive(dslib::Event<dslib::InputEvent> const&) {}

}  // namespace game
