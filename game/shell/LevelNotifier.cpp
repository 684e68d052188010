#include "game/shell/LevelNotifier.h"

namespace game {

dslib::GenericMenuID const LevelNotifier::ID = dslib::GenericMenu::getTypeIDByName("LevelNotifier");
bool LevelNotifier::ms_userJustLeveledUp = false;

void LevelNotifier::activateNotifier()
{
    if (isIdle()) {
        setNotifState(NS_SLIDE_IN);
    }
}

void LevelNotifier::haltNotifier()
{
    if (!isIdle()) {
        setNotifState(NS_IDLE);
    }
}

void LevelNotifier::setNotifState(NotificationState state)
{
    if (state == m_notifState) {
        return;
    }
    m_notifState = state;
    if (state == NS_IDLE) {
        ms_userJustLeveledUp = false;
    }
}

}  // namespace game
