// The bonus-item screen: one picture per downloadable item in its look (not downloaded, off, on); a
// touch on a downloaded item switches it and the narrator speaks about the item.
#pragma once

#include "dslib/ui/GenericMenu.h"
#include "game/shell/Trinklet.h"

namespace dslib {
class NewSpriteObject;
}

namespace game {

class TrinkletsMenu : public dslib::GenericMenu {
public:
    static dslib::GenericMenuID const ID;
    static constexpr unsigned BACK_BUTTON_ID = 99;

    TrinkletsMenu();
    ~TrinkletsMenu() override;

    void update() override;
    // The back button's press leaves for the title menu.
    void evalButtonPress(dslib::ButtonState::Type state, unsigned id) override;
    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || id == GENERIC_MENU_ID; }

    dslib::NewSpriteObject* getItem(unsigned index) const { return index < Trinklet::kCount ? m_items[index] : nullptr; }

private:
    // The item pictures are sprites, not buttons: the menu watches their touches itself.
    dslib::NewSpriteObject* m_items[Trinklet::kCount] = {};
};

}  // namespace game
