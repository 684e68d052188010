// The pop-up that announces newly earned badges, one after another.
#pragma once

#include <cstdint>
#include <vector>

#include "dslib/ui/GenericMenu.h"
#include "game/shell/AchievementsInterface.h"

namespace game {

// Least form: the class id, the queue of badges to announce and the notification states with
// activation and halting; the banner menu, its label and icon, the slides, the display time and the
// item-earned sound are missing, so once activated it stays on its first badge until it is halted.
class BadgeNotifier : public dslib::GenericMenu {
public:
    enum NotificationState : uint32_t {
        NS_IDLE = 0,
        NS_SLIDE_IN = 1,
        NS_SHOWING = 2,
        NS_SLIDE_OUT = 3,
        NS_DONE = 4,
    };
    static constexpr achievements::BadgeId kNoBadge = 25;

    static dslib::GenericMenuID const ID;

    BadgeNotifier() { m_badgeQueue.reserve(kNoBadge); }

    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || id == GENERIC_MENU_ID; }

    // From idle: queues every badge whose unlocked and shown bits differ and starts the highest.
    void activateNotifier(achievements::BadgeInfo const& info);
    // Back to idle from any busy state; the badge on show counts as shown.
    void haltNotifier();
    bool isIdle() const { return m_notifState == NS_IDLE; }

    NotificationState m_notifState = NS_IDLE;

private:
    void setNotifState(NotificationState state);

    std::vector<achievements::BadgeId> m_badgeQueue;  // taken from the back
    achievements::BadgeId m_currentBadge = kNoBadge;
};

}  // namespace game
