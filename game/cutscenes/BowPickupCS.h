// The story scene of a customer's bow pick-up.
#pragma once

#include "game/cutscenes/StoryCutsceneMenu.h"

namespace game {

// Least form: the scene over its menu with its class id; its script, music and ending are missing.
class BowPickupCS : public StoryCutsceneMenu {
public:
    static dslib::GenericMenuID const ID;

    BowPickupCS() : StoryCutsceneMenu("CS_BowPickup") {}

    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || StoryCutsceneMenu::isA(id); }
    void initSegment() override {}
};

}  // namespace game
