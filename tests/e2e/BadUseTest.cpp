// Bad use of the host: a clear message and exit status 2, before the module does anything. The help
// lists the options and the exit statuses.
#include "BuildPaths.h"
#include "HostProcess.h"
#include "WaitingProgram.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace e2e {
namespace {

struct BadUseCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;  // a part of what stderr must say
};

class BadUse : public ::testing::TestWithParam<BadUseCase> {};

// Every name below the folder, links not followed (one of them loops).
void addNamesBelow(const fs::path& folder, const std::string& prefix, std::set<std::string>& names) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = prefix + entry.path().filename().string();
        names.insert(name);
        if (!entry.is_symlink() && entry.is_directory()) addNamesBelow(entry.path(), name + "/", names);
    }
}

std::set<std::string> namesBelow(const std::string& folder) {
    std::set<std::string> names;
    addNamesBelow(folder, "", names);
    return names;
}

TEST_P(BadUse, ExitsWithStatusTwoAndSaysWhy) {
    const BadUseCase& c = GetParam();
    const std::string dir = makeTempFolder();
    std::ofstream(dir + "/bad.input") << "# a comment\n\n40 touch 10 20\n41 wiggle 10 20\n";
    std::ofstream(dir + "/shortxy.input") << "10 release 5\n";
    std::ofstream(dir + "/button.input") << "10 press select\n";
    std::ofstream(dir + "/frame.input") << "-3 suspend\n";
    std::ofstream(dir + "/bad.settings") << "player_id = 1\nspeed = 3\n";
    std::ofstream(dir + "/afile") << "not a folder\n";
    fs::create_directory(dir + "/empty");
    std::ofstream(dir + "/extra.input") << "10 touch 5 5 extra\n";
    std::ofstream(dir + "/escape.settings") << "\x1b[31mcolour = red\n";
    std::ofstream(dir + "/big.settings") << "display_width = 4097\n";
    std::ofstream(dir + "/ok.input") << "10 touch 5 5\n";
    std::ofstream(dir + "/ok.settings") << "player_name = Ada\n";
    std::ofstream(dir + "/settings.png") << "player_name = Ada\n";
    // A link that names itself: every path through it loops.
    fs::create_symlink("loop", dir + "/loop");
    std::ofstream(dir + "/looptitle.settings") << "title_path = loop/x\n";
    std::ofstream(dir + "/loopdata.settings") << "data_path = loop/x\n";
    std::ofstream(dir + "/back.input") << "100 touch 10 20\n50 release 10 20\n";
    std::ofstream(dir + "/utf16.input") << std::string("\xff\xfe" "1\0" "0\0 \0t\0", 10);
    std::ofstream(dir + "/nbsp.input") << "\xc2\xa0" "100 touch 10 20\n";
    // Links that lead nowhere, the second through the first.
    fs::create_symlink("/nonexistent/where", dir + "/dangling");
    fs::create_symlink("dangling", dir + "/chain");
    // A title in a build for the whole case, and data folders that no run may take: one another run
    // holds, one whose lock is a pipe. Refused at once, a run never waits for the build to end.
    fs::create_directory(dir + "/building");
    std::ofstream(dir + "/building/meta.inf") << "product_id = 1\n";
    HeldLock build(dir + "/building", LOCK_EX);
    fs::create_directory(dir + "/busy");
    std::ofstream(dir + "/busy/.bowshop-host.lock");
    HeldLock otherRun(dir + "/busy/.bowshop-host.lock", LOCK_EX);
    fs::create_directory(dir + "/piped");
    ASSERT_EQ(mkfifo((dir + "/piped/.bowshop-host.lock").c_str(), 0644), 0);
    ASSERT_TRUE(build.held() && otherRun.held());
    const std::set<std::string> before = namesBelow(dir);

    // Only a hang takes this long.
    const HostResult run = runHost(c.args, dir, {}, 120);
    EXPECT_FALSE(run.timedOut) << "the run waited:\n" << run.err;
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << "stderr:\n" << run.err;
    EXPECT_EQ(run.out.find("NitroMain"), std::string::npos) << "the module started:\n" << run.out;
    // Said before anything is made: the default data folder is ./data/, and no folder of the run is left.
    EXPECT_FALSE(fs::exists(dir + "/data")) << "a refused run made the data folder";
    std::set<std::string> after = namesBelow(dir);
    after.erase("host.out");
    after.erase("host.err");
    EXPECT_EQ(after, before) << "a refused run left something behind";
    // Whatever a file held, no control character reaches the terminal.
    for (const char ch : run.err) EXPECT_TRUE(ch == '\n' || static_cast<unsigned char>(ch) >= 0x20) << run.err;
}

