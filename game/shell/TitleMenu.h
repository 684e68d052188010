// The title screen: play, badges, bonus items, about and, for developers, the debug menus.
#pragma once

#include <cstdint>

#include "dslib/ui/ButtonEvent.h"
#include "game/minigame/MinigameDefs.h"
#include "game/shell/RXPMenu.h"

namespace dslib {
class NewButton;
}

namespace game {

// Greets the player, shows where to tap, flashes the play button while the child waits and, after
// a press, speaks a line and then leaves for the chosen state. Presses count only once the
// entrance is over.
class TitleMenu : public RXPMenu {
public:
    static dslib::GenericMenuID const ID;

    enum ButtonId : unsigned {
        BADGES_BUTTON = 1,
        TRINKLETS_BUTTON = 3,
        PLAY_BUTTON = 4,
        DEBUG_MINIGAMES_BUTTON = 5,
        DEBUG_PARTY_ROOM_BUTTON = 6,
        ABOUT_BUTTON = 201,
    };
    // Idle ticks before the host asks again to press play.
    static constexpr uint32_t kPromptTicks = 400;

    TitleMenu();

    void update() override;
    void evalButtonPress(dslib::ButtonState::Type state, unsigned id) override;
    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || RXPMenu::isA(id); }
    // Every button and panel drops in from above and springs into place, each after its own wait.
    void transitionIn() override;

    void promptToPlay();
    void playIntroduction();
    void flashPlayButton();
    // Drops every queued prompt and the voice-over and holds input until what is queued next is over.
    void transitionCutscene();

    // Sequencer callbacks; each ignores its argument.
    static void setBadgesStateCB(void*);
    static void setTrinkletsStateCB(void*);
    static void setStoryIntroCB(void*);
    static void setAboutStateCB(void*);
    static void setHomeStateCB(void*);

    uint32_t getIdleTicks() const { return m_idleTicks; }
    // The introduction plays the first time the title is built in a run; tests start a run again.
    static void resetIntroduction();

private:
    dslib::NewButton* button(unsigned id) const;
    // Raises the button, sparkles at it and highlights it, then speaks the line.
    void pointAt(dslib::NewButton* target, char const* line);
    // Shows the button pressed, then speaks the line and, once it is over, runs the callback (when
    // there is one).
    void answerPress(unsigned id, char const* line, void (*then)(void*));

    uint32_t m_idleTicks = 0;
    dslib::NewButton* m_playButton = nullptr;
};

}  // namespace game
