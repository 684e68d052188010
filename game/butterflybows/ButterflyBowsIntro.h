// The opening page of the phonics minigame: six word-less bows flutter about while the assistant says
// an opening line; then (or, for a child who has played before, at a touch) the word match follows.
#pragma once

#include <vector>

#include "game/minigame/MinigameIntroPage.h"

namespace game {

class ButterflyBow;
class ButterflyBowsGame;

class ButterflyBowsIntro : public MinigameIntroPage {
public:
    static dslib::GenericMenuID const ID;
    static constexpr unsigned NUM_BOWS = 6;
    // 0.75 pixels per frame.
    static constexpr int BOW_SPEED = 3072;

    static MinigameCutsceneData const s_csdInitialEntranceFrame;
    static MinigameCutsceneData const s_csdSubsequentEntranceFrame;

    ButterflyBowsIntro(ButterflyBowsGame* hub, unsigned menuId);
    ~ButterflyBowsIntro() override;

    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || MinigameIntroPage::isA(id); }
    unsigned getNextGameStepId() override;

    void playMinigameIntro();

    std::vector<ButterflyBow*> const& getBows() const { return m_bows; }

private:
    void buildBows();

    std::vector<ButterflyBow*> m_bows;
};

}  // namespace game