// A name longer than the system takes.
const std::string kLong = std::string(300, 'n') + "/x";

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
    // The same empty value that --title, --data and --trace refuse.
    {"SettingsEmpty", {"--settings", ""}, "--settings needs a file"},
    {"InputEmpty", {"--input", ""}, "--input needs a file"},
    // dlopen("") gives the host itself, which was then reported as no game module.
    {"ModuleEmpty", {"--module", ""}, "--module needs a file"},
    {"TitleIsAFile", {"--title", "afile"}, "the title folder afile is a file, not a folder"},
    {"InputExtraWord", {"--input", "extra.input"}, "extra.input:1: 'touch' takes X and Y, not 'extra' after them"},
    {"SettingsKeyEscaped", {"--settings", "escape.settings"}, "escape.settings:1: unknown key \"\\x1b[31mcolour\""},
    // The headless run ends at frame 600 unless --frames says otherwise.
    {"ShotPastTheDefaultEnd", {"--shot", "600:f.png"}, "--shot 600:f.png is past the end of a run of 600 frames"},
    {"FrameStatsOverTheInput", {"--input", "ok.input", "--frame-stats", "ok.input"},
     "--frame-stats ok.input names the input script ok.input"},
    {"ShotOverTheSettings", {"--settings", "settings.png", "--shot", "5:./settings.png"},
     "--shot 5:./settings.png names the settings file settings.png"},
    // Once written as a PNG under the name of another format.
    {"ShotNotAPng", {"--shot", "5:a.jpg"}, "--shot 5:a.jpg: a screenshot is a PNG; its name must end in .png"},
    {"DisplayTooLarge", {"--settings", "big.settings"}, "the display of 4097x240 is larger than the host draws (at most 4096"},
    // A looping link or a name too long, wherever a path is given: the path and the reason.
    {"SettingsThroughALoop", {"--settings", "loop/x"}, "cannot read the settings file loop/x: Too many levels of symbolic links"},
    {"TitleThroughALoop", {"--title", "loop/x"}, "cannot reach the title folder loop/x/: Too many levels of symbolic links"},
    {"DataThroughALoop", {"--data", "loop/x"}, "cannot reach the data folder loop/x/: Too many levels of symbolic links"},
    {"InputThroughALoop", {"--input", "loop/x"}, "cannot read the input script loop/x: Too many levels of symbolic links"},
    {"SettingsTitleThroughALoop", {"--settings", "looptitle.settings"}, "cannot reach the title folder loop/x/: Too many"},
    {"SettingsDataThroughALoop", {"--settings", "loopdata.settings"}, "cannot reach the data folder loop/x/: Too many"},
    {"SettingsNameTooLong", {"--settings", kLong}, ": File name too long"},
    {"TitleNameTooLong", {"--title", kLong}, ": File name too long"},
    {"DataNameTooLong", {"--data", kLong}, ": File name too long"},
    {"InputNameTooLong", {"--input", kLong}, ": File name too long"},
    {"ScaleZero", {"--window", "--scale", "0"}, "--scale takes a whole number from 1 to 8, not '0'"},
    // Sorted into place, the release came before its touch and the stylus stayed down.
    {"FrameBeforeTheLineAbove", {"--input", "back.input"}, "back.input:2: frame 50 is before frame 100 of line 1;"},
    {"InputUtf16", {"--input", "utf16.input"}, "the input script utf16.input is UTF-16 text; save it as UTF-8"},
    {"InputNoBreakSpace", {"--input", "nbsp.input"}, "nbsp.input:1: 'U+00A0100' is not a frame number"},
    // Every folder is checked before any is made: neither the data folder nor the trace folder stays.
    {"TraceCannotBeMade", {"--data", "fresh", "--trace", "afile/trace"},
     "cannot make the trace folder afile/trace/ in afile: a file, not a folder"},
    {"ShotsEveryCannotBeMade", {"--trace", "trace", "--shots-every", "10", "afile/shots"},
     "cannot make the screenshot folder afile/shots in afile: a file, not a folder"},
    {"ShotCannotBeMade", {"--shots-every", "10", "shots", "--shot", "5:afile/a/b.png"},
     "cannot make the screenshot folder afile/a in afile: a file, not a folder"},
    // Found at start, not at the first screenshot after the whole run.
    {"ShotsEveryNotWritable", {"--trace", "trace", "--shots-every", "10", "/proc"},
     "cannot write the screenshot folder /proc: "},
    {"ShotFolderNotWritable", {"--shot", "5:/proc/a.png"}, "cannot write the screenshot folder /proc: "},
    // Once taken for a missing folder, the nearest folder on its way checked instead: the run failed
    // as it made the folder, after the data folder was made.
    {"TraceThroughALinkToNowhere", {"--data", "fresh", "--trace", "dangling/t"},
     "cannot make the trace folder dangling/t/: dangling is a link to /nonexistent/where, which is not there"},
    {"ShotsEveryAtALinkToNowhere", {"--data", "fresh", "--shots-every", "10", "dangling"},
     "cannot make the screenshot folder dangling: dangling is a link to /nonexistent/where, which is not there"},
    {"DataThroughAChainOfLinksToNowhere", {"--data", "chain/data"},
     "cannot make the data folder chain/data/: chain is a link to /nonexistent/where, which is not there"},
    // Once said only after the build of the title ended.
    {"BusyDataWhileTheTitleBuilds", {"--title", "building", "--data", "busy"},
     "the data folder busy/ is in use by another run"},
    {"LockNoFileWhileTheTitleBuilds", {"--title", "building", "--data", "piped"},
     "cannot lock the data folder piped/: piped/.bowshop-host.lock: not a file"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BadUse, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BadUseCase>& info) {
                             return std::string(info.param.name);
                         });

