// A developer menu that goes straight to the minigames, each started at the chosen level.
#pragma once

#include <cstdint>

#include "dslib/ui/GenericMenu.h"

namespace dslib {
class NewButton;
class NewLabel;
}  // namespace dslib

namespace game {

class DebugMinigamesMenu : public dslib::GenericMenu {
public:
    static dslib::GenericMenuID const ID;

    enum ButtonId : unsigned {
        BACK_BUTTON_ID = 0,
        NEXT_MINIGAME_BUTTON_ID = 1,
        LEVEL_DOWN_BUTTON_ID = 2,
        LEVEL_UP_BUTTON_ID = 3,
        AUTO_LEVEL_BUTTON_ID = 9,
        FULL_CUTSCENE_BUTTON_ID = 10,
        PLAY_BUTTON_ID = 100,
    };

    DebugMinigamesMenu();
    ~DebugMinigamesMenu() override;

    // Presses only.
    void evalButtonPress(dslib::ButtonState::Type state, unsigned id) override;
    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || id == GENERIC_MENU_ID; }

    // The widgets show the chosen minigame, its level and the player's switches.
    void refreshControls();
    // Ribbon roundup, butterfly bows, dress-up, and round again; never the bow designer.
    void cycleMinigames();
    void levelUp();
    void levelDown();
    void toggleAutoLevel();
    void toggleFullCutscene();
    // Clears the chosen minigame's answer counters, saves, and starts it as from this menu.
    void goToMinigame();

    uint32_t getGameType() const { return m_gameType; }

private:
    uint32_t m_gameType = 0;
    dslib::NewLabel* m_nameLabel = nullptr;
    dslib::NewLabel* m_levelLabel = nullptr;
    dslib::NewLabel* m_subLevelLabel = nullptr;
    dslib::NewButton* m_levelDownButton = nullptr;
    dslib::NewButton* m_levelUpButton = nullptr;
    dslib::NewButton* m_autoLevelToggle = nullptr;
    dslib::NewButton* m_fullCutsceneToggle = nullptr;
};

}  // namespace game
