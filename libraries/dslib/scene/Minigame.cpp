#include "dslib/scene/Minigame.h"

#include "dslib/scene/MinigameHUD.h"

namespace dslib {

Minigame::~Minigame() { disableHUD(); }

void Minigame::initScreens(std::string const&) {}

void Minigame::initGame() {}

void Minigame::update() {
    if (m_pHUD != nullptr) {
        m_pHUD->update();
    }
}

void Minigame::enableHUD() {
    if (m_pHUD == nullptr) {
        m_pHUD = new MinigameHUD();
    }
}

void Minigame::disableHUD() {
    // Cleared first: deleting the elements may run effect code that asks for the display.
    MinigameHUD* hud = m_pHUD;
    m_pHUD = nullptr;
    delete hud;
}

}  // namespace dslib
