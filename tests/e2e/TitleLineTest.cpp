// A title whose title line is missing or over in a blink: the title menu's prompt to play came while
// the buttons still flew in, and its highlight left the play button above the screen, so the game
// could not be started. Each case builds the sample title from its sources with titlekit, as a maker
// would, then taps Play where the title's menu puts it: the story begins.
#include "BuildPaths.h"
#include "HostProcess.h"
#include "MissingReport.h"
#include "TitleMenuButton.h"
#include "titlekit/archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace e2e {
namespace {

const std::string kClip = "GAME_TITLE.ogg";

struct TitleLineCase {
    const char* what;
    const char* line;  // the title line's source, or null for none
};

// The sample title's sources with the title line's source line replaced (or dropped), built into
// folder/title by titlekit. The clips of the sample title's own build are reused: only a changed clip
// is made.
void buildVariant(const std::string& folder, const char* line) {
    const fs::path source = fs::path(folder) / "src";
    fs::copy(fs::path(BOWSHOP_SOURCE_DIR) / "sample-title", source, fs::copy_options::recursive);
    const fs::path sounds = source / "sounds" / "shell.txt";
    std::istringstream before(readFile(sounds.string()));
    std::string after;
    bool replaced = false;
    for (std::string text; std::getline(before, text);) {
        if (text.compare(0, kClip.size() + 1, kClip + " ") == 0) {
            replaced = true;
            if (line == nullptr) continue;
            text = kClip + " = " + line;
        }
        after += text + "\n";
    }
    ASSERT_TRUE(replaced) << "no " << kClip << " line in " << sounds;
    std::ofstream(sounds, std::ios::trunc) << after;

    std::string built = BOWSHOP_TITLE_DIR;
    while (built.size() > 1 && built.back() == '/') built.pop_back();
    // titlekit keeps its clips in "<title>.cache": a linked copy of the sample title's. Entries are
    // written whole and renamed into place, so the links share them safely.
    std::error_code ec;
    fs::copy(built + ".cache", folder + "/title.cache",
             fs::copy_options::recursive | fs::copy_options::create_hard_links, ec);
    const std::string emulator = BOWSHOP_EMULATOR;
    std::vector<std::string> args = {"title", "src", "title"};
    if (!emulator.empty()) args.insert(args.begin(), BOWSHOP_TITLEKIT);
    const pid_t pid = spawn(emulator.empty() ? BOWSHOP_TITLEKIT : emulator, args, folder, folder + "/titlekit.out",
                            folder + "/titlekit.err", {});
    ASSERT_GT(pid, 0);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(folder + "/titlekit.err");
}

// The clips the sound trace shows started, in order.
std::vector<std::string> startedClips(const std::string& folder) {
    std::vector<std::string> clips;
    for (const std::string& line : readLines(folder + "/trace/sound.jsonl")) {
        if (line.find("\"call\":\"StartAudio\"") == std::string::npos) continue;
        const size_t end = line.find(".ogg\"");
        const size_t start = line.rfind('/', end);
        if (end != std::string::npos && start != std::string::npos) {
            clips.push_back(line.substr(start + 1, end + 4 - start - 1));
        }
    }
    return clips;
}

void PrintTo(const TitleLineCase& c, std::ostream* out) { *out << c.what; }

class TitleLine : public ::testing::TestWithParam<TitleLineCase> {};

TEST_P(TitleLine, PlayIsThereAndATapOnItStartsTheStory) {
    const TitleLineCase& c = GetParam();
    const std::string dir = makeTempFolder();
    buildVariant(dir, c.line);
    if (::testing::Test::HasFatalFailure()) return;
    std::string menu;
    titlekit::Bytes bytes;
    const std::string archive = readFile(dir + "/title/fs.arc");
    ASSERT_TRUE(titlekit::extractMember(titlekit::Bytes(archive.begin(), archive.end()), "json/Title.json", bytes));
    int x = 0;
    int y = 0;
    ASSERT_TRUE(buttonOfTitleMenu(std::string(bytes.begin(), bytes.end()), 4, x, y)) << "no play button";
    // The title menu is built at frame 324; the tap comes once its entrance is long over.
    std::ofstream(dir + "/play.input") << "700 touch " << x << " " << y << "\n704 release " << x << " " << y << "\n";

    const HostResult run = runHost({"--title", "title", "--frames", "1200", "--input", "play.input", "--trace",
                                    "trace", "--data", "data"},
                                   dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = reportLines(dir);
    if (c.line == nullptr) {
        EXPECT_NE(lineOf(lines, "clip", kClip).find("\"reason\":\"not found\""), std::string::npos);
        EXPECT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    } else {
        EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
    }
    // The tap's answer, then the story's first line.
    const std::vector<std::string> clips = startedClips(dir);
    const auto answer = std::find(clips.begin(), clips.end(), "START_NAR_PLAY.ogg");
    ASSERT_NE(answer, clips.end()) << "the tap on Play at " << x << "," << y << " did nothing: "
                                   << ::testing::PrintToString(clips);
    EXPECT_NE(std::find(answer, clips.end(), "CS_INTRO_NA_1.ogg"), clips.end()) << ::testing::PrintToString(clips);
}

const TitleLineCase kCases[] = {
    {"missing", nullptr},
    {"very short", "synth 0.01 sine 294"},
};

INSTANTIATE_TEST_SUITE_P(MissingOrShort, TitleLine, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TitleLineCase>& info) { return caseName(info.param.what); });

}  // namespace
}  // namespace e2e
