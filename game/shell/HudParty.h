// The party room's HUD during the party itself: the base HUD and a panel asking whether to leave.
#pragma once

#include "game/shell/Hud.h"

namespace game {

class HudParty : public Hud {
public:
    static dslib::GenericMenuID const ID;

    HudParty();

    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || Hud::isA(id); }

    // While the panel shows, the back button and the pan arrows are disabled.
    void setQuitPanelVisible(bool visible);
    bool isQuitPanelVisible() const;

private:
    dslib::Object* m_quitPanel;
};

}  // namespace game
