/*
 * Checks the panic screen. show and showDirect print their text, and when told to halt they end
 * the process with the halt status. DebugStream's default console hook panics the same way.
 * Over-long text is cut, and showDirect without a halt returns normally.
 */
#include "dslib/debug/DebugStream.h"
#include "platform/vblank/PanicScreen.h"
#include "standin/Halt.h"
#include "support/DeathTestStyle.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using dslib::PanicScreen;

// The panic ends the process with the halt's own status after printing its text.
bool panicked(int status)
{
    // True only for a normal exit with the halt's status, so a signal or any other exit code fails
    // the test.
    return WIFEXITED(status) && WEXITSTATUS(status) == standin::kHaltStatus;
}

// A death test matches the child's error stream; the panic prints to standard output, so the child
// sends that there.
void toErrorStream()
{
    // Flushing first sends any pending output to the old descriptor before stdout is pointed at
    // stderr.
    std::fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
}

TEST(PanicDeathTest, FormattedMessageIsPrintedThenTheProcessEnds)
{
    GTEST_FLAG_SET(death_test_style, test_support::freshChildDeathTestStyle());
    // The comma expression runs the redirect inside the child, just before the panic.
    EXPECT_EXIT((toErrorStream(), PanicScreen::show("save failed: %d", 42)), panicked, "save failed: 42");
}

TEST(PanicDeathTest, WideTextIsNarrowedAndShown)
{
    GTEST_FLAG_SET(death_test_style, test_support::freshChildDeathTestStyle());
    EXPECT_EXIT((toErrorStream(), PanicScreen::showDirect(L"LOAD_ERROR_TEXT", true)), panicked, "LOAD_ERROR_TEXT");
}

TEST(PanicDeathTest, DebugStreamDefaultHookPanics)
{
    GTEST_FLAG_SET(death_test_style, test_support::freshChildDeathTestStyle());
    EXPECT_EXIT((toErrorStream(),
                 Debug::DebugStream::defaultConsoleMessageHookFunction(Debug::DEBUG_LEVEL_ERROR, "assert hit", 10)),
                panicked, "assert hit");
}

TEST(PanicScreen, LongMessagesAreCut)
{
    const std::string longText(3000, 'k');
    ::testing::internal::CaptureStdout();
    PanicScreen::add("%sEND", longText.c_str());
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // Text of 3000 characters plus "END" is cut to its first 2047 characters, so "END" never
    // appears.
    EXPECT_EQ(printed, std::string(2047, 'k'));
}

TEST(PanicScreen, WithoutHaltItReturns)
{
    ::testing::internal::CaptureStdout();
    PanicScreen::showDirect("only a note", false);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // After showDirect returns, the screen counts as set up and g_shouldHalt is set.
    EXPECT_TRUE(PanicScreen::isSetUp());
    EXPECT_TRUE(g_shouldHalt);
    PanicScreen::setAdditionalInfo("ignored");
    EXPECT_NE(printed.find("only a note"), std::string::npos) << printed;
}

}  // namespace
