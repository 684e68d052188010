// The colour minigame: dressing up the assistant. The hub of its intro, colour-curriculum, custom-outfit
// and results pages, and the data they share: the clothing catalogue and the level record of the
// player's level, both built once when the minigame starts.
#pragma once

#include <cstdint>
#include <vector>

#include "dslib/core/Ref.h"
#include "dslib/resource/ResourceData.h"
#include "dslib/resource/ResourceRef.h"
#include "game/dressup/ItemManager.h"
#include "game/dressup/ODGLevelInfo.h"
#include "game/minigame/MinigameMenuHub.h"

namespace game {

class OrletDressUpGame : public MinigameMenuHub {
public:
    static dslib::BaseMenuHubID const ID;

    enum PageId : unsigned {
        PAGE_INTRO = 0,
        PAGE_CURRICULUM = 1,
        PAGE_MAKE_OUTFIT = 2,
        // Registered and buildable; no page of the running game leads to it.
        PAGE_RESULTS = 3,
    };

    OrletDressUpGame();
    ~OrletDressUpGame() override;

    dslib::BaseMenuHubID getClassId() const override { return ID; }
    bool isA(dslib::BaseMenuHubID id) const override { return id == ID || MinigameMenuHub::isA(id); }
    void loadMenu() override;

    // The level record of the player's level and sub-level; a save that records an earlier play
    // marks the how-to-play as played for this run.
    void initLevelData();
    // Exchanges the outfit's resource handles with the hub's.
    void noteFinalOutfit(std::vector<dslib::ResourceRef<dslib::ResourceData, 0> >& outfit);

    // The hub as a dress-up hub; null, with an error printed, for any other hub.
    static OrletDressUpGame* fromHub(dslib::BaseMenuHub* hub);

    // The pages read and write these directly.
    dslib::Ref<odgdefs::ItemManager> m_itemManager;
    dslib::Ref<odgdefs::ODGLevelInfo> m_levelInfo;
    std::vector<dslib::ResourceRef<dslib::ResourceData, 0> > m_finalOutfit;
    uint32_t m_correctAnswers = 0;
    uint32_t m_roundNumber = 0;
};

}  // namespace game