// Runs a command and tells whether it succeeded.
bool succeeds(const std::string& program, const std::vector<std::string>& args, const std::string& folder) {
    const pid_t pid = spawn(program, args, folder, "/dev/null", "/dev/null", {});
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs the host as a user without privileges, for whom permissions bind (the tests run as root).
HostResult runHostAsNobody(const std::vector<std::string>& args, const std::string& folder) {
    HostResult result;
    std::vector<std::string> all{"--reuid=nobody", "--regid=nogroup", "--clear-groups", BOWSHOP_HOST};
    all.insert(all.end(), args.begin(), args.end());
    const pid_t pid = spawn(findProgram("setpriv"), all, folder, folder + "/host.out", folder + "/host.err", {});
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = readFile(folder + "/host.out");
    result.err = readFile(folder + "/host.err");
    return result;
}

// Folders another user cannot enter (mode 700) or can list but not enter (744): a path through the
// one and a title in the other are bad use, named, never a crash or a run on nothing.
TEST(BadUseAsAnotherUser, FoldersThatCannotBeEnteredAreNamedWithTheReason) {
    if (std::string(BOWSHOP_EMULATOR)[0] != '\0' || findProgram("setpriv").empty() || geteuid() != 0) {
        GTEST_SKIP() << "needs root, setpriv and a native host";
    }
    const std::string dir = makeTempFolder();
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    fs::create_directories(dir + "/shut");
    std::ofstream(dir + "/shut/s.settings") << "player_name = Ada\n";
    ASSERT_EQ(chmod((dir + "/shut").c_str(), 0700), 0);
    fs::create_directories(dir + "/listable");
    std::ofstream(dir + "/listable/meta.inf") << "product_id = 1\n";
    ASSERT_EQ(chmod((dir + "/listable").c_str(), 0744), 0);
    fs::create_directories(dir + "/data");
    ASSERT_EQ(chmod((dir + "/data").c_str(), 0777), 0);
    fs::create_directories(dir + "/rootonly");
    ASSERT_EQ(chmod((dir + "/rootonly").c_str(), 0755), 0);
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--data", "shut/data"}, "cannot reach the data folder shut/data/: Permission denied"},
        {{"--settings", "shut/s.settings"}, "cannot read the settings file shut/s.settings: Permission denied"},
        {{"--input", "shut/x.input"}, "cannot read the input script shut/x.input: Permission denied"},
        {{"--title", "shut/title"}, "cannot reach the title folder shut/title/: Permission denied"},
        // Its names can be listed, so it is not empty; none of its files can be opened.
        {{"--title", "listable"}, "cannot read the title folder listable/: Permission denied"},
        // Found at start, before a whole run ends in one failed screenshot after another.
        {{"--shots-every", "10", "rootonly"}, "cannot write the screenshot folder rootonly: Permission denied"},
        // Checked before the data folder is made, which is then not left behind.
        {{"--data", "fresh", "--trace", "rootonly/trace"},
         "cannot make the trace folder rootonly/trace/ in rootonly: Permission denied"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--frames", "1"});
        if (c.args[0] != "--data") args.insert(args.end(), {"--data", "data"});
        const HostResult run = runHostAsNobody(args, dir);
        EXPECT_EQ(run.status, 2) << c.args[1] << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args[1] << ": " << run.err;
    }
    EXPECT_FALSE(fs::exists(dir + "/fresh")) << "a refused run made the data folder";
}

// A folder the run would write in that cannot be written, found at start instead of by a halt at the
// first save or a run that ends without its trace. chattr +i makes a folder no one writes in, root
// included.
struct FolderCase {
    const char* name;
    const char* folder;  // made, then made immutable; empty: none
    const char* file;    // a file put where a folder should be; empty: none
    const char* message;
    const char* link = "";  // where the save (data/1/1/SAVE.DAT) links to; empty: no link
};

class BadUseFolder : public ::testing::TestWithParam<FolderCase> {
protected:
    void TearDown() override {
        if (!m_immutable.empty()) succeeds(findProgram("chattr"), {"-i", m_immutable}, "/");
    }
    std::string m_immutable;
};

TEST_P(BadUseFolder, IsNamedAtStart) {
    const FolderCase& c = GetParam();
    const std::string dir = makeTempFolder();
    if (c.link[0] != '\0') {
        fs::create_directories(dir + "/data/1/1");
        fs::create_symlink(c.link, dir + "/data/1/1/SAVE.DAT");
    }
    if (c.folder[0] != '\0') {
        const std::string chattr = findProgram("chattr");
        if (chattr.empty()) GTEST_SKIP() << "chattr is not installed";
        fs::create_directories(dir + "/data/1/1");
        fs::create_directories(dir + "/" + c.folder);
        if (!succeeds(chattr, {"+i", dir + "/" + c.folder}, dir)) GTEST_SKIP() << "chattr +i does not work here";
        m_immutable = dir + "/" + c.folder;
    }
    if (c.file[0] != '\0') {
        fs::create_directories(fs::path(dir + "/" + c.file).parent_path());
        std::ofstream(dir + "/" + c.file) << "not a folder\n";
    }
    const HostResult run = runHost({"--data", "data", "--trace", "trace", "--frames", "100"}, dir);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("NitroMain"), std::string::npos) << "the module started:\n" << run.out;
}

