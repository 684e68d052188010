// The host application through its export: start-up, warm-up, frame pacing and the usage log.
#include "platform/app/CreateApp.h"
#include "platform/app/ZoApp.h"
#include "platform/app/ZoPickerState.h"

#include "dslib/ui/NewBorderPanel.h"
#include "dslib/ui/QuestionDialog.h"
#include "dslibi/dslibi.h"

#include "../TempDir.h"

#include "dslib/gfx/GLDispatch.h"

#include "Graphics2D.h"

#include "standin/Clock.h"
#include "standin/FrameStats.h"
#include "standin/HostBridge.h"
#include "standin/Settings.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kSecond = 1000000000ull;

class ZoAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = standin::Settings::current();
        standin::Settings s = saved;
        s.titlePath = title.path();       // no meta.inf: invalid meta information
        s.dataPath = data.path();
        s.tracePath = trace.path();
        s.finish();
        standin::Settings::set(s);
        standin::Clock::useVirtual(timespec{100, 0}, 1700000000u);
        app = CreateApp(nullptr);
    }

    void TearDown() override
    {
        app.reset();
        standin::Clock::useReal();
        standin::Settings::set(saved);
        ZoApp::setExitType(1);
    }

    // One host frame; true when it cleared and swapped the frame buffer.
    bool update()
    {
        const uint64_t swaps = standin::HostBridge::swapCount();
        const uint64_t clears = standin::HostBridge::clearCount();
        app->Update();
        const bool swapped = standin::HostBridge::swapCount() != swaps;
        EXPECT_EQ(swapped, standin::HostBridge::clearCount() != clears);
        return swapped;
    }

    void enterAndWarmUp()
    {
        app->Enter();
        for (int i = 0; i < ZoApp::kWarmUpFrames; ++i)
            ASSERT_TRUE(update()) << "warm-up frame " << i + 1;
    }

    // Moves the clock to start nanoseconds into the next whole second and admits a frame there.
    void admitAt(long start)
    {
        const timespec now = standin::Clock::monotonic();
        standin::Clock::advance(kSecond - static_cast<uint64_t>(now.tv_nsec) + static_cast<uint64_t>(start));
        ASSERT_TRUE(update()) << "a new whole second always runs";
    }

    std::vector<std::string> usageLog() const
    {
        std::vector<std::string> lines;
        std::ifstream in(trace.path() + "usage.jsonl");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    standin::Settings saved;
    TempDir title, data, trace;
    boost::shared_ptr<CAppInterface> app;
};

TEST_F(ZoAppTest, EnterPrintsTheStartUpStepsInOrder)
{
    ::testing::internal::CaptureStdout();
    app->Enter();
    const std::string out = ::testing::internal::GetCapturedStdout();
    size_t at = 0;
    for (int step = 1; step <= 9; ++step) {
        const std::string label = "NitroMain" + std::to_string(step) + "\n";
        const size_t found = out.find(label, at);
        ASSERT_NE(std::string::npos, found) << label << "missing or out of order in:\n" << out;
        at = found + label.size();
    }
    EXPECT_NE(nullptr, ZoPickerState::mState);
    app->Exit();
    EXPECT_EQ(nullptr, ZoPickerState::mState) << "the picker state goes with the handler";
}

// The engine's start-up gives the question dialog the game's look and border panels their sprite
// parameters.
TEST_F(ZoAppTest, EnterSetsTheLookOfTheQuestionDialog)
{
    using dslib::QuestionDialog;
    app->Enter();
    EXPECT_STREQ(QuestionDialog::ms_pDialogBackground, "ui/panels/pause");
    EXPECT_STREQ(QuestionDialog::ms_pTitleFont, "/fonts/foreverFriends14.fnt");
    EXPECT_STREQ(QuestionDialog::ms_pTextFont, "/fonts/smallUI.fnt");
    EXPECT_STREQ(QuestionDialog::ms_pYesImage, "ui/buttons/confirm");
    EXPECT_STREQ(QuestionDialog::ms_pOkImage, "ui/buttons/confirm");
    EXPECT_STREQ(QuestionDialog::ms_pNoImage, "ui/buttons/cancel");
    EXPECT_STREQ(QuestionDialog::ms_pCancelImage, "ui/buttons/cancel");
    EXPECT_EQ(QuestionDialog::ms_textColor, 0);
    EXPECT_TRUE(dslib::NewBorderPanel::ms_useProperties);
    // The rest of the look keeps the engine's own values.
    EXPECT_STREQ(QuestionDialog::ms_pButtonFont, "/fonts/bigUI.fnt");
    EXPECT_FALSE(QuestionDialog::ms_useLabelsOnButtons);
    app->Exit();
}

