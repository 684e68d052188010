// The bow designer's first page: the host greets the player among sparkles. A first play moves on by
// itself after the greeting; a later play waits for a touch.
#pragma once

#include "game/minigame/MinigameIntroPage.h"

namespace game {

class BowDesignerGame;

class BowDesignerIntro : public MinigameIntroPage {
public:
    static dslib::GenericMenuID const ID;
    static MinigameCutsceneData const s_csdEstablishingShotFirstTime;
    static MinigameCutsceneData const s_csdEstablishingShotSubsequentTime1;
    static MinigameCutsceneData const s_csdEstablishingShotSubsequentTime2;

    BowDesignerIntro(BowDesignerGame* game, unsigned menuId);
    ~BowDesignerIntro() override;

    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || MinigameIntroPage::isA(id); }
    unsigned getNextGameStepId() override;

    // Drops the automatic advance queued behind it, lets a touch advance and greets a returning player.
    static void playSubsequentIntroCB(void* page);
    static void playSparklesCB(void* page);
};

}  // namespace game
