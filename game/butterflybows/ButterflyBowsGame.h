// The phonics minigame: the hub of its intro, word-match and bonus round pages, and the level and word
// data those pages share.
#pragma once

#include <cstdint>
#include <vector>

#include "dslib/core/Ref.h"
#include "game/butterflybows/ButterflyBowsDefs.h"
#include "game/minigame/MinigameMenuHub.h"

namespace game {

class ButterflyBowsGame : public MinigameMenuHub {
public:
    static dslib::BaseMenuHubID const ID;

    enum PageId : unsigned {
        PAGE_INTRO = 0,
        PAGE_WORD_MATCH = 1,
        PAGE_BONUS_ROUND = 2,
    };

    ButterflyBowsGame();
    ~ButterflyBowsGame() override;

    dslib::BaseMenuHubID getClassId() const override { return ID; }
    bool isA(dslib::BaseMenuHubID id) const override { return id == ID || MinigameMenuHub::isA(id); }
    void loadMenu() override;

    // The level descriptor and the word group for the player's level and sub-level; a new list of
    // answered words.
    void loadNormalRoundData();
    // Every word of the word table.
    void loadBonusRoundData();
    void noteCorrectAnswer(dslib::Ref<bbgdefs::BBGWordInfo> const& word);
    bool hasReachedMaxLevel() const;

    // The pages read these directly.
    std::vector<dslib::Ref<bbgdefs::BBGWordInfo>> m_answeredWords;
    std::vector<dslib::Ref<bbgdefs::BBGWordInfo>> m_words;
    dslib::Ref<bbgdefs::BBGLevelDescr> m_levelDescr;
    uint32_t m_maxLevel = 0;
};

}  // namespace game
