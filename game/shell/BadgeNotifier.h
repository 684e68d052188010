// The pop-up that announces newly earned badges, one after another.
#pragma once

#include <vector>

#include "game/shell/AchievementsInterface.h"
#include "game/shell/Notifier.h"

namespace dslib {
class NewLabel;
}

namespace game {

class BadgeNotifier : public Notifier {
public:
    static constexpr achievements::BadgeId kNoBadge = 25;

    static dslib::GenericMenuID const ID;

    BadgeNotifier();
    ~BadgeNotifier() override;

    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || id == GENERIC_MENU_ID; }

    // From idle: queues every badge whose unlocked and shown bits differ and slides in the highest.
    void activateNotifier(achievements::BadgeInfo const& info);
    // The state machine; each badge is reported shown as its slide-out starts, or when a halt cuts
    // it short.
    void setNotifState(NotificationState state) override;

    achievements::BadgeId getCurrentBadge() const { return m_currentBadge; }
    std::vector<achievements::BadgeId> const& getBadgeQueue() const { return m_badgeQueue; }

    // "BADGE_<badge + 1>": the badge's string id and the last part of its icon's name.
    static std::string getBadgeStringId(achievements::BadgeId badge);

protected:
    dslib::basic_sVector<int> bannerPlace() const override;
    bool isShowing() const override { return m_currentBadge != kNoBadge; }

private:
    void showBadge(achievements::BadgeId badge);

    std::vector<achievements::BadgeId> m_badgeQueue;  // taken from the back
    dslib::NewLabel* m_badgeLabel;
    dslib::NewSpriteObject* m_badgeIcon;
    achievements::BadgeId m_currentBadge = kNoBadge;
};

}  // namespace game
