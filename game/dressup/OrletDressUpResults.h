// A result page that shows a finished outfit in its head, torso and feet places and ends the minigame
// by itself. The dress-up hub registers and can build it; the running game never shows it.
#pragma once

#include "game/minigame/MinigameIntroPage.h"

namespace game {

class OrletDressUpGame;

class OrletDressUpResults : public MinigameResultPage {
public:
    static dslib::GenericMenuID const ID;

    OrletDressUpResults(OrletDressUpGame* hub, unsigned pageId);
    ~OrletDressUpResults() override;

    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || MinigameResultPage::isA(id); }
};

}  // namespace game
