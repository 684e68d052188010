// The ribbon roundup's first page: the narrator and the host introduce the game, then the match
// page follows; once the game has been completed, a touch skips the introduction.
#pragma once

#include <string>

#include "game/minigame/MinigameIntroPage.h"

namespace game {

class RibbonRoundupGame;

class RibbonRoundupIntro : public MinigameIntroPage {
public:
    static dslib::GenericMenuID const ID;
    static MinigameCutsceneData const s_csdNarFrame;
    static MinigameCutsceneData const s_csdPellineFrame;

    RibbonRoundupIntro(std::string const& menuName, RibbonRoundupGame* hub, unsigned menuId);
    ~RibbonRoundupIntro() override;

    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || MinigameIntroPage::isA(id); }
    unsigned getNextGameStepId() override;

    void playMinigameIntro();
};

}  // namespace game
