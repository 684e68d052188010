// The bow designer's last page: the finished bow rebuilt at full size from the design, with a random
// completion line. Its done button ends the minigame as completed.
#pragma once

#include "game/minigame/MinigameIntroPage.h"

namespace dslib {
class NewSpriteObject;
}

namespace game {

class BowDesignerGame;

class BowDesignerResults : public MinigameResultPage {
public:
    static dslib::GenericMenuID const ID;
    static char const* const BOW_RESOURCE_PATH;
    static char const* const s_BDSPellineResponseStatements[3];
    static MinigameCutsceneData const s_csdBSDPellineResponseFrame;

    BowDesignerResults(BowDesignerGame* hub, unsigned menuId);
    ~BowDesignerResults() override;

    void evalButtonPress(dslib::ButtonState::Type state, unsigned id) override;
    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || MinigameResultPage::isA(id); }

    // The ribbon's bow with each placed gem at its saved position, drawn in placement order, and the
    // glitter beneath them.
    void initBow();

    dslib::NewSpriteObject* getBowSprite() const { return m_pBowSprite; }

private:
    dslib::NewSpriteObject* m_pBowSprite;
    BowDesignerGame* m_pHub;
};

}  // namespace game
