// A game and a build of its title never meet: the host holds its title's folder for the whole run,
// shared with other games, and titlekit holds it alone while it builds. Each waits for the other,
// says so once, and Ctrl-C while it waits changes nothing.
#include "BuildPaths.h"
#include "HostProcess.h"
#include "MissingReport.h"
#include "WaitingProgram.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

namespace fs = std::filesystem;

namespace e2e {
namespace {

// A title's source of one table: a build of it is quick, and what it makes is plain to see.
void writeSmallSource(const std::string& dir) {
    fs::create_directories(dir + "/src/tables");
    std::ofstream(dir + "/src/tables/T.txt") << "rowsize 8\nrow u32:3 text4:bow\nrow u32:4 text4:gem\n";
}

std::string copyTitle(const std::string& dir) {
    fs::copy(BOWSHOP_TITLE_DIR, dir + "/title", fs::copy_options::recursive);
    return dir + "/title";
}

pid_t startHost(const std::string& dir, const std::vector<std::string>& args) {
    return spawn(BOWSHOP_HOST, args, dir, dir + "/host.out", dir + "/host.err", {});
}

pid_t startBuild(const std::string& dir) {
    return spawn(BOWSHOP_TITLEKIT, {"title", "src", "title"}, dir, dir + "/build.out", dir + "/build.err", {});
}

// Every path under dir with its size (0 for a folder), but the programs' own output files.
std::map<std::string, uintmax_t> contents(const std::string& dir) {
    std::map<std::string, uintmax_t> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = entry.path().lexically_relative(dir).string();
        if (name == "host.out" || name == "host.err" || name == "build.out" || name == "build.err") continue;
        found[name] = entry.is_regular_file() ? entry.file_size() : 0;
    }
    return found;
}

TEST(TitleInUse, ABuildWaitsForTheGameThatPlaysItsFolderAndBuildsOnceItEnds) {
    if (std::string(BOWSHOP_EMULATOR)[0] != '\0') GTEST_SKIP() << "starts the host itself";
    const std::string dir = makeTempFolder();
    const std::string title = copyTitle(dir);
    writeSmallSource(dir);
    Child game(startHost(dir, {"--title", "title", "--frames", "1000000", "--data", "data"}));
    ASSERT_GT(game.pid(), 0);
    // The host holds its title before it makes its data folder and the lock file in it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!fs::exists(dir + "/data/.bowshop-host.lock") && game.running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(fs::exists(dir + "/data/.bowshop-host.lock")) << readFile(dir + "/host.err");

    Child build(startBuild(dir));
    const std::string waiting =
        "titlekit title: waiting for the game playing title to end (bowshop-host, pid " + std::to_string(game.pid()) + ")\n";
    ASSERT_TRUE(build.says(dir + "/build.err", waiting)) << readFile(dir + "/build.err");
    EXPECT_TRUE(game.running()) << readFile(dir + "/host.err");
    EXPECT_FALSE(fs::exists(title + "/csv/t.dat"));
    EXPECT_TRUE(fs::exists(title + "/game.rdt"));

    kill(game.pid(), SIGKILL);
    game.end();
    const int status = build.end();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << ": " << readFile(dir + "/build.err");
    EXPECT_EQ(readFile(dir + "/build.err"), waiting);
    EXPECT_TRUE(fs::exists(title + "/csv/t.dat"));
    EXPECT_FALSE(fs::exists(title + "/game.rdt")) << "the sample's files are not the small title's";
}

// The title the game plays is the one the build leaves: one missing its meta file stands for the
// title before the build, made whole while the game waits.
TEST(TitleInUse, AGameStartedWhileABuildRunsWaitsForItAndPlaysTheNewTitle) {
    if (std::string(BOWSHOP_EMULATOR)[0] != '\0') GTEST_SKIP() << "starts the host itself";
    const std::string dir = makeTempFolder();
    const std::string title = copyTitle(dir);
    fs::remove(title + "/meta.inf");
    HeldLock build(title, LOCK_EX);
    ASSERT_TRUE(build.held());
    Child game(startHost(dir, {"--title", "title", "--frames", "30", "--data", "data", "--trace", "trace"}));
    ASSERT_GT(game.pid(), 0);
    const std::string waiting = "bowshop-host: waiting for the build of title/ to end (test_e2e, pid " +
                                std::to_string(getpid()) + ")\n";
    ASSERT_TRUE(game.says(dir + "/host.err", waiting)) << readFile(dir + "/host.err");
    EXPECT_FALSE(fs::exists(dir + "/data"));
    EXPECT_FALSE(fs::exists(dir + "/trace"));

    fs::copy_file(std::string(BOWSHOP_TITLE_DIR) + "meta.inf", title + "/meta.inf");
    build.release();
    const int status = game.end();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << ": " << readFile(dir + "/host.err");
    // The game's own lines follow; the host's are the wait, said once, and no count of missing items.
    const std::string err = readFile(dir + "/host.err");
    EXPECT_EQ(err.find(waiting), 0u) << err;
    EXPECT_EQ(err.find("bowshop-host:", waiting.size()), std::string::npos) << err;
    EXPECT_TRUE(fs::is_directory(dir + "/data/1/1"));
    EXPECT_TRUE(reportLines(dir).empty());
}

// Stopped while it waits, a game or a build leaves everything as it found it.
TEST(TitleInUse, CtrlCOfAWaitingGameOrBuildChangesNothing) {
    if (std::string(BOWSHOP_EMULATOR)[0] != '\0') GTEST_SKIP() << "starts the host itself";
    struct Case {
        const char* what;
        int heldAs;  // by the test, standing for what the program waits for
        bool game;
        const char* says;
    };
    const Case cases[] = {
        {"a game waiting for a build", LOCK_EX, true, "bowshop-host: waiting for the build of title/"},
        {"a build waiting for a game", LOCK_SH, false, "titlekit title: waiting for the game playing title"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = makeTempFolder();
        const std::string title = copyTitle(dir);
        writeSmallSource(dir);
        const auto before = contents(dir);
        HeldLock other(title, c.heldAs);
        ASSERT_TRUE(other.held());
        Child waiting(c.game ? startHost(dir, {"--title", "title", "--data", "data", "--trace", "trace"}) : startBuild(dir));
        ASSERT_GT(waiting.pid(), 0);
        const std::string err = dir + (c.game ? "/host.err" : "/build.err");
        ASSERT_TRUE(waiting.says(err, c.says)) << readFile(err);
        kill(waiting.pid(), SIGINT);
        const int status = waiting.end();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status << ": " << readFile(err);
        EXPECT_EQ(contents(dir), before);
    }
}

}  // namespace
}  // namespace e2e
