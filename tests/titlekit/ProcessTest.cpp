// Starting the sound programs: a missing program is told apart from one that failed, also where the
// spawn succeeds and only the child finds the program missing (exit 127 without a word, as POSIX
// allows and as user-mode emulation does). A program is stopped past its limits, and nothing it
// starts outlives the run.
#include "TitlekitRun.h"
#include "sound/TempFolder.h"
#include "titlekit/process.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <future>

namespace {

using namespace std::chrono_literals;

TEST(RunProgram, AMissingProgramIsToldApartFromAFailingOne) {
    struct Case {
        std::vector<std::string> argv;
        bool started, notFound;
        int status;
    };
    const Case cases[] = {
        {{"/nonexistent/espeak-ng", "--version"}, false, true, -1},
        {{"sh", "-c", "exit 127"}, false, true, 127},
        {{"sh", "-c", "echo no such voice >&2; exit 127"}, true, false, 127},
        {{"sh", "-c", "exit 3"}, true, false, 3},
        {{"sh", "-c", "echo fine"}, true, false, 0},
    };
    for (const Case& c : cases) {
        const titlekit::ProgramRun run = titlekit::runProgram(c.argv);
        SCOPED_TRACE(c.argv.back());
        EXPECT_EQ(run.started, c.started);
        EXPECT_EQ(run.notFound, c.notFound);
        if (c.started) {
            EXPECT_EQ(run.exitStatus, c.status);
        }
    }
}

// Runs the script under the limits, bounded by the test itself: a run that does not end in time
// fails, and the process whose id the script wrote to pidFile is killed so that it does.
titlekit::ProgramRun runScript(const std::string& script, const titlekit::ProgramLimits& limits,
                               const std::string& pidFile) {
    auto run = std::async(std::launch::async, [&] { return titlekit::runProgram({"sh", "-c", script}, limits); });
    if (run.wait_for(titlekittest::kPatience) != std::future_status::ready) {
        ADD_FAILURE() << "the run did not end: " << script;
        if (const pid_t pid = titlekittest::pidIn(pidFile); pid > 0) kill(pid, SIGKILL);
    }
    return run.get();
}

// Past its time a program is killed with what it started, and what a program leaves running when
// it ends is killed too (it would hold the output open, and the run wait for it). The sleep outlasts
// the test's patience by far: a run that waited for it, or a sleep that ends within it, was not killed.
TEST(RunProgram, WhatAProgramStartsEndsWithIt) {
    soundtest::TempFolder tmp;
    ASSERT_FALSE(tmp.path().empty());
    const std::string pid = tmp.path() + "child.pid";
    const struct {
        std::string script;
        std::chrono::milliseconds limit;
        bool timedOut;
        int status;
    } cases[] = {
        {"sleep 600 & echo $! > " + pid + "; wait", 300ms, true, 128 + SIGKILL},
        {"exec >/dev/null 2>&1; sleep 600 & echo $! > " + pid + "; wait", 300ms, true, 128 + SIGKILL},
        {"sleep 600 & echo $! > " + pid, 0ms, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::filesystem::remove(pid);
        titlekit::ProgramLimits limits;
        limits.time = c.limit;
        const titlekit::ProgramRun run = runScript(c.script, limits, pid);
        EXPECT_TRUE(run.started);
        EXPECT_EQ(run.timedOut, c.timedOut);
        EXPECT_EQ(run.exitStatus, c.status);
        // On a loaded machine the time may run out before the script has told the sleep's id: then
        // its group went with it unseen, and there is nothing left to look for.
        const pid_t child = titlekittest::pidIn(pid);
        if (child != 0 || !c.timedOut) {
            EXPECT_TRUE(titlekittest::endsWithin(child, titlekittest::kPatience));
        }
    }
}

// The files of the program's folder may hold so much together: past that it is killed, also when
// it would never stop writing; one that wrote too much and ended before it was looked at fails too.
// One that ends right after it passes the limit may still be seen running, and killed: which of the
// two it is, only the scheduler knows, and either is a program that wrote too much.
TEST(RunProgram, AProgramThatWritesPastItsFolderLimitIsKilled) {
    soundtest::TempFolder tmp;
    ASSERT_FALSE(tmp.path().empty());
    const std::string own = tmp.path() + "own", pid = tmp.path() + "writer.pid";
    const struct {
        std::string script;
        bool tooLarge;
        std::vector<int> statuses;
    } cases[] = {
        {"echo $$ > " + pid + "; while :; do head -c 10000 /dev/zero; sleep 0.01; done > " + own + "/big", true,
         {128 + SIGKILL}},
        {"head -c 60000 /dev/zero > " + own + "/a; head -c 60000 /dev/zero > " + own + "/b", true,
         {0, 128 + SIGKILL}},
        {"head -c 90000 /dev/zero > " + own + "/a", false, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::filesystem::remove_all(own);
        std::filesystem::create_directory(own);
        titlekit::ProgramLimits limits;
        limits.folder = own;
        limits.folderSize = 100000;
        const titlekit::ProgramRun run = runScript(c.script, limits, pid);
        EXPECT_EQ(run.tooLarge, c.tooLarge);
        EXPECT_THAT(run.exitStatus, testing::AnyOfArray(c.statuses));
        uintmax_t bytes = 0;
        for (const auto& file : std::filesystem::directory_iterator(own)) bytes += file.file_size();
        EXPECT_LT(bytes, 1000000u);
    }
}

}  // namespace
