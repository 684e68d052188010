// The phonics minigame's hub and tables: the level row and word group chosen for the player, the bonus
// round's word list, the answered words, damaged tables, and the word speaker's chain of clips.
#include "ButterflyBowsTestSupport.h"
#include "GameTestSupport.h"

#include <deque>

#include <boost/make_shared.hpp>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/file/FileMan.h"
#include "game/butterflybows/ButterflyBowsBonusMatch.h"
#include "game/butterflybows/ButterflyBowsGame.h"
#include "game/butterflybows/ButterflyBowsIntro.h"
#include "game/butterflybows/ButterflyBowsWordMatch.h"
#include "game/butterflybows/WordSpeaker.h"
#include "game/shell/GameImpl.h"
#include "game/shell/Globals.h"
#include "game/shell/Player.h"
#include "game/states/MinigameState.h"
#include "game/util/SoundUtil.h"
#include "text/TextTestSupport.h"
#include "support/MissingReports.h"

namespace gametest {
namespace {

using game::ButterflyBowsGame;
using game::bbgdefs::BBGWordInfo;
using game::bbgdefs::WordSpeaker;
using WordRef = dslib::Ref<BBGWordInfo>;

using bbtest::LevelRow;
using bbtest::WordRow;
using bbtest::levelTable;
using bbtest::wordTable;

const std::vector<LevelRow> kLevels = {{1, 2, 1, 4, 3, 0}, {2, 3, 4, 5, 4, 1}, {3, 2, 7, 6, 5, 7}};
const std::vector<WordRow> kWords = {
    {4, "Cat", "C", "a", "t"},      {5, "dog", "d", "o", "g"},       {6, "ship", "Sh", "i", "p"},
    {5, "Chips", "Ch ip s", "", ""}, {6, "fish", "f", "i", "sh"},     {8, "bed", "b ed", "", ""},
    {5, "log", "l", "o", "g"},
};

std::vector<std::string> wordsOf(const std::vector<WordRef>& list)
{
    std::vector<std::string> names;
    for (const WordRef& w : list) {
        names.push_back(w ? w->word : "(empty)");
    }
    return names;
}

WordRef makeWord(const char* word, const char* c1, const char* c2, const char* c3)
{
    game::ButterflyBowData row;
    row.word = word;
    row.soundChunk1 = c1;
    row.soundChunk2 = c2;
    row.soundChunk3 = c3;
    return WordRef(new BBGWordInfo(row));
}

class ButterflyBows : public GameLoopFixture {
protected:
    void SetUp() override
    {
        GameLoopFixture::SetUp();
        startLoop(new game::GameImpl());
        frames(25);
        the.m_pPlayer = &m_player;
    }

    void TearDown() override
    {
        the.m_pPlayer = nullptr;
        theDSLib.m_pFileMan->unregisterRamFile(game::bbgdefs::LEVEL_TABLE_PATH);
        theDSLib.m_pFileMan->unregisterRamFile(game::bbgdefs::WORD_TABLE_PATH);
        GameLoopFixture::TearDown();
    }

    void addFile(const std::string& path, std::vector<uint8_t> bytes)
    {
        m_files.push_back(std::move(bytes));
        ASSERT_TRUE(theDSLib.m_pFileMan->registerRamFile(path, m_files.back().data(),
                                                         static_cast<unsigned>(m_files.back().size())));
    }

    void setLevel(unsigned level, unsigned subLevel)
    {
        save::MinigameData& data = slot().minigames[game::MinigamesEnum::BUTTERFLY_BOWS];
        data.level = static_cast<uint8_t>(level);
        data.subLevel = static_cast<uint8_t>(subLevel);
    }

    // The tables are read once per test: the resource manager keeps what it has read by name.
    void useTables(std::vector<uint8_t> levels, std::vector<uint8_t> words)
    {
        addFile(game::bbgdefs::LEVEL_TABLE_PATH, std::move(levels));
        addFile(game::bbgdefs::WORD_TABLE_PATH, std::move(words));
    }

