// What the host does with the player's save folder around a run: a save that cannot be read or
// written halts the game with the halt's own status, the usage log still closed by its exit record;
// a temporary left by a save killed mid-commit is gone after the next start, the save untouched, where
// the save is written through a link too.
#include "HostProcess.h"
#include "MissingReport.h"
#include "UsageLog.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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

// A save through a link is written beside the file the link leads to, and a killed one leaves its
// temporary there: the next start removes that file's own abandoned temporaries, and nothing else of
// that folder, which is the user's.
TEST(StartupAfterAKilledLinkedSave, OnlyTheAbandonedTemporariesOfTheLinkedFileGo) {
    const std::string dir = makeTempFolder();
    const std::string save = firstStart(dir);
    ASSERT_FALSE(save.empty());
    const std::string synced = dir + "/synced/";
    fs::create_directory(synced);
    fs::rename(save, synced + "game.sav");
    fs::create_symlink(synced + "game.sav", save);
    const std::string before = readFile(synced + "game.sav");
    const std::string abandoned = synced + ".game.sav.atomic-ABC123";
    std::ofstream(abandoned) << "half of a new save";
    // Another file's temporary, and one of the save's own name, which is not written here.
    const char* const others[] = {".notes.txt.atomic-ABC123", ".SAVE.DAT.atomic-ABC123"};
    for (const char* name : others) std::ofstream(synced + name) << "mine";
    // A save being written by a live writer, which holds its temporary.
    const std::string live = synced + ".game.sav.atomic-L1ve00";
    std::ofstream(live) << "being written";
    const int held = open(live.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);

    const HostResult run = runHost({"--frames", "2", "--data", "data"}, dir);
    close(held);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::exists(abandoned));
    for (const char* name : others) EXPECT_EQ(readFile(synced + name), "mine") << name;
    EXPECT_EQ(readFile(live), "being written");
    EXPECT_EQ(readFile(synced + "game.sav"), before);
    EXPECT_TRUE(fs::is_symlink(save));
}

}  // namespace
}  // namespace e2e
