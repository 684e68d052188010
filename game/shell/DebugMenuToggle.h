// The check-box look of the developer menus' switches.
#pragma once

namespace dslib {
class NewButton;
}

namespace game {

// Shows the switch checked or unchecked; the button's animations are bound again only when its
// look really changes.
void showDebugToggle(dslib::NewButton* toggle, bool checked);

}  // namespace game
