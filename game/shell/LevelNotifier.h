// The level-up banner shown on the home screen.
#pragma once

#include "game/shell/Notifier.h"

namespace game {

class LevelNotifier : public Notifier {
public:
    static dslib::GenericMenuID const ID;
    // Raised by a logged level-up; cleared whenever the banner goes idle, so one banner is shown
    // however many level-ups raised it.
    static bool ms_userJustLeveledUp;

    LevelNotifier();
    ~LevelNotifier() override;

    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || id == GENERIC_MENU_ID; }

    // From idle: shows the menu and slides the banner in.
    void activateNotifier();
    void setNotifState(NotificationState state) override;

protected:
    dslib::basic_sVector<int> bannerPlace() const override;

private:
    dslib::Object* m_bannerLabel;
    dslib::Object* m_bannerIcon;
};

}  // namespace game
