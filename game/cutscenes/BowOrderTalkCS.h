// The story scene of a customer's bow order by phone; it ends by opening the bow designer.
#pragma once

#include "game/cutscenes/StoryCutsceneMenu.h"

namespace game {

class BowOrderTalkCS : public StoryCutsceneMenu {
public:
    static dslib::GenericMenuID const ID;
    static constexpr char const* BOW_ORDER_MUSIC_NAME = "MUS_CUTSCENE_CUSTOMERCALLING.ogg";

    BowOrderTalkCS();
    ~BowOrderTalkCS() override;

    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || StoryCutsceneMenu::isA(id); }
    // Menu buttons do nothing here.
    void evalButtonPress(dslib::ButtonState::Type, unsigned) override {}
    void initSegment() override;
    void endCutscene() override;
};

}  // namespace game
