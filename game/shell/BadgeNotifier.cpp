#include "game/shell/BadgeNotifier.h"

#include "game/shell/Globals.h"

namespace game {

dslib::GenericMenuID const BadgeNotifier::ID = dslib::GenericMenu::getTypeIDByName("BadgeNotifier");

void BadgeNotifier::activateNotifier(achievements::BadgeInfo const& info)
{
    if (!isIdle() || info.unlocked == 0 || info.unlocked == info.shown) {
        return;
    }
    m_badgeQueue.clear();
    const uint32_t differing = info.unlocked ^ info.shown;
    for (achievements::BadgeId bit = 0; bit < 32; ++bit) {
        if ((differing >> bit & 1u) != 0) {
            m_badgeQueue.push_back(bit);
        }
    }
    setNotifState(NS_SLIDE_IN);
}

void BadgeNotifier::haltNotifier()
{
    if (!isIdle()) {
        setNotifState(NS_IDLE);
    }
}

void BadgeNotifier::setNotifState(NotificationState state)
{
    if (state == m_notifState) {
        return;
    }
    m_notifState = state;
    switch (state) {
    case NS_IDLE:
        if (the.m_pAchievements != nullptr) {
            the.m_pAchievements->noteBadgeNotification(m_currentBadge);
        }
        m_currentBadge = kNoBadge;
        break;
    case NS_SLIDE_IN:
        if (m_badgeQueue.empty()) {
            setNotifState(NS_IDLE);
            break;
        }
        m_currentBadge = m_badgeQueue.back();
        m_badgeQueue.pop_back();
        break;
    default:
        break;
    }
}

}  // namespace game
