// Bad use of the host: a clear message and exit status 2, before the module does anything. The help
// lists the options and the exit statuses.
#include "HostProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace e2e {
namespace {

struct BadUseCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;  // a part of what stderr must say
};

class BadUse : public ::testing::TestWithParam<BadUseCase> {};

TEST_P(BadUse, ExitsWithStatusTwoAndSaysWhy) {
    const BadUseCase& c = GetParam();
    const std::string dir = makeTempFolder();
    std::ofstream(dir + "/bad.input") << "# a comment\n\n40 touch 10 20\n41 wiggle 10 20\n";
    std::ofstream(dir + "/shortxy.input") << "10 release 5\n";
    std::ofstream(dir + "/button.input") << "10 press select\n";
    std::ofstream(dir + "/frame.input") << "-3 suspend\n";
    std::ofstream(dir + "/bad.settings") << "player_id = 1\nspeed = 3\n";
    std::ofstream(dir + "/afile") << "not a folder\n";
    std::filesystem::create_directory(dir + "/empty");

    const HostResult run = runHost(c.args, dir);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << "stderr:\n" << run.err;
    EXPECT_EQ(run.out.find("NitroMain"), std::string::npos) << "the module started:\n" << run.out;
}

const BadUseCase kCases[] = {
    {"MissingModule", {"--module", "/nonexistent/libnothing.so"}, "cannot load the module"},
    // A library that loads but is no game module.
    {"ModuleWithoutEntry", {"--module", "libm.so.6"}, "has no CreateApp"},
    {"MissingTitle", {"--title", "/nonexistent/title"}, "no title folder /nonexistent/title"},
    // An empty folder once ran with status 0 and said nothing.
    {"EmptyTitle", {"--title", "empty"}, "the title folder empty/ is empty"},
    {"MissingSettings", {"--settings", "nothing.txt"}, "no settings file nothing.txt"},
    {"BadSettingsLine", {"--settings", "bad.settings"}, "bad.settings:2: unknown key"},
    {"MissingInputScript", {"--input", "nothing.input"}, "cannot read the input script nothing.input"},
    {"UnknownEvent", {"--input", "bad.input"}, "bad.input:4: unknown event 'wiggle'"},
    {"MissingCoordinate", {"--input", "shortxy.input"}, "shortxy.input:1: 'release' takes X and Y"},
    {"UnknownButton", {"--input", "button.input"}, "button.input:1: unknown button 'select'"},
    {"NegativeFrame", {"--input", "frame.input"}, "frame.input:1: '-3' is not a frame number"},
    {"FramesNotANumber", {"--frames", "ten"}, "--frames takes a number"},
    {"FramesMissing", {"--frames"}, "--frames needs a value"},
    {"ShotWithoutFrame", {"--shot", "f.png"}, "--shot takes FRAME:FILE.png"},
    {"ShotPastTheEnd", {"--frames", "10", "--shot", "10:f.png"}, "past the end of a run of 10 frames"},
    {"ShotsEveryZero", {"--shots-every", "0", "shots"}, "--shots-every takes a number"},
    {"EpochTooLarge", {"--epoch", "4294967296"}, "--epoch takes seconds"},
    {"InputScriptIsAFolder", {"--input", "empty"}, "the input script empty is a folder"},
    {"SettingsFileIsAFolder", {"--settings", "empty"}, "the settings file empty is a folder"},
    {"DataFolderIsAFile", {"--data", "afile"}, "the data folder afile is a file"},
    // A folder no one can write into, whoever runs the test (permissions do not bind root).
    {"DataFolderNotWritable", {"--data", "/proc"}, "cannot write the data folder /proc/"},
    {"UnknownOption", {"--fast"}, "unknown option '--fast'"},
    {"ScaleZero", {"--window", "--scale", "0"}, "--scale takes a whole number from 1 to 8, not '0'"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BadUse, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BadUseCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(BadUseHelp, HelpListsTheOptionsAndSucceeds) {
    const std::string dir = makeTempFolder();
    const HostResult run = runHost({"--help"}, dir);
    EXPECT_EQ(run.status, 0);
    for (const char* option : {"--frames", "--input", "--shot", "--shots-every", "--settings", "--title",
                               "--data", "--trace", "--window", "--module", "--epoch"}) {
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
    for (const char* status : {"0 normal run", "1 a failure on the way", "2 bad use", "3 the game halted"}) {
        EXPECT_NE(run.out.find(status), std::string::npos) << status << " in:\n" << run.out;
    }
}

}  // namespace
}  // namespace e2e
