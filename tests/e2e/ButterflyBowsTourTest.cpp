// The tour's butterfly-bows scene, played headless from a fresh data folder: the word match and the
// bonus round are heard (their music and the sounded-out chunks), every question of the round is
// logged with the level's question id, the activity ends as completed, the player arrives home, and
// the title lacks nothing the game asked for.
#include "BuildPaths.h"
#include "HostProcess.h"
#include "TourScript.h"
#include "UsageLog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace e2e {
namespace {

const std::string kLevelTable = std::string(BOWSHOP_SOURCE_DIR) + "/sample-title/tables/ButterflyBowConfigData.txt";
const std::string kScene = "butterfly bows";

// A field of a level row of the title's level table source: "row u16:<level> ...", fields from 0.
unsigned levelField(unsigned level, unsigned field)
{
    std::ifstream in(kLevelTable);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string word;
        std::vector<unsigned> values;
        if (!(words >> word) || word != "row") continue;
        while (words >> word) {
            const size_t colon = word.find(':');
            if (colon != std::string::npos) values.push_back(static_cast<unsigned>(std::stoul(word.substr(colon + 1))));
        }
        if (!values.empty() && values[0] == level && field < values.size()) return values[field];
    }
    return 0;
}

size_t indexOf(const std::vector<std::string>& clips, const std::string& name, size_t from = 0)
{
    for (size_t i = from; i < clips.size(); ++i) {
        if (clips[i] == name) return i;
    }
    return clips.size();
}

TEST(ButterflyBowsScene, TheWordMatchAndBonusRoundAreHeardLoggedAndLeadHome) {
    // The scene's block enters the minigame through the home room's door and ends at the title once
    // the player is home: the run stops where the next block begins.
    const int end = tourBlockEndFrame(kScene);
    ASSERT_GT(end, tourBlockFrame(kScene));
    const std::string dir = makeTempFolder();
    const HostResult run =
        runHost({"--input", tourFile(), "--frames", std::to_string(end), "--trace", "trace", "--data", "data"}, dir);
    ASSERT_EQ(run.status, 0) << run.err;

    // Heard: the minigame's music, the word match's chunks, the time challenge, the minigame's music
    // again for the outro, and then the home room's music.
    const std::vector<std::string> clips = clipsStarted(dir + "/trace");
    const size_t music = indexOf(clips, "MUS_BUTTERFLYBOW.ogg");
    ASSERT_LT(music, clips.size()) << "the minigame's music never started";
    const size_t question = indexOf(clips, "MG_BB_NARR_QUESTION3.ogg", music);
    ASSERT_LT(question, clips.size());
    // The question's three chunks follow it (a chunk clip is CI_ and a short lower-case name).
    int chunks = 0;
    for (size_t i = question + 1; i < clips.size() && i <= question + 3; ++i) {
        chunks += clips[i].rfind("CI_", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(chunks, 3);
    const size_t challenge = indexOf(clips, "MUS_TIMECHALLANGE_30.ogg", question);
    ASSERT_LT(challenge, clips.size()) << "the bonus round never started";
    const size_t outro = indexOf(clips, "MUS_BUTTERFLYBOW.ogg", challenge);
    ASSERT_LT(outro, clips.size()) << "the bonus round never ended";
    EXPECT_LT(indexOf(clips, "SFX_GENERIC_FINALE.ogg", outro), clips.size());
    EXPECT_LT(indexOf(clips, "PARTY_MUSIC_LOOP.ogg", outro), clips.size()) << "no home room after the minigame";

    // Logged: the activity's start, then every counted question of the level answered (right, or
    // shown after three wrong tries) with the question id of level 2 sub-level 1, where a fresh
    // grade-1 player starts, then the activity's exit as completed.
    const std::vector<UsageRecord> records = readUsageLog(dir + "/trace");
    size_t start = records.size();
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].kind() == "ActivityStart" && records[i].field("level") == "2.1") start = i;
    }
    ASSERT_LT(start, records.size());
    unsigned questions = 0, wrongInARow = 0, answers = 0;
    size_t exit = records.size();
    for (size_t i = start + 1; i < records.size() && exit == records.size(); ++i) {
        const std::string kind = records[i].kind();
        if (kind == "ActivityExit") {
            exit = i;
        } else if (kind == "CorrectAnswer" || kind == "WrongAnswer") {
            ++answers;
            EXPECT_EQ(records[i].field("questionId"), "26") << records[i].line;
            if (kind == "CorrectAnswer" || ++wrongInARow == 3) {
                ++questions;
                wrongInARow = 0;
            }
        }
    }
    ASSERT_LT(exit, records.size()) << "the activity never ended";
    EXPECT_EQ(records[exit].field("result"), "1");
    EXPECT_EQ(questions, levelField(2, 4));
    EXPECT_GE(answers, questions);

    // The title held everything the game asked for.
    EXPECT_EQ(readFile(dir + "/trace/missing.jsonl"), "");
}

}  // namespace
}  // namespace e2e
