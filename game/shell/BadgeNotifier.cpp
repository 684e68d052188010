/*
 * Runs the badge pop-up. activateNotifier turns the bits that differ between a BadgeInfo's
 * unlocked and shown masks into a queue of badge indices. setNotifState then steps a slide-in,
 * showing, slide-out, done cycle, taking one badge at a time from the back of that queue.
 * showBadge loads each badge's text and icon, both keyed by getBadgeStringId. m_currentBadge holds
 * kNoBadge whenever no badge is on screen, which is what isShowing tests.
 */
#include "game/shell/BadgeNotifier.h"

#include <string>

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/resource/Strings.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/ui/NewLabel.h"
#include "game/shell/Globals.h"
#include "game/util/SoundUtil.h"

namespace game {

namespace {

char const* const ICON_PATH = "/ui/badges/BadgePopup/";
char const* const STRING_FILE = "GameStrings";

void reportShown(achievements::BadgeId badge)
{
    if (the.m_pAchievements != nullptr) {
        the.m_pAchievements->noteBadgeNotification(badge);
    }
}

}  // namespace

dslib::GenericMenuID const BadgeNotifier::ID = dslib::GenericMenu::getTypeIDByName("BadgeNotifier");

BadgeNotifier::BadgeNotifier()
    : Notifier("AchievementNotification", "badgeBanner", "badgeIcon", "badgeLabel"),
      m_badgeLabel(dynamic_cast<dslib::NewLabel*>(getObject("badgeLabel"))),
      m_badgeIcon(dynamic_cast<dslib::NewSpriteObject*>(getObject("badgeIcon")))
{
    // Reserves kNoBadge (25) entries up front, the same value that marks "no badge".
    m_badgeQueue.reserve(kNoBadge);
}

// The menu deletes the widgets.
BadgeNotifier::~BadgeNotifier()
{
    m_badgeLabel = nullptr;
    m_badgeIcon = nullptr;
    m_banner = nullptr;
    m_panel = nullptr;
}

std::string BadgeNotifier::getBadgeStringId(achievements::BadgeId badge)
{
    return "BADGE_" + std::to_string(badge + 1);
}

dslib::basic_sVector<int> BadgeNotifier::bannerPlace() const
{
    return dslib::basic_sVector<int>(dslib::LCD_WIDTH, dslib::LCD_HEIGHT, 0);
}

void BadgeNotifier::activateNotifier(achievements::BadgeInfo const& info)
{
    // Only starts from idle, and only when some unlocked bit has not been shown yet.
    if (!isIdle() || info.unlocked == 0 || info.unlocked == info.shown) {
        return;
    }
    m_badgeQueue.clear();
    // Example: unlocked 0b1011 and shown 0b0001 give 0b1010, so the queue is {1, 3}; badge 3 comes
    // off the back first, then badge 1.
    uint32_t const differing = info.unlocked ^ info.shown;
    for (achievements::BadgeId bit = 0; bit < 32; ++bit) {
        if ((differing >> bit & 1u) != 0) {
            m_badgeQueue.push_back(bit);
        }
    }
    setVisible(BOTH_SCREENS, true);
    setNotifState(NS_SLIDE_IN);
}

void BadgeNotifier::showBadge(achievements::BadgeId badge)
{
    // Badge 0 gives "BADGE_1": its string in GameStrings and the icon
    // "/ui/badges/BadgePopup/BADGE_1".
    std::string const id = getBadgeStringId(badge);
    if (m_badgeLabel != nullptr && theDSLib.m_pStrings != nullptr) {
        std::wstring const text = theDSLib.m_pStrings->get(id.c_str(), STRING_FILE, -1);
        m_badgeLabel->setText(text.c_str());
    }
    if (m_badgeIcon != nullptr && theDSLib.m_pResourceManager != nullptr) {
        m_badgeIcon->setResource(theDSLib.m_pResourceManager->get(ICON_PATH + id), true);
    }
}

void BadgeNotifier::setNotifState(NotificationState state)
{
    // Re-entering the current state does nothing, so a badge is not reported or re-slid twice.
    if (state == m_notifState) {
        return;
    }
    NotificationState const previous = m_notifState;
    m_notifState = state;
    switch (state) {
    case NS_IDLE:
        m_showFrames = 0;
        // Dropping to idle mid-show still reports the badge that was on screen.
        reportShown(m_currentBadge);
        m_currentBadge = kNoBadge;
        setVisible(BOTH_SCREENS, false);
        break;
    case NS_SLIDE_IN:
        if (m_badgeQueue.empty()) {
            // An empty queue falls straight through to idle, which also hides both screens.
            setNotifState(NS_IDLE);
            break;
        }
        m_currentBadge = m_badgeQueue.back();
        m_badgeQueue.pop_back();
        showBadge(m_currentBadge);
        slide(-1);
        break;
    case NS_SHOWING:
        SoundUtil::playItemEarnedSFX();
        break;
    case NS_SLIDE_OUT:
        if (previous == NS_SHOWING) {
            reportShown(m_currentBadge);
            slide(+1);
        }
        break;
    case NS_DONE:
        if (previous == NS_SLIDE_OUT) {
            m_showFrames = 0;
            m_currentBadge = kNoBadge;
            // Chains the next badge's slide-in, or goes idle once the queue is drained.
            setNotifState(m_badgeQueue.empty() ? NS_IDLE : NS_SLIDE_IN);
        }
        break;
    }
}

}  // namespace game
