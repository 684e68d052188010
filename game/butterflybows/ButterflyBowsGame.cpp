#include "game/butterflybows/ButterflyBowsGame.h"

#include <algorithm>
#include <string>

#include "dslib/resource/BinaryTable.h"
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

// Whether a sub-level of the row asks a word group that holds no word of the sorted groups, and the
// first such sub-level. A row of no sub-levels asks, at sub-level 0, the group before its first.
bool findSubLevelWithoutWords(ButterflyBowConfigData const& row, std::vector<unsigned> const& groups,
                              unsigned& subLevel)
{
    const unsigned firstSubLevel = std::min(1u, static_cast<unsigned>(row.numSubLevels));
    const unsigned low = bbgdefs::roundWordGroup(row, firstSubLevel);
    const unsigned high = bbgdefs::roundWordGroup(row, row.numSubLevels);
    auto at = std::lower_bound(groups.begin(), groups.end(), low);
    // Counted, not walked: a row may claim thousands of sub-levels.
    if (static_cast<size_t>(std::upper_bound(at, groups.end(), high) - at) == size_t(high - low) + 1) {
        return false;
    }
    unsigned group = low;
    while (at != groups.end() && *at == group) {
        ++at;
        ++group;
    }
    subLevel = firstSubLevel + (group - low);
    return true;
}

// Names in the missing-data report the first level row holding a value the rounds cannot use as it
// stands: a last level number outside the rows (the round clamps it into them), no questions (the
// round ends at once), more bows than the word match's slots or none (clamped), or a sub-level
// whose word group has no word (the round ends at once).
void reportUnusableLevelRow(std::vector<ButterflyBowConfigData> const& levels,
                            std::vector<ButterflyBowData> const& words)
{
    std::vector<unsigned> groups;
    for (const ButterflyBowData& word : words) {
        groups.push_back(word.wordGroup);
    }
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    const unsigned most = ButterflyBowsWordMatch::MAX_CHOICES;
    for (size_t i = 0; i < levels.size(); ++i) {
        ButterflyBowConfigData const& row = levels[i];
        std::string fault;
        if (i + 1 == levels.size() && (row.level == 0 || row.level > levels.size())) {
            fault = dslib::namesNoneOf("level", row.level, static_cast<uint32_t>(levels.size()), "rows");
        } else if (row.numQuestions == 0) {
            fault = "question count is 0";
        } else if (row.numChoices == 0 || row.numChoices > most) {
            fault = dslib::isOutside("bow count", row.numChoices, 1, most);
        } else if (unsigned subLevel = 0; findSubLevelWithoutWords(row, groups, subLevel)) {
            fault = "sub-level " + std::to_string(subLevel) + " asks word group " +
                    std::to_string(bbgdefs::roundWordGroup(row, subLevel)) + ", which has no word in " +
                    bbgdefs::WORD_TABLE_PATH;
        }
        if (!fault.empty()) {
            dslib::reportBinaryTableRow(bbgdefs::LEVEL_TABLE_PATH, static_cast<uint32_t>(i), fault);
            return;
        }
    }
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

    const unsigned group = bbgdefs::roundWordGroup(levels[index], playerSubLevel());
    const std::vector<ButterflyBowData> words = bbgdefs::readWordTable(bbgdefs::WORD_TABLE_PATH);
    for (const ButterflyBowData& row : words) {
        if (row.wordGroup == group && bbgdefs::hasPlainNames(row)) {
            m_words.push_back(dslib::Ref<bbgdefs::BBGWordInfo>(new bbgdefs::BBGWordInfo(row)));
        }
    }
    m_answeredWords.reserve(m_levelDescr->numQuestions);
    reportUnusableLevelRow(levels, words);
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
