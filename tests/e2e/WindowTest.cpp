// The window: under a virtual X server, the host opens its window, runs and screenshots its frame.
#include "BuildPaths.h"
#include "HostProcess.h"
#include "Png.h"
#include "WaitingProgram.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {
namespace {

// An X server of its own on a free display number, which Xvfb picks and reports (-displayfd).
class VirtualDisplay {
public:
    bool start(const std::string& xvfb, const std::string& folder) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return false;
        m_pid = spawn(xvfb, {"-displayfd", std::to_string(fds[1]), "-screen", "0", "640x480x24", "-nolisten", "tcp"},
                      folder, folder + "/xvfb.out", folder + "/xvfb.err", {}, fds[1]);
        close(fds[1]);
        std::string number;
        char c = 0;
        while (m_pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return false;
        m_display = ":" + number;
        return true;
    }
    ~VirtualDisplay() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

TEST(Window, OpensUnderAVirtualDisplayAndScreenshotsItsFrame) {
    const std::string xvfb = findProgram("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
    const std::string dir = makeTempFolder();
    VirtualDisplay display;
    ASSERT_TRUE(display.start(xvfb, dir)) << readFile(dir + "/xvfb.err");

    // The system libraries under SDL (D-Bus) keep allocations of their own to the end, so leak
    // checking (which the headless runs cover) is off for this run.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions = "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0";
    // Frame 48 is the start-up state's last: all white, before the splash cutscene's logo fades in.
    // The window is three times the display; screenshots keep the display's own size. The sound goes
    // to a device that does not exist: the run plays silent after one line instead of the audio
    // library's own account of the missing device.
    const HostResult run =
        runHost({"--window", "--scale", "3", "--frames", "60", "--shot", "48:w.png", "--data", "data"}, dir,
                {"DISPLAY=" + display.display(), "SDL_AUDIODRIVER=alsa", "AUDIODEV=hw:99,0", asanOptions});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("NitroMain9"), std::string::npos) << run.out;
    const std::string silentLine = "bowshop-host: no sound device (";
    const size_t silent = run.err.find(silentLine);
    ASSERT_NE(silent, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("no sound device", silent + silentLine.size()), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("ALSA lib"), std::string::npos) << run.err;
    Image shot;
    ASSERT_TRUE(readPng(dir + "/w.png", shot));
    EXPECT_EQ(shot.width, 320u);
    EXPECT_EQ(shot.height, 240u);
    EXPECT_EQ(countOtherThan(shot, 255, 255, 255), 0u);
}

// The window's library catches Ctrl-C to ask the game to quit; a run that waits for a build of its
// title has no game yet, and Ctrl-C ends it as it ends a headless one, leaving nothing behind.
TEST(Window, CtrlCEndsARunThatWaitsForABuildOfItsTitle) {
    const std::string xvfb = findProgram("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
    if (std::string(BOWSHOP_EMULATOR)[0] != '\0') GTEST_SKIP() << "starts the host itself";
    const std::string dir = makeTempFolder();
    VirtualDisplay display;
    ASSERT_TRUE(display.start(xvfb, dir)) << readFile(dir + "/xvfb.err");
    std::filesystem::copy(BOWSHOP_TITLE_DIR, dir + "/title", std::filesystem::copy_options::recursive);
    HeldLock build(dir + "/title", LOCK_EX);
    ASSERT_TRUE(build.held());
    const char* asan = std::getenv("ASAN_OPTIONS");
    Child game(spawn(BOWSHOP_HOST, {"--window", "--title", "title", "--data", "data"}, dir, dir + "/host.out",
                     dir + "/host.err",
                     {"DISPLAY=" + display.display(), "SDL_AUDIODRIVER=alsa", "AUDIODEV=hw:99,0",
                      "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0"}));
    ASSERT_TRUE(game.says(dir + "/host.err", "bowshop-host: waiting for the build of title/")) << readFile(dir + "/host.err");
    kill(game.pid(), SIGINT);
    const int status = game.end();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status << ": " << readFile(dir + "/host.err");
    EXPECT_FALSE(std::filesystem::exists(dir + "/data"));
}

}  // namespace
}  // namespace e2e
