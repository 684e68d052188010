// The module's start: the start-up steps in order, the hand-over to the splash cutscene, the frames
// white until the first logo fades in, the save formatted, the usage log's title start and exit.
#include "BuildPaths.h"
#include "HostProcess.h"
#include "Png.h"
#include "UsageLog.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace e2e {
namespace {

TEST(Startup, FirstSecondPrintsTheStepsStaysWhiteUntilTheFirstLogoAndFormatsTheSave) {
    const std::string dir = makeTempFolder();
    const HostResult run = runHost(
        {"--frames", "60", "--shot", "48:out/f.png", "--shot", "59:out/logo.png", "--data", "data"}, dir);
    ASSERT_EQ(run.status, 0) << run.err;

    size_t at = 0;
    for (int step = 1; step <= 9; ++step) {
        const std::string label = "NitroMain" + std::to_string(step) + "\n";
        const size_t found = run.out.find(label, at);
        ASSERT_NE(found, std::string::npos) << label << "missing or out of order in:\n" << run.out;
        at = found + label.size();
    }

    // The engine's first frame is host frame 29; the start-up state hands over to the splash
    // cutscene in its 20th frame, so the run switches states twice and then stays.
    size_t switches = 0;
    for (size_t found = run.out.find("Transition took"); found != std::string::npos;
         found = run.out.find("Transition took", found + 1)) {
        ++switches;
    }
    EXPECT_EQ(switches, 2u) << run.out;

    Image shot;
    ASSERT_TRUE(readPng(dir + "/out/f.png", shot));
    EXPECT_EQ(shot.width, 320u);
    EXPECT_EQ(shot.height, 240u);
    // Brightness starts at 16: an opaque white overlay over whatever the engine drew, up to the last
    // frame of the start-up state.
    EXPECT_EQ(countOtherThan(shot, 255, 255, 255), 0u);
    // Ten frames into the splash cutscene its first logo shows through the white fade.
    Image logo;
    ASSERT_TRUE(readPng(dir + "/out/logo.png", logo));
    EXPECT_GT(countOtherThan(logo, 255, 255, 255), 0u);

    // The first start formats the player's save: the header, then the slot at 1024.
    std::string save;
    for (const auto& entry : fs::recursive_directory_iterator(dir + "/data")) {
        if (entry.path().filename() == "SAVE.DAT") save = readFile(entry.path());
    }
    ASSERT_EQ(save.size(), 2804u) << "no formatted SAVE.DAT below " << dir << "/data";
    EXPECT_EQ(save.substr(0, 4), "PELN");
    EXPECT_EQ(save.substr(4, 4), std::string("\x24\xE8\x0D\x00", 4));
}

struct MetaCase {
    const char* name;
    bool withMeta;
    const char* productId;
    const char* partNumber;
    const char* packageVersion;
    const char* logDataVersion;
};

class UsageLog : public ::testing::TestWithParam<MetaCase> {};

TEST_P(UsageLog, LogsTitleStartFromTheMetaInformationAndASystemExit) {
    const MetaCase& c = GetParam();
    const std::string dir = makeTempFolder();
    std::string title = BOWSHOP_TITLE_DIR;
    if (!c.withMeta) {
        title = dir + "/title";
        fs::copy(BOWSHOP_TITLE_DIR, title, fs::copy_options::recursive);
        fs::remove(title + "/meta.inf");
    }
    ASSERT_EQ(c.withMeta, fs::exists(title + "/meta.inf"));

    const HostResult run =
        runHost({"--title", title, "--frames", "40", "--trace", "trace", "--data", "data"}, dir);
    ASSERT_EQ(run.status, 0) << run.err;

    const std::vector<UsageRecord> log = readUsageLog(dir + "/trace");
    ASSERT_GE(log.size(), 2u) << readFile(dir + "/trace/usage.jsonl");
    const UsageRecord& start = log.front();
    EXPECT_EQ(start.kind(), "TitleStart") << start.line;
    EXPECT_EQ(start.field("productId"), c.productId) << start.line;
    EXPECT_EQ(start.field("partNumber"), c.partNumber) << start.line;
    EXPECT_EQ(start.field("packageVersion"), c.packageVersion) << start.line;
    EXPECT_EQ(start.field("logDataVersion"), c.logDataVersion) << start.line;

    // Nothing asked for a user exit, so leaving is logged as a system exit.
    const UsageRecord& exit = log.back();
    EXPECT_EQ(exit.kind(), "TitleExit") << exit.line;
    EXPECT_EQ(exit.field("exitType"), "3") << exit.line;
}

INSTANTIATE_TEST_SUITE_P(
    Meta, UsageLog,
    ::testing::Values(MetaCase{"Missing", false, "0", "000-000000", "0.0.0.0", "0"},
                      MetaCase{"Present", true, "1030", "152-12345", "1.0.0.1", "1"}),
    [](const ::testing::TestParamInfo<MetaCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
