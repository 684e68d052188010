// The story scene of a customer's bow order by phone.
#pragma once

#include "game/cutscenes/StoryCutsceneMenu.h"

namespace game {

// Least form: the scene over its menu with its class id; its script, music and ending are missing.
class BowOrderTalkCS : public StoryCutsceneMenu {
public:
    static dslib::GenericMenuID const ID;

    BowOrderTalkCS() : StoryCutsceneMenu("CS_BowOrder_PhoneTalk") {}

    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || StoryCutsceneMenu::isA(id); }
    void initSegment() override {}
};

}  // namespace game
