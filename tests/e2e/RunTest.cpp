// Whole headless runs over an input script: repeatable to the byte, and fast.
#include "BuildPaths.h"
#include "HostProcess.h"
#include "Png.h"
#include "UsageLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

namespace fs = std::filesystem;

namespace e2e {
namespace {

const std::string kDemoScript = std::string(BOWSHOP_SOURCE_DIR) + "/sample-title/demo.input";

// Every file below folder, by its path relative to it, with its bytes.
std::map<std::string, std::string> filesBelow(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = readFile(entry.path());
    }
    return files;
}

// The third run draws only the frames it keeps (--draw-only-shots): what it keeps and what the game
// does must not change.
TEST(Repeatable, SameScriptGivesTheSameScreenshotsAndUsageLog) {
    std::map<std::string, std::string> outputs[3];
    for (auto& output : outputs) {
        const std::string dir = makeTempFolder();
        std::vector<std::string> args = {"--frames", "600", "--input", kDemoScript, "--shots-every", "60", "shots",
                                         "--trace", "trace", "--data", "data"};
        if (&output == &outputs[2]) args.push_back("--draw-only-shots");
        const HostResult run = runHost(args, dir);
        ASSERT_EQ(run.status, 0) << run.err;
        output = filesBelow(dir + "/shots");
        for (const auto& [name, bytes] : filesBelow(dir + "/trace")) output["trace/" + name] = bytes;
    }
    // 10 screenshots (frames 59, 119, ..., 599; the suspended frames 420-449 hold none of them).
    EXPECT_EQ(outputs[0].count("frame-000059.png"), 1u);
    EXPECT_EQ(outputs[0].count("frame-000599.png"), 1u);
    EXPECT_EQ(outputs[0].count("trace/usage.jsonl"), 1u);
    for (int other : {1, 2}) {
        ASSERT_EQ(outputs[0].size(), outputs[other].size());
        for (const auto& [name, bytes] : outputs[0]) {
            EXPECT_TRUE(outputs[other].count(name) && outputs[other][name] == bytes)
                << name << " differs in run " << other;
        }
    }
}

TEST(Repeatable, ScreenshotOfASuspendedFrameIsReportedAsNotWritten) {
    const std::string dir = makeTempFolder();
    std::ofstream(dir + "/pause.input") << "35 suspend\n45 resume\n";
    const HostResult run =
        runHost({"--frames", "60", "--input", "pause.input", "--shot", "40:paused.png", "--shot", "50:after.png",
                 "--data", "data"},
                dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("paused.png: frame 40 was not drawn"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir + "/paused.png"));
    EXPECT_TRUE(fs::exists(dir + "/after.png"));
}

TEST(Speed, SixHundredFramesRunWellUnderTheirPlayingTime) {
    const std::string dir = makeTempFolder();
    const HostResult run = runHost({"--frames", "600", "--input", kDemoScript, "--data", "data"}, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_LT(run.seconds, BOWSHOP_E2E_RUN_SECONDS);
    // The game loop switched into its start-up state (the engine reports every switch).
    EXPECT_NE(run.out.find("Transition took"), std::string::npos) << run.out;
    // One progress line per second of the run.
    size_t at = 0;
    for (int second = 1; second <= 10; ++second) {
        const std::string line = "frame " + std::to_string(second * 60) + "/600\n";
        at = run.err.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "missing in:\n" << run.err;
    }
}

// The game reads only the newest state of the buttons each frame: a press and its release in one
// frame reach it as the press in that frame and the release in the next, as a touch does. The home
// key on the title menu plays the goodbye line and leaves the title, a user's exit.
TEST(OneFramePress, ReachesTheGame) {
    for (const char* script : {"400 press menu\n400 unpress menu\n",
                               "400 press menu\n+0 unpress menu\n+0 press menu\n+0 unpress menu\n"}) {
        const std::string dir = makeTempFolder();
        std::ofstream(dir + "/tap.input") << script;
        const HostResult run =
            runHost({"--frames", "480", "--input", "tap.input", "--data", "data", "--trace", "trace"}, dir);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find("the title asked to leave before frame"), std::string::npos) << script << run.err;
        const std::vector<std::string> clips = clipsStarted(dir + "/trace");
        EXPECT_NE(std::find(clips.begin(), clips.end(), "h_KROM_HomeSfx_6.ogg"), clips.end()) << script;
        const std::vector<UsageRecord> log = readUsageLog(dir + "/trace");
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().kind(), "TitleExit") << log.back().line;
        EXPECT_EQ(log.back().field("exitType"), "1") << script << log.back().line;
    }
}

}  // namespace
}  // namespace e2e