// The first 29 host frames clear and swap whatever the clock says; the 30th is paced.
TEST_F(ZoAppTest, WarmUpRunsTwentyNineHostFramesThenPaces)
{
    enterAndWarmUp();
    EXPECT_FALSE(update()) << "no time has passed since construction";
    standin::Clock::advance(ZoApp::kMinFrameGapNs + 1);
    EXPECT_TRUE(update());
    app->Exit();
}

// An engine frame clears to black itself, after the host's clear in the colour the application
// gave the platform at start (white), which stays the platform's; its GL work reaches the host once
// per engine frame.
TEST_F(ZoAppTest, AnEngineFrameClearsToBlackItselfAndReportsItsWork)
{
    enterAndWarmUp();
    const uint64_t reports = standin::FrameStats::reports();
    const uint32_t moduleClears = dslib::gl::clearCalls();
    standin::Clock::advance(ZoApp::kMinFrameGapNs + 1);
    ASSERT_TRUE(update());
    EXPECT_EQ(dslib::gl::clearCalls(), moduleClears + 1);
    GLfloat clearColour[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    EXPECT_EQ(std::vector<GLfloat>(clearColour, clearColour + 4), (std::vector<GLfloat>{0, 0, 0, 1}));
    EXPECT_EQ(standin::FrameStats::reports(), reports + 1);
    EXPECT_EQ(standin::FrameStats::last().clears, 1u);
    EXPECT_FALSE(update()) << "a paced-out host frame runs no engine frame";
    EXPECT_EQ(standin::FrameStats::reports(), reports + 1);

    CGraphics2D::Instance()->clearBuffer();
    const standin::Frame frame = standin::HostBridge::readFrame();
    ASSERT_FALSE(frame.rgba.empty());
    EXPECT_EQ(std::vector<uint8_t>(frame.rgba.begin(), frame.rgba.begin() + 4), (std::vector<uint8_t>{255, 255, 255, 255}))
        << "the host's clear keeps the colour Enter gave it";
    app->Exit();
}

// The platform may draw between the module's frames: each drawing pass starts from a reset state
// cache, so a state changed behind the cache's back does not carry into the module's drawing.
TEST_F(ZoAppTest, EachFrameResetsTheStateCacheItDrawsThrough)
{
    enterAndWarmUp();
    DSLIBI_SetScreenBrightness(0);  // no fade quad, which sets states of its own
    standin::Clock::advance(ZoApp::kMinFrameGapNs + 1);
    ASSERT_TRUE(update());
    glDisable(GL_BLEND);
    glDisableClientState(GL_COLOR_ARRAY);
    standin::Clock::advance(ZoApp::kMinFrameGapNs + 1);
    ASSERT_TRUE(update());
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
    app->Exit();
}

struct PacingCase {
    const char* name;
    long start;      // nanoseconds into a whole second of the last admitted frame
    uint64_t gap;    // nanoseconds until the next host frame
    bool runs;
};

class ZoAppPacingTest : public ZoAppTest, public ::testing::WithParamInterface<PacingCase> {};

TEST_P(ZoAppPacingTest, AdmitsAFrameOnlyAfterTheMinimumGapOrInANewSecond)
{
    enterAndWarmUp();
    admitAt(GetParam().start);
    standin::Clock::advance(GetParam().gap);
    EXPECT_EQ(GetParam().runs, update());
    app->Exit();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZoAppPacingTest,
    ::testing::Values(PacingCase{"gap16666665Skipped", 1000, 16666665, false},
                      PacingCase{"gap16666666Runs", 1000, 16666666, true},
                      PacingCase{"tenMillisecondsSkipped", 500000000, 10000000, false},
                      PacingCase{"newSecondAfterOneMicrosecondRuns", 999999000, 1000, true},
                      PacingCase{"newSecondAfterTenMillisecondsRuns", 995000000, 10000000, true}),
    [](const ::testing::TestParamInfo<PacingCase>& info) { return info.param.name; });

// A state that counts the host's calls.
class ProbeState : public CGameStateBase {
public:
    void Suspend() override {}
    void Resume() override {}
    void Enter(void*) override { ++enters; }
    void Update(CGameStateHandler*) override { ++updates; }
    void Exit() override { ++exits; }
    int enters = 0;
    int updates = 0;
    int exits = 0;
};

// A host frame that comes too early does nothing at all: neither an outside state request nor the
// host's handler runs until the next admitted frame.
TEST_F(ZoAppTest, SkippedFrameRunsNeitherTheRequestNorTheHandler)
{
    ProbeState probe;
    enterAndWarmUp();
    admitAt(0);
    ZoApp::RequestNewState(&probe);
    standin::Clock::advance(1000000);
    EXPECT_FALSE(update());
    EXPECT_EQ(0, probe.enters);
    standin::Clock::advance(ZoApp::kMinFrameGapNs);
    EXPECT_TRUE(update());
    EXPECT_EQ(1, probe.enters);
    EXPECT_EQ(1, probe.updates);
    EXPECT_FALSE(ZoApp::newState_);
    EXPECT_EQ(nullptr, ZoApp::newStateRequested_);
    app->Exit();
    EXPECT_EQ(1, probe.exits);
}

// Resume restarts the pace: the first host frame after it waits for the minimum gap again.
TEST_F(ZoAppTest, ResumeRestartsThePace)
{
    enterAndWarmUp();
    admitAt(0);
    app->Suspend();
    standin::Clock::advance(500000000);
    app->Resume();
    standin::Clock::advance(1000000);
    EXPECT_FALSE(update());
    standin::Clock::advance(ZoApp::kMinFrameGapNs);
    EXPECT_TRUE(update());
    app->Exit();
}

struct UsageCase {
    const char* name;
    const char* meta;       // the title's meta.inf, or null for none
    bool userExit;          // the game called setExitType(0) before Exit
    const char* titleStart;
    const char* titleExit;
};

class ZoAppUsageTest : public ZoAppTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(ZoAppUsageTest, LogsTitleStartAndExit)
{
    if (GetParam().meta)
        title.write("meta.inf", GetParam().meta);
    app->Enter();
    if (GetParam().userExit)
        ZoApp::setExitType(0);
    app->Exit();
    const std::vector<std::string> lines = usageLog();
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(GetParam().titleStart, lines[0]);
    EXPECT_EQ(GetParam().titleExit, lines[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZoAppUsageTest,
    ::testing::Values(
        UsageCase{"missingMetaAndSystemExit", nullptr, false,
                  R"({"record":"TitleStart","productId":0,"partNumber":"000-000000","packageVersion":"0.0.0.0","logDataVersion":0})",
                  R"({"record":"TitleExit","exitType":3})"},
        UsageCase{"metaWithoutProductIdIsInvalid", "PartNumber=123-456789\nPackageVersion=2.0.0.1\n", false,
                  R"({"record":"TitleStart","productId":0,"partNumber":"000-000000","packageVersion":"0.0.0.0","logDataVersion":0})",
                  R"({"record":"TitleExit","exitType":3})"},
        UsageCase{"validMetaAndUserExit", "ProductID=4242\nPartNumber=123-456789\nPackageVersion=2.0.0.1\n", true,
                  R"({"record":"TitleStart","productId":4242,"partNumber":"123-456789","packageVersion":"2.0.0.1","logDataVersion":1})",
                  R"({"record":"TitleExit","exitType":1})"}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return info.param.name; });

}  // namespace
