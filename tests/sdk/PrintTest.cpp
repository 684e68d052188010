// Debug printing: standard output and the platform's debug module, the text passed as data.
#include <gtest/gtest.h>

#include "Kelm/DebugMPI.h"
#include "sdk/gles11.h"
#include "sdk/os.h"
#include "standin/Halt.h"

#include <string>

namespace {

// Sets the debug module's level to 5 for each test, where the text reaches both streams; TearDown
// puts back the level read in SetUp so it doesn't outlast the test.
class PrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedLevel = m_debug.GetDebugLevel();
        m_debug.SetDebugLevel(5);
    }
    void TearDown() override { m_debug.SetDebugLevel(m_savedLevel); }

    Carvossa::Kelm::CDebugMPI m_debug{1024};
    int m_savedLevel = 0;
};

TEST_F(PrintTest, PrintfWritesTheTextToBothOutputs) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    OSi_Printf("frame %d of %s", 7, "intro");
    // At level 5 the formatted text goes to both streams unchanged, with no newline added.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "frame 7 of intro");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "frame 7 of intro");
}

TEST_F(PrintTest, PercentSignsInTheTextArePrintedUnchanged) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // The text is passed as an argument to "%s", so its own % signs are printed as they are and
    // not read as conversions.
    OSi_Printf("%s", "100% %s %n done");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "100% %s %n done");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "100% %s %n done");
}

TEST_F(PrintTest, LongOutputIsCutAt4095Characters) {
    const std::string text(6000, 'x');
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    OSi_Printf("%s", text.c_str());
    // 6000 characters come out as 4095 on each stream.
    EXPECT_EQ(::testing::internal::GetCapturedStderr().size(), 4095u);
    EXPECT_EQ(::testing::internal::GetCapturedStdout().size(), 4095u);
}

TEST_F(PrintTest, DebugModuleLevelFiltersPrintfButNotStandardOutput) {
    // Below 5, the stderr copy is dropped while standard output still gets the text.
    m_debug.SetDebugLevel(4);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    OSi_Printf("quiet");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "quiet");
}

TEST_F(PrintTest, WarningAddsFileAndLine) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // stderr gets a "file:line Warn:" prefix with no newline; stdout gets only the message plus a
    // newline, and %% becomes a single %.
    OSi_Warning("file.cpp", 42, "low %s%%", "memory");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "file.cpp:42 Warn:low memory%");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "low memory%\n");
}

TEST_F(PrintTest, GlesLogPrintsAFixedText) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // The format and its arguments are ignored; both streams get the same fixed text.
    GLES11_Log("%d %s", 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "GLES11_Log \n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "GLES11_Log \n");
}

TEST(PanicDeathTest, PanicEndsTheProcessWithTheHaltStatus) {
    // The third argument is a regular expression matched against stderr; the process must exit
    // with standin::kHaltStatus after printing the "file:line Panic:" prefix and the formatted
    // message.
    EXPECT_EXIT(OSi_Panic("file.cpp", 9, "broken %d", 3), ::testing::ExitedWithCode(standin::kHaltStatus),
                "file.cpp:9 Panic:broken 3");
    // TPanic formats the same way, and the % in its argument comes out unchanged.
    EXPECT_EXIT(OSi_TPanic("file.cpp", 10, "%s", "50%"), ::testing::ExitedWithCode(standin::kHaltStatus),
                "file.cpp:10 Panic:50%");
}

}  // namespace