const FolderCase kFolderCases[] = {
    {"TraceFolder", "trace", "", "cannot write the trace folder trace/: Operation not permitted"},
    {"SaveFolder", "data/1/1", "", "cannot write the save folder data/1/1/: Operation not permitted"},
    {"PlayerFolder", "data/1", "", "cannot write the player folder data/1/: Operation not permitted"},
    {"PlayerFolderIsAFile", "", "data/1", "the player folder data/1 is a file, not a folder"},
    {"SaveFolderIsAFile", "", "data/1/1", "the save folder data/1/1 is a file, not a folder"},
    // A linked save is written beside the file the link leads to, in a folder that is the user's to make.
    {"LinkedSaveFolder", "data/1/1/synced", "",
     "cannot write the linked save folder data/1/1/synced: Operation not permitted", "synced/game.sav"},
    {"LinkedSaveFolderMissing", "", "", "no linked save folder data/1/1/synced/gone", "synced/gone/game.sav"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BadUseFolder, ::testing::ValuesIn(kFolderCases),
                         [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

// Without a display SDL would fall back to a driver that shows nothing, and the run would play in a
// window nobody sees; asked for by name, that driver is used. Refused, the run has made none of the
// folders it was given.
TEST(BadUseNoDisplay, AWindowWithoutADisplayIsBadUseUnlessTheOffscreenDriverIsAsked) {
    const std::string dir = makeTempFolder();
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions = "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0";
    const std::vector<std::string> args{"--window", "--frames", "30", "--data", "data", "--trace", "trace",
                                        "--shots-every", "10", "every", "--shot", "5:shot/a.png"};
    const char* const folders[] = {"data", "trace", "every", "shot"};
    struct Refused {
        const char* driver;
        const char* message;
    };
    // A driver asked for by name that finds no display does not start at all.
    for (const Refused& c : {Refused{"", "--window found no display"},
                             Refused{"x11", "--window cannot start SDL's video: "}}) {
        const HostResult run = runHost(args, dir, {"DISPLAY=", "WAYLAND_DISPLAY=", std::string("SDL_VIDEODRIVER=") + c.driver,
                                                   "SDL_AUDIODRIVER=dummy", asanOptions});
        EXPECT_EQ(run.status, 2) << c.driver << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("NitroMain"), std::string::npos) << "the module started:\n" << run.out;
        for (const char* folder : folders) EXPECT_FALSE(fs::exists(dir + "/" + folder)) << c.driver << ": " << folder;
    }

    const HostResult asked = runHost(
        args, dir, {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", asanOptions});
    EXPECT_EQ(asked.status, 0) << asked.err;
    EXPECT_NE(asked.out.find("NitroMain9"), std::string::npos) << asked.out;
    for (const char* folder : folders) EXPECT_TRUE(fs::is_directory(dir + "/" + folder)) << folder;
}

// What looks like bad use and is not: a byte-order mark before the first key or event, settings
// that are no regular file (/dev/null, a pipe as --settings <(...) gives), and an option of the
// window in a headless run, which is said to be ignored.
TEST(BadUseLookalikes, AreReadAsTheyCome) {
    const std::string dir = makeTempFolder();
    std::ofstream(dir + "/bom.settings") << "\xEF\xBB\xBFplayer_name = Ada\n";
    std::ofstream(dir + "/bom.input") << "\xEF\xBB\xBF" "10 touch 5 5\n11 release 5 5\n";
    std::ofstream(dir + "/empty.input") << "";
    std::ofstream(dir + "/comments.input") << "# nothing yet\n\n";
    std::ofstream(dir + "/late.input") << "0 touch 5 5\n+1 release 5 5\n5 press a\n+1 unpress a\n";
    std::ofstream(dir + "/onelate.input") << "0 touch 5 5\n+1 release 5 5\n+3 press a\n";
    struct Lookalike {
        std::vector<std::string> args;
        const char* said;  // a line stderr must hold; empty: none
    };
    const Lookalike lookalikes[] = {
        {{"--settings", "bom.settings"}, ""},
        {{"--input", "bom.input"}, ""},
        {{"--settings", "/dev/null"}, ""},
        {{"--scale", "3"}, "bowshop-host: --scale applies to the window only (--window); ignored\n"},
        // A script that does nothing, and events the run ends before, are said; the run goes on.
        {{"--input", "empty.input"},
         "bowshop-host: the input script empty.input holds no events; the run plays without input\n"},
        {{"--input", "comments.input"},
         "bowshop-host: the input script comments.input holds no events; the run plays without input\n"},
        {{"--input", "late.input"},
         "bowshop-host: 2 events of the input script late.input, from frame 5 on (line 3), are past the end of a run "
         "of 2 frames (--frames 2) and not played\n"},
        {{"--input", "onelate.input"},
         "bowshop-host: 1 event of the input script onelate.input, from frame 4 on (line 3), is past the end of a run "
         "of 2 frames (--frames 2) and not played\n"},
    };
    for (const Lookalike& c : lookalikes) {
        std::vector<std::string> args{"--frames", "2", "--data", "data"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const HostResult run = runHost(args, dir);
        EXPECT_EQ(run.status, 0) << c.args[1] << ": " << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.args[1] << ": " << run.err;
    }

    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    const std::string settings = "player_name = Ada\n";
    ASSERT_EQ(write(fds[1], settings.data(), settings.size()), static_cast<ssize_t>(settings.size()));
    close(fds[1]);
    const pid_t pid = spawn(BOWSHOP_HOST, {"--frames", "2", "--data", "data", "--settings", "/dev/fd/" + std::to_string(fds[0])},
                            dir, dir + "/pipe.out", dir + "/pipe.err", {}, fds[0]);
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(dir + "/pipe.err");
}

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
