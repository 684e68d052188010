#include "game/butterflybows/ButterflyBowsGame.h"

#include <algorithm>

#include "game/butterflybows/ButterflyBowsBonusMatch.h"
#include "game/butterflybows/ButterflyBowsIntro.h"
#include "game/butterflybows/ButterflyBowsWordMatch.h"
#include "game/shell/Globals.h"
#include "game/shell/Player.h"

namespace game {

dslib::BaseMenuHubID const ButterflyBowsGame::ID = dslib::BaseMenuHub::getTypeIDByName("ButterflyBowsGame");

namespace {

constexpr size_t kWordRoom = 200;

unsigned playerLevel()
{
    const Player* player = the.m_pPlayer;
    return player != nullptr ? player->getMinigameLevel(MinigamesEnum::BUTTERFLY_BOWS) : 0;
}

unsigned playerSubLevel()
{
    const Player* player = the.m_pPlayer;
    return player != nullptr ? player->getMinigameSubLevel(MinigamesEnum::BUTTERFLY_BOWS) : 0;
}

}  // namespace

ButterflyBowsGame::ButterflyBowsGame()
{
    m_words.reserve(kWordRoom);
    for (unsigned id : {PAGE_INTRO, PAGE_WORD_MATCH, PAGE_BONUS_ROUND}) {
        addMenu(new dslib::MenuMetaInfo(id, ""));
    }
    changeToMenu(PAGE_INTRO);
}

ButterflyBowsGame::~ButterflyBowsGame() = default;

void ButterflyBowsGame::loadMenu()
{
    switch (getPendingMenuId()) {
    case PAGE_INTRO:
        forceMenu(new ButterflyBowsIntro(this, PAGE_INTRO));
        break;
    case PAGE_WORD_MATCH:
        loadNormalRoundData();
        forceMenu(new ButterflyBowsWordMatch(this, PAGE_WORD_MATCH));
        break;
    case PAGE_BONUS_ROUND:
        loadBonusRoundData();
        forceMenu(new ButterflyBowsBonusMatch(this, PAGE_BONUS_ROUND));
        break;
    default:
        break;
    }
}

void ButterflyBowsGame::loadNormalRoundData()
{
    m_words.clear();
    m_answeredWords.clear();
    const std::vector<ButterflyBowConfigData> levels = bbgdefs::readLevelTable(bbgdefs::LEVEL_TABLE_PATH);
    if (levels.empty()) {
        // Without levels there is no descriptor and no word group to ask.
        m_levelDescr = dslib::Ref<bbgdefs::BBGLevelDescr>();
        m_maxLevel = 0;
        return;
    }
    const unsigned last = levels.back().level;
    // Rows are addressed by position; a level of 0 (outside the save's range) takes the first row
    // rather than reading before the table, and a table with fewer rows than its last level number
    // says stays on its last row.
    const size_t index = std::min<size_t>({std::max(1u, std::min(playerLevel(), last)), levels.size()}) - 1;
    m_levelDescr = dslib::Ref<bbgdefs::BBGLevelDescr>(new bbgdefs::BBGLevelDescr(&levels[index]));
    m_maxLevel = last;

    const unsigned group = levels[index].firstWordGroup - 1 + std::min(playerSubLevel(), m_levelDescr->numSubLevels);
    for (const ButterflyBowData& row : bbgdefs::readWordTable(bbgdefs::WORD_TABLE_PATH)) {
        if (row.wordGroup == group && bbgdefs::hasPlainNames(row)) {
            m_words.push_back(dslib::Ref<bbgdefs::BBGWordInfo>(new bbgdefs::BBGWordInfo(row)));
        }
    }
    m_answeredWords.reserve(m_levelDescr->numQuestions);
}

void ButterflyBowsGame::loadBonusRoundData()
{
    m_words.clear();
    for (const ButterflyBowData& row : bbgdefs::readWordTable(bbgdefs::WORD_TABLE_PATH)) {
        if (!bbgdefs::hasPlainNames(row)) {
            continue;
        }
        m_words.push_back(dslib::Ref<bbgdefs::BBGWordInfo>(new bbgdefs::BBGWordInfo(row)));
    }
}

void ButterflyBowsGame::noteCorrectAnswer(dslib::Ref<bbgdefs::BBGWordInfo> const& word)
{
    if (word) {
        m_answeredWords.push_back(word);
    }
}

bool ButterflyBowsGame::hasReachedMaxLevel() const
{
    // Before the level table is read there is no descriptor to compare with.
    if (!m_levelDescr) {
        return false;
    }
    return playerLevel() >= m_maxLevel && playerSubLevel() >= m_levelDescr->numSubLevels;
}

}  // namespace game
