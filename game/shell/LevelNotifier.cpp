#include "game/shell/LevelNotifier.h"

#include "dslib/gfx/ScreenSize.h"
#include "game/util/SoundUtil.h"

namespace game {

dslib::GenericMenuID const LevelNotifier::ID = dslib::GenericMenu::getTypeIDByName("LevelNotifier");
bool LevelNotifier::ms_userJustLeveledUp = false;

LevelNotifier::LevelNotifier()
    : Notifier("Notification_LevelUp", "levelBanner", "bannerIcon", "bannerLabel"),
      m_bannerLabel(getObject("bannerLabel")),
      m_bannerIcon(getObject("bannerIcon"))
{
}

LevelNotifier::~LevelNotifier() = default;

dslib::basic_sVector<int> LevelNotifier::bannerPlace() const
{
    return dslib::basic_sVector<int>(bannerWidth(), dslib::LCD_HEIGHT, 0);
}

void LevelNotifier::activateNotifier()
{
    if (isIdle()) {
        setVisible(BOTH_SCREENS, true);
        setNotifState(NS_SLIDE_IN);
    }
}

void LevelNotifier::setNotifState(NotificationState state)
{
    if (state == m_notifState) {
        return;
    }
    NotificationState const previous = m_notifState;
    m_notifState = state;
    switch (state) {
    case NS_IDLE:
        ms_userJustLeveledUp = false;
        m_showFrames = 0;
        setVisible(BOTH_SCREENS, false);
        break;
    case NS_SLIDE_IN:
        slide(-1);
        break;
    case NS_SHOWING:
        SoundUtil::playLevelUpSFX();
        break;
    case NS_SLIDE_OUT:
        if (previous == NS_SHOWING) {
            slide(+1);
        }
        break;
    case NS_DONE:
        if (previous == NS_SLIDE_OUT) {
            setNotifState(NS_IDLE);
        }
        break;
    }
}

}  // namespace game