    ButterflyBowsGame& enter()
    {
        change(game::MinigameState::ID,
               boost::make_shared<game::MinigameStateParameters>(game::MinigamesEnum::BUTTERFLY_BOWS, 0));
        auto* state = dynamic_cast<game::MinigameState*>(m_game->getCurrentState());
        EXPECT_NE(state, nullptr);
        auto* hub = state != nullptr ? dynamic_cast<ButterflyBowsGame*>(state->getMinigame()) : nullptr;
        EXPECT_NE(hub, nullptr);
        return *hub;
    }

    // Switches the hub to a page and runs the update that builds it.
    static void goTo(ButterflyBowsGame& hub, unsigned page)
    {
        hub.changeToMenu(page);
        hub.update();
        ASSERT_NE(hub.getCurMenu(), nullptr);
        EXPECT_EQ(hub.getCurrentMenuId(), page);
    }

    // The resource manager and file system that serve the tables.
    text_test::FontScope m_resources;
    game::Player m_player;
    std::deque<std::vector<uint8_t>> m_files;
};

TEST_F(ButterflyBows, TheHubStartsOnTheIntroWithoutLevelDataAndBuildsEachPageItsData)
{
    useTables(levelTable(kLevels), wordTable(kWords));
    setLevel(2, 1);
    ButterflyBowsGame& hub = enter();
    EXPECT_TRUE(hub.isA(ButterflyBowsGame::ID));
    EXPECT_TRUE(hub.isA(game::MinigameMenuHub::ID));
    EXPECT_EQ(hub.getMenus().size(), 3u);
    hub.update();
    ASSERT_NE(hub.getCurMenu(), nullptr);
    EXPECT_NE(dynamic_cast<game::ButterflyBowsIntro*>(hub.getCurMenu()), nullptr);
    EXPECT_FALSE(hub.m_levelDescr);
    EXPECT_EQ(hub.m_maxLevel, 0u);
    EXPECT_TRUE(hub.m_words.empty());
    EXPECT_GE(hub.m_words.capacity(), 200u);
    EXPECT_FALSE(hub.hasReachedMaxLevel());

    goTo(hub, ButterflyBowsGame::PAGE_WORD_MATCH);
    EXPECT_NE(dynamic_cast<game::ButterflyBowsWordMatch*>(hub.getCurMenu()), nullptr);
    ASSERT_TRUE(hub.m_levelDescr);
    const game::bbgdefs::BBGLevelDescr& d = *hub.m_levelDescr;
    EXPECT_EQ(d.level, 2u);
    EXPECT_EQ(d.numSubLevels, 3u);
    EXPECT_EQ(d.numQuestions, 5u);
    EXPECT_EQ(d.numChoices, 4u);
    EXPECT_EQ(d.wordGroups.getStart(), 4u);
    EXPECT_EQ(d.wordGroups.getSize(), 3u);
    EXPECT_EQ(d.flag, 1u);
    EXPECT_EQ(hub.m_maxLevel, 3u);
    EXPECT_EQ(wordsOf(hub.m_words), std::vector<std::string>{"Cat"});

    // The bonus round takes every word and keeps the round's descriptor and answers.
    hub.noteCorrectAnswer(hub.m_words[0]);
    hub.noteCorrectAnswer(WordRef());
    goTo(hub, ButterflyBowsGame::PAGE_BONUS_ROUND);
    EXPECT_NE(dynamic_cast<game::ButterflyBowsBonusMatch*>(hub.getCurMenu()), nullptr);
    EXPECT_EQ(wordsOf(hub.m_words),
              (std::vector<std::string>{"Cat", "dog", "ship", "Chips", "fish", "bed", "log"}));
    EXPECT_EQ(wordsOf(hub.m_answeredWords), std::vector<std::string>{"Cat"});
    EXPECT_EQ(hub.m_levelDescr->level, 2u);

    // An unknown page id keeps the current page.
    EXPECT_FALSE(hub.changeToMenu(7));
    hub.update();
    EXPECT_EQ(hub.getCurrentMenuId(), unsigned(ButterflyBowsGame::PAGE_BONUS_ROUND));

    // Back on the word match, the answers start again.
    goTo(hub, ButterflyBowsGame::PAGE_WORD_MATCH);
    EXPECT_TRUE(hub.m_answeredWords.empty());
}

TEST_F(ButterflyBows, TheLevelRowAndWordGroupFollowThePlayerAndStayInTheTable)
{
    struct Case {
        unsigned level, subLevel;
        unsigned rowLevel;
        std::vector<std::string> words;
        bool reachedMax;
    };
    const Case cases[] = {
        {2, 1, 2, {"Cat"}, false},
        {2, 2, 2, {"dog", "Chips", "log"}, false},  // file order, other groups skipped
        {2, 3, 2, {"ship", "fish"}, false},
        {2, 7, 2, {"ship", "fish"}, false},  // above the level's sub-levels: its last group
        {5, 1, 3, {}, false},                // above the last level: the last row; group 7 has no words
        {5, 2, 3, {"bed"}, true},
        {3, 1, 3, {}, false},
        {3, 2, 3, {"bed"}, true},
        {0, 1, 1, {}, false},                // outside the save's range: the first row, not before it
    };
    useTables(levelTable(kLevels), wordTable(kWords));
    ButterflyBowsGame& hub = enter();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + "." + std::to_string(c.subLevel));
        setLevel(c.level, c.subLevel);
        hub.loadNormalRoundData();
        ASSERT_TRUE(hub.m_levelDescr);
        EXPECT_EQ(hub.m_levelDescr->level, c.rowLevel);
        EXPECT_EQ(hub.m_maxLevel, 3u);
        EXPECT_EQ(wordsOf(hub.m_words), c.words);
        EXPECT_EQ(hub.hasReachedMaxLevel(), c.reachedMax);
    }
}

