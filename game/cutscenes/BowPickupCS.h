// The story scene of a customer collecting the finished bow: the order is delivered, the next ribbon
// unlocked and the game saved before it returns home.
#pragma once

#include "game/cutscenes/StoryCutsceneMenu.h"

namespace game {

class BowPickupCS : public StoryCutsceneMenu {
public:
    static dslib::GenericMenuID const ID;
    static constexpr char const* BOW_PICKUP_MUSIC_NAME = "MUS_CUTSCENE_CUSTOMERPICKUP.ogg";

    BowPickupCS();
    ~BowPickupCS() override;

    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || StoryCutsceneMenu::isA(id); }
    void update() override;
    // Menu buttons do nothing here.
    void evalButtonPress(dslib::ButtonState::Type, unsigned) override {}
    void initSegment() override;
    void endCutscene() override;
};

}  // namespace game
