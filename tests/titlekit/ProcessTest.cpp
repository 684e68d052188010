// Starting the sound programs: a missing program is told apart from one that failed, also where the
// spawn succeeds and only the child finds the program missing (exit 127 without a word, as POSIX
// allows and as user-mode emulation does).
#include "titlekit/process.h"

#include <gtest/gtest.h>

namespace {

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

}  // namespace