TEST_F(ButterflyBows, DamagedTablesAreReadOnlyAsFarAsTheirBytesGo)
{
    ButterflyBowsGame& hub = enter();
    setLevel(3, 2);

    // A level table whose count promises more rows than it holds, and whose last level number is
    // beyond its rows: the rows present are used, the last of them for the player.
    std::vector<uint8_t> levels = levelTable({{1, 2, 1, 4, 3, 0}, {9, 2, 8, 4, 3, 0}});
    levels[0] = 5;
    // A word table cut inside its second row, and a word that fills its field with no NUL.
    std::vector<uint8_t> words = wordTable({{9, "", "x", "", ""}, {9, "late", "l", "a", "te"}});
    for (size_t i = 6; i < 6 + 25; ++i) {
        words[i] = 'w';
    }
    words.resize(4 + 76 + 40);
    useTables(levels, words);
    test_support::MissingReports reports;
    hub.loadNormalRoundData();
    ASSERT_TRUE(hub.m_levelDescr);
    EXPECT_EQ(hub.m_levelDescr->level, 9u);
    EXPECT_EQ(hub.m_maxLevel, 9u);
    EXPECT_EQ(wordsOf(hub.m_words), std::vector<std::string>{std::string(25, 'w')});
    // Both go to the missing-data report as damaged, though the game plays on with what they hold.
    EXPECT_EQ(reports.summary(),
              (std::vector<std::string>{"table /csv/ButterflyBowConfigData.dat: damaged: holds 2 of its 5 rows of 16 bytes",
                                        "table /csv/ButterflyBowData.dat: damaged: holds 1 of its 2 rows of 76 bytes"}));
}

