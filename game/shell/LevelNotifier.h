// The level-up banner shown on the home screen.
#pragma once

#include <cstdint>

#include "dslib/ui/GenericMenu.h"

namespace game {

// Least form: the flag a logged level up raises, the class id and the notification states with
// activation and halting; the banner menu, its slides, the display time and the level-up sound are
// missing, so once activated it stays busy until it is halted.
class LevelNotifier : public dslib::GenericMenu {
public:
    enum NotificationState : uint32_t {
        NS_IDLE = 0,
        NS_SLIDE_IN = 1,
        NS_SHOWING = 2,
        NS_SLIDE_OUT = 3,
        NS_DONE = 4,
    };

    static dslib::GenericMenuID const ID;
    static bool ms_userJustLeveledUp;

    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || id == GENERIC_MENU_ID; }

    // From idle: starts the banner.
    void activateNotifier();
    // Back to idle from any busy state.
    void haltNotifier();
    bool isIdle() const { return m_notifState == NS_IDLE; }

    NotificationState m_notifState = NS_IDLE;

private:
    // Going idle clears the level-up flag: one banner per flag, however many level-ups raised it.
    void setNotifState(NotificationState state);
};

}  // namespace game
