// The badge gallery: the game's badges, ten to a page, each in its earned or not-yet-earned look;
// touching one has the narrator name it, arrows slide the pages sideways.
#pragma once

#include <cstdint>
#include <vector>

#include "dslib/core/math/Vector.h"
#include "dslib/ui/GenericMenu.h"

namespace dslib {
class NewButton;
class NewSpriteObject;
}  // namespace dslib

namespace game {

class BadgesMenu : public dslib::GenericMenu {
public:
    static dslib::GenericMenuID const ID;

    static constexpr unsigned kBadgeCount = 25;
    static constexpr unsigned kBadgesPerPage = 10;
    enum ButtonId : unsigned {
        BACK_BUTTON_ID = 99,
        LEFT_BUTTON_ID = 100,
        RIGHT_BUTTON_ID = 101,
    };

    BadgesMenu();
    ~BadgesMenu() override;

    // Every button event of the menu comes here; only presses count.
    void receive(dslib::Event<dslib::ButtonEvent> const& event) override;
    void update() override;
    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || id == GENERIC_MENU_ID; }

    void scrollLeft();
    void scrollRight();
    void scrollBadgesLeft();
    void scrollBadgesRight();
    // Cuts off what the narrator is saying.
    void transitionCutscene();

    bool isScrolling() const { return m_isScrolling; }
    uint32_t getPageWidth() const { return m_pageWidth; }
    // The page the indicator shows; 0 without an indicator.
    unsigned getPage() const;

private:
    // The number of pages the indicator's sprite has frames for; 0 without a sprite.
    unsigned pageCount() const;
    dslib::NewButton* badge(unsigned index) const { return index < m_badges.size() ? m_badges[index] : nullptr; }
    void moveBadge(unsigned index, dslib::basic_uVector<int> const& target);

    bool m_isScrolling = false;
    uint32_t m_pageWidth = 0;
    dslib::NewButton* m_leftButton = nullptr;
    dslib::NewButton* m_rightButton = nullptr;
    dslib::NewSpriteObject* m_pageIndicator = nullptr;
    std::vector<dslib::NewButton*> m_badges;
    dslib::basic_sVector<int> m_slotPositions[kBadgesPerPage];
};

}  // namespace game
