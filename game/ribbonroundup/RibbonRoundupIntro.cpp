/*
 * The intro page queues the narrator's frame and then the host's, and names the match page as the
 * step that follows. A touch skips ahead only when the save shows that the game was played before.
 */
#include "game/ribbonroundup/RibbonRoundupIntro.h"

#include "game/ribbonroundup/RibbonRoundupGame.h"
#include "game/save/Save.h"
#include "game/shell/Globals.h"

namespace game {

dslib::GenericMenuID const RibbonRoundupIntro::ID = dslib::GenericMenu::getTypeIDByName("game::RibbonRoundupIntro");

MinigameCutsceneData const RibbonRoundupIntro::s_csdNarFrame = {
    1, "MG_RR_NA_INTRO1", nullptr, 0, 0, nullptr, nullptr, ics::WAIT, 20,
};

// Unlike the narrator's frame, this one carries the intro page's advance callback.
MinigameCutsceneData const RibbonRoundupIntro::s_csdPellineFrame = {
    1, "MG_RR_INTRO1", nullptr, 0, 1, &MinigameIntroPage::triggerAdvanceToNextStepCB, nullptr, ics::WAIT, 20,
};

RibbonRoundupIntro::RibbonRoundupIntro(std::string const& menuName, RibbonRoundupGame* hub, unsigned menuId)
    : MinigameIntroPage(menuName, hub, menuId)
{
    playMinigameIntro();
}

RibbonRoundupIntro::~RibbonRoundupIntro() = default;

unsigned RibbonRoundupIntro::getNextGameStepId()
{
    return RibbonRoundupGame::PAGE_MATCH;
}

void RibbonRoundupIntro::playMinigameIntro()
{
    // Queued in this order, so the narrator speaks before the host.
    playCutscene(&s_csdNarFrame, 0);
    playCutscene(&s_csdPellineFrame, 0);
    // Only a player who has finished the game before may skip its introduction.
    save::Save const* save = the.m_pSave;
    // With no save loaded, a touch never skips the introduction.
    setTouchAdvances(save != nullptr && save->getHasPlayed(MinigamesEnum::RIBBON_ROUNDUP));
}

}  // namespace game
