// What the host does with the player's save folder around a run: a save that cannot be read or
// written halts the game with the halt's own status, the usage log still closed by its exit record;
// a temporary left by a save killed mid-commit is gone after the next start, the save untouched.
#include "HostProcess.h"
#include "MissingReport.h"
#include "UsageLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace e2e {
namespace {

// The host frames after which the start-up state has loaded (and on a first start formatted) the save.
const char* const kPastTheSaveLoad = "60";

// Runs the host once so that the player's save exists; gives its path.
std::string firstStart(const std::string& dir) {
    const HostResult run = runHost({"--frames", kPastTheSaveLoad, "--data", "data"}, dir);
    EXPECT_EQ(run.status, 0) << run.err;
    for (const auto& entry : fs::recursive_directory_iterator(dir + "/data")) {
        if (entry.path().filename() == "SAVE.DAT") return entry.path().string();
    }
    return std::string();
}

TEST(UsageLogAtHalt, ASaveThatCannotBeReadHaltsWithItsOwnStatusAfterTheExitRecord) {
    const std::string dir = makeTempFolder();
    const std::string save = firstStart(dir);
    ASSERT_FALSE(save.empty());
    // A folder where the save should be: the card error stops the game.
    fs::remove(save);
    fs::create_directory(save);

    const HostResult run =
        runHost({"--frames", kPastTheSaveLoad, "--data", "data", "--trace", "trace"}, dir);
    EXPECT_EQ(run.status, 3) << run.err;
    const std::vector<UsageRecord> log = readUsageLog(dir + "/trace");
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.front().kind(), "TitleStart") << log.front().line;
    EXPECT_EQ(log.back().kind(), "TitleExit") << log.back().line;
    EXPECT_EQ(log.back().field("exitType"), "3") << log.back().line;
    // The report says why, and the folder is left as it is.
    const std::vector<std::string> lines = reportLines(dir);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_NE(lineOf(lines, "save", "SAVE.DAT").find("\"reason\":\"damaged: a folder, not a file\""),
              std::string::npos);
    EXPECT_TRUE(fs::is_directory(save));
}

TEST(StartupAfterAKilledSave, TheTemporaryIsGoneAndTheSaveIsTheOldOne) {
    const std::string dir = makeTempFolder();
    const std::string save = firstStart(dir);
    ASSERT_FALSE(save.empty());
    const std::string before = readFile(save);
    // What a save killed between writing its new file and the rename leaves beside the old one.
    const fs::path folder = fs::path(save).parent_path();
    const std::string temporary = (folder / ".SAVE.DAT.atomic-k1Ll3d").string();
    std::ofstream(temporary) << "half of a new save";
    // Files of other names stay.
    std::ofstream((folder / "notes.atomic-k1Ll3d").string()) << "mine";

    const HostResult run = runHost({"--frames", "2", "--data", "data"}, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_TRUE(fs::exists(folder / "notes.atomic-k1Ll3d"));
    EXPECT_EQ(readFile(save), before);
}

}  // namespace
}  // namespace e2e
