// The host's hold on the folders it writes: one run at a time on a data folder, only its own
// temporaries removed at start, a trace that stops being written said and not passed for a whole one,
// and a halt that still ends with the closing line.
#include "BuildPaths.h"
#include "HostProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace fs = std::filesystem;

namespace e2e {
namespace {

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// A copy of the sample title without its meta file: one item of the title missing from the start.
std::string titleMissingOneItem(const std::string& dir) {
    const std::string title = dir + "/title";
    fs::copy(BOWSHOP_TITLE_DIR, title, fs::copy_options::recursive);
    fs::remove(title + "/meta.inf");
    return title;
}

// Two hosts on one data folder would both save, the last writer's save replacing the other's.
TEST(StartupOnABusyDataFolder, ASecondHostIsBadUseAndAKilledRunBlocksNothing) {
    if (std::string(BOWSHOP_EMULATOR)[0] != '\0') GTEST_SKIP() << "starts the host itself";
    const std::string dir = makeTempFolder();
    const std::string save = dir + "/data/1/1/SAVE.DAT";
    const pid_t first = spawn(BOWSHOP_HOST, {"--frames", "1000000", "--data", "data"}, dir, dir + "/first.out",
                              dir + "/first.err", {});
    ASSERT_GT(first, 0);
    // Playing once its save is formatted.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!fs::exists(save) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const bool started = fs::exists(save);
    HostResult second;
    if (started) second = runHost({"--frames", "100", "--data", "data/"}, dir);
    kill(first, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    ASSERT_TRUE(started) << readFile(dir + "/first.err");
    EXPECT_EQ(second.status, 2) << second.err;
    EXPECT_NE(second.err.find("the data folder data/ is in use by another run"), std::string::npos) << second.err;
    EXPECT_EQ(second.out.find("NitroMain"), std::string::npos) << "the module started:\n" << second.out;

    const HostResult after = runHost({"--frames", "2", "--data", "data"}, dir);
    EXPECT_EQ(after.status, 0) << after.err;
}

// What stands where the lock file goes and is no file is bad use, named at once; a pipe there once
// held the host before its first frame, saying nothing, until it was killed.
TEST(StartupOnALockThatIsNoFile, IsBadUseNamedAtOnce) {
    struct Case {
        const char* what;
        std::function<int(const std::string& path)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"a folder", [](const std::string& path) { return mkdir(path.c_str(), 0755); }, "Is a directory"},
        {"a socket", [](const std::string& path) { return mknod(path.c_str(), S_IFSOCK | 0644, 0); },
         "No such device or address"},
        {"a pipe", [](const std::string& path) { return mkfifo(path.c_str(), 0644); }, "not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = makeTempFolder();
        fs::create_directories(dir + "/data");
        ASSERT_EQ(c.make(dir + "/data/.bowshop-host.lock"), 0) << std::strerror(errno);
        const HostResult run = runHost({"--frames", "2", "--data", "data"}, dir, {}, 60);
        EXPECT_FALSE(run.timedOut) << "the host hung on its lock";
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(std::string("cannot lock the data folder data/: data/.bowshop-host.lock: ") + c.reason),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.out.find("NitroMain"), std::string::npos) << "the module started:\n" << run.out;
    }
}

// Files shaped like the host's temporaries are the user's unless they are the temporaries of the
// player's own files, in the folder those are written in.
TEST(StartupLeftovers, OnlyTheTemporariesOfThePlayersFilesInTheirFoldersGo) {
    const std::string dir = makeTempFolder();
    const std::string data = dir + "/data/";
    fs::create_directories(data + "1/1");
    fs::create_directories(data + "Documents/project");
    fs::create_directories(data + "2/1");
    const char* const users[] = {
        ".photo.jpg.atomic-2024ab", "Documents/project/.report.txt.atomic-draft1", "1/1/.photo.jpg.atomic-2024ab",
        // The save's name outside the save folder, another player's save, a number that is no copy's.
        ".SAVE.DAT.atomic-abc123", "1/.SAVE.DAT.atomic-abc123", "2/1/.SAVE.DAT.atomic-abc123",
        "1/1/.SAVE.DAT.damaged.01.atomic-abc123", "1/1/.milestones.json.atomic-abc123", "2/.badges.json.atomic-abc123"};
    const char* const leftovers[] = {"1/1/.SAVE.DAT.atomic-k1Ll3d", "1/1/.SAVE.DAT.damaged.atomic-k1Ll3d",
                                     "1/1/.SAVE.DAT.damaged.12.atomic-k1Ll3d", "1/.milestones.json.atomic-k1Ll3d",
                                     "1/.badges.json.atomic-k1Ll3d"};
    for (const char* file : users) std::ofstream(data + file) << "mine";
    for (const char* file : leftovers) std::ofstream(data + file) << "half of a file";

    const HostResult run = runHost({"--frames", "2", "--data", "data"}, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* file : users) EXPECT_EQ(readFile(data + file), "mine") << file;
    for (const char* file : leftovers) EXPECT_FALSE(fs::exists(data + file)) << file;
}

// A trace file that stops being written (here a folder stands where it goes) is said once, and the
// run is no success; the closing line does not point at a report that is not there.
TEST(UsageLogAndTraceUnwritten, EachFileIsSaidOnceAndTheRunFails) {
    const std::string dir = makeTempFolder();
    const std::string title = titleMissingOneItem(dir);
    fs::create_directories(dir + "/trace/sound.jsonl");
    fs::create_directories(dir + "/trace/missing.jsonl");

    const HostResult run = runHost({"--title", title, "--frames", "120", "--data", "data", "--trace", "trace"}, dir);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(occurrences(run.err, "cannot write the trace file trace/sound.jsonl: Is a directory"), 1u) << run.err;
    EXPECT_EQ(occurrences(run.err, "cannot write the trace file trace/missing.jsonl: Is a directory"), 1u) << run.err;
    EXPECT_NE(run.err.find("1 title data item missing or damaged (the list could not be written to "
                           "trace/missing.jsonl)"),
              std::string::npos)
        << run.err;
    EXPECT_NE(readFile(dir + "/trace/usage.jsonl").find("TitleStart"), std::string::npos);
}

// A halt ends the process at once; the console still says what was missing and where the list is,
// after the usage log got its exit record.
TEST(MissingDataAtHalt, TheClosingLineSaysWhereTheReportIs) {
    const std::string dir = makeTempFolder();
    const std::string title = titleMissingOneItem(dir);
    // A folder where the save should be: the card error stops the game.
    fs::create_directories(dir + "/data/1/1/SAVE.DAT");

    const HostResult run = runHost({"--title", title, "--frames", "120", "--data", "data", "--trace", "trace"}, dir);
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_NE(run.err.find("bowshop-host: 1 title data item missing or damaged and the player's save damaged "
                           "or not usable, see trace/missing.jsonl"),
              std::string::npos)
        << run.err;
    const std::string log = readFile(dir + "/trace/usage.jsonl");
    EXPECT_NE(log.find("\"record\":\"TitleExit\",\"exitType\":3}\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace e2e