TEST_F(ButterflyBows, WordsThatNamePathsAreRefused)
{
    // A word or chunk names a picture and clips: one that could reach outside the title's folders is
    // dropped from the round and from the bonus round's list.
    useTables(levelTable(kLevels), wordTable({{4, "../../save", "s", "a", "ve"},
                                              {4, "cat", "c", "a", "t"},
                                              {4, "dog", "d", "..\\o", "g"},
                                              {4, "hen", "h", "e/", "n"}}));
    setLevel(2, 1);
    ButterflyBowsGame& hub = enter();
    hub.loadNormalRoundData();
    EXPECT_EQ(wordsOf(hub.m_words), std::vector<std::string>{"cat"});
    hub.loadBonusRoundData();
    EXPECT_EQ(wordsOf(hub.m_words), std::vector<std::string>{"cat"});
}

TEST_F(ButterflyBows, ALevelTableWithoutRowsLeavesNoDescriptorAndNoWords)
{
    useTables(levelTable({}), wordTable(kWords));
    setLevel(1, 1);
    ButterflyBowsGame& hub = enter();
    hub.m_words.push_back(makeWord("old", "o", "l", "d"));
    hub.loadNormalRoundData();
    EXPECT_FALSE(hub.m_levelDescr);
    EXPECT_EQ(hub.m_maxLevel, 0u);
    EXPECT_TRUE(hub.m_words.empty());
    EXPECT_FALSE(hub.hasReachedMaxLevel());
}

// A level row holding a value the round cannot use as it stands: the round takes what it always
// took (a clamped row, no words), and the report names the table, the first such row and its field.
struct LevelRowCase {
    const char* name;
    std::vector<LevelRow> levels;
    unsigned level, subLevel;  // the player's
    unsigned rowLevel;         // of the row the round took
    size_t words;              // the round's
    const char* reason;        // empty: not reported
};

void PrintTo(const LevelRowCase& c, std::ostream* os) { *os << c.name; }

class ButterflyBowsLevelRows : public ButterflyBows, public ::testing::WithParamInterface<LevelRowCase> {};

TEST_P(ButterflyBowsLevelRows, AreNamedAndTheRoundTakesWhatItTook)
{
    const LevelRowCase& c = GetParam();
    std::vector<WordRow> words;
    for (unsigned group = 1; group <= 3; ++group) {
        for (const char* word : {"cat", "dog", "hen"}) words.push_back({group, word, "a", "b", "c"});
    }
    useTables(levelTable(c.levels), wordTable(words));
    setLevel(c.level, c.subLevel);
    ButterflyBowsGame& hub = enter();
    test_support::MissingReports reports;
    hub.loadNormalRoundData();
    ASSERT_TRUE(hub.m_levelDescr);
    EXPECT_EQ(hub.m_levelDescr->level, c.rowLevel);
    EXPECT_EQ(hub.m_words.size(), c.words);
    EXPECT_EQ(reports.summary(),
              *c.reason == '\0' ? std::vector<std::string>()
                                : std::vector<std::string>{std::string("table /csv/ButterflyBowConfigData.dat: damaged: ") +
                                                           c.reason});
}

const LevelRowCase kLevelRowCases[] = {
    {"whole", {{1, 2, 1, 3, 3, 0}, {2, 1, 3, 2, 2, 0}}, 1, 1, 1, 3, ""},
    {"last_level_past_the_rows", {{1, 2, 1, 3, 3, 0}, {5, 1, 3, 2, 2, 0}}, 4, 1, 5, 3,
     "row 1's level 5 names none of the 2 rows"},
    {"last_level_0", {{1, 2, 1, 3, 3, 0}, {0, 1, 3, 2, 2, 0}}, 2, 1, 1, 3, "row 1's level 0 names none of the 2 rows"},
    {"no_questions", {{1, 2, 1, 0, 3, 0}, {2, 1, 3, 2, 2, 0}}, 1, 1, 1, 3, "row 0's question count is 0"},
    {"more_bows_than_slots", {{1, 2, 1, 3, 4, 0}, {2, 1, 3, 2, 2, 0}}, 1, 1, 1, 3, "row 0's bow count 4 is outside 1 to 3"},
    {"no_bows", {{1, 2, 1, 3, 0, 0}, {2, 1, 3, 2, 2, 0}}, 1, 1, 1, 3, "row 0's bow count 0 is outside 1 to 3"},
    // Named though the player is not on that level yet.
    {"a_sub_level_without_words", {{1, 2, 1, 3, 3, 0}, {2, 3, 3, 2, 2, 0}}, 1, 1, 1, 3,
     "row 1's sub-level 2 asks word group 4, which has no word in /csv/ButterflyBowData.dat"},
    {"first_word_group_0", {{1, 2, 0, 3, 3, 0}, {2, 1, 3, 2, 2, 0}}, 1, 2, 1, 3,
     "row 0's sub-level 1 asks word group 0, which has no word in /csv/ButterflyBowData.dat"},
    // Without sub-levels the round asks the group before the first.
    {"no_sub_levels", {{1, 0, 1, 3, 3, 0}, {2, 1, 3, 2, 2, 0}}, 1, 1, 1, 0,
     "row 0's sub-level 0 asks word group 0, which has no word in /csv/ButterflyBowData.dat"},
    {"no_sub_levels_after_a_group", {{1, 0, 2, 3, 3, 0}, {2, 1, 3, 2, 2, 0}}, 1, 1, 1, 3, ""},
    {"thousands_of_sub_levels", {{1, 60000, 1, 3, 3, 0}}, 1, 3, 1, 3,
     "row 0's sub-level 4 asks word group 4, which has no word in /csv/ButterflyBowData.dat"},
    {"two_faulty_rows", {{1, 2, 1, 3, 9, 0}, {7, 1, 3, 2, 2, 0}}, 1, 1, 1, 3, "row 0's bow count 9 is outside 1 to 3"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ButterflyBowsLevelRows, ::testing::ValuesIn(kLevelRowCases),
                         [](const ::testing::TestParamInfo<LevelRowCase>& info) { return info.param.name; });

TEST(ButterflyBowsWords, SoundChunksAreNormalisedAsTheirClipsAreNamed)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Sh", "sh"}, {"b ed", "b_ed"}, {"Ch ip s", "ch_ip s"}, {"", ""}, {"AZ[@z9", "az[@z9"},
    };
    for (const auto& c : cases) {
        std::string out = "old";
        BBGWordInfo::parseSoundChunk(c.first, out);
        EXPECT_EQ(out, c.second) << c.first;
    }
    std::string kept = "kept";
    BBGWordInfo::parseSoundChunk(nullptr, kept);
    EXPECT_EQ(kept, "kept");

    game::ButterflyBowData row;
    row.wordGroup = 3;
    row.word = "Ship";
    row.soundChunk1 = "Sh";
    row.soundChunk2 = "i p";
    const BBGWordInfo info(row);
    EXPECT_EQ(info.word, "Ship");
    EXPECT_EQ(info.soundChunk1, "sh");
    EXPECT_EQ(info.soundChunk2, "i_p");
    EXPECT_EQ(info.soundChunk3, "");
    EXPECT_EQ(info.wordGroup, 3u);
}

class ButterflyBowsSpeaker : public GameLoopFixture {
protected:
    void SetUp() override
    {
        GameLoopFixture::SetUp();
        startLoop(new game::GameImpl());
        frames(25);
    }

    // Ticks and updates the speaker until it falls silent; the number of ticks it took.
    unsigned speakOut(WordSpeaker& speaker)
    {
        unsigned ticks = 0;
        while (speaker.isSpeaking() && ticks < 600) {
            tick();
            speaker.update();
            ++ticks;
        }
        return ticks;
    }
};

TEST_F(ButterflyBowsSpeaker, ChunksPlayOneAfterAnotherAndTheWordAlone)
{
    for (const char* name : {"CI_sh.ogg", "CI_i.ogg", "CI_.ogg", "CI_Ship.ogg"}) {
        clip(name, 100);
    }
    WordSpeaker speaker;
    EXPECT_FALSE(speaker.isSpeaking());
    const WordRef ship = makeWord("Ship", "Sh", "i", "");
    speaker.stateWord(ship, game::bbgdefs::SOUND_VERSION_CHUNKS);
    EXPECT_EQ(speaker.getFiles(), (std::vector<std::string>{"CI_sh.ogg", "CI_i.ogg", "CI_.ogg"}));
    EXPECT_TRUE(speaker.isSpeaking());
    EXPECT_EQ(speaker.getNextFile(), 1u);
    EXPECT_EQ(ship.useCount(), 2);
    EXPECT_EQ(startedClips(), std::vector<std::string>{"CI_sh.ogg"});
    EXPECT_GT(speakOut(speaker), 12u);
    EXPECT_FALSE(speaker.isSpeaking());
    EXPECT_EQ(speaker.getHandle(), -1);
    EXPECT_EQ(speaker.getNextFile(), 0u);
    EXPECT_EQ(startedClips(), (std::vector<std::string>{"CI_sh.ogg", "CI_i.ogg", "CI_.ogg"}));

    for (game::bbgdefs::SoundVersionId version : {game::bbgdefs::SOUND_VERSION_WORD,
                                                  game::bbgdefs::SOUND_VERSION_WORD_AGAIN}) {
        speaker.stateWord(ship, version);
        EXPECT_EQ(speaker.getFiles(), std::vector<std::string>{"CI_Ship.ogg"});
        speakOut(speaker);
    }
    EXPECT_EQ(startedClips().size(), 5u);
    EXPECT_EQ(startedClips().back(), "CI_Ship.ogg");

    // An empty word and an unknown version change nothing.
    speaker.stateWord(WordRef(), game::bbgdefs::SOUND_VERSION_WORD);
    speaker.stateWord(ship, static_cast<game::bbgdefs::SoundVersionId>(3));
    EXPECT_FALSE(speaker.isSpeaking());
    EXPECT_EQ(startedClips().size(), 5u);
}

TEST_F(ButterflyBowsSpeaker, ANewWordCutsOffTheOldAndAnUnplayableClipEndsTheWord)
{
    for (const char* name : {"CI_d.ogg", "CI_o.ogg", "CI_g.ogg", "CI_cat.ogg"}) {
        clip(name, 500);
    }
    WordSpeaker speaker;
    speaker.stateWord(makeWord("dog", "d", "o", "g"), game::bbgdefs::SOUND_VERSION_CHUNKS);
    const int32_t first = speaker.getHandle();
    tick();
    speaker.update();
    ASSERT_TRUE(speaker.isCurHandlePlaying());
    speaker.stateWord(makeWord("cat", "c", "a", "t"), game::bbgdefs::SOUND_VERSION_WORD);
    EXPECT_FALSE(game::SoundUtil::isSFXPlaying(static_cast<unsigned>(first)));
    EXPECT_EQ(speaker.getWord()->word, "cat");
    speakOut(speaker);
    EXPECT_EQ(startedClips(), (std::vector<std::string>{"CI_d.ogg", "CI_cat.ogg"}));

    // "CI_m.ogg" does not exist: the speaker falls silent without starting the other chunks.
    speaker.stateWord(makeWord("mop", "m", "o", "p"), game::bbgdefs::SOUND_VERSION_CHUNKS);
    EXPECT_EQ(speaker.getHandle(), -1);
    EXPECT_FALSE(speaker.isSpeaking());
    speaker.update();
    EXPECT_EQ(startedClips(), (std::vector<std::string>{"CI_d.ogg", "CI_cat.ogg", "CI_m.ogg"}));
}

}  // namespace
}  // namespace gametest
