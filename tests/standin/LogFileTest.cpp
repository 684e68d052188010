#include "AppFramework.h"
#include "LogFile.h"
#include "StandinTestSupport.h"

using namespace LogData::Velkarine;
using standin_test::readLines;

namespace {
struct LogFileTest : standin_test::StandinTest {
    std::string logPath() const { return m_settings.tracePath + "usage.jsonl"; }
};
}  // namespace

TEST_F(LogFileTest, EveryRecordIsOneJsonLine) {
    struct Case {
        std::unique_ptr<CLogRecord> record;
        const char* json;
    };
    Case cases[] = {
        {std::make_unique<CTitleStart>(0, "000-000000", "0.0.0.0", 0),
         R"({"record":"TitleStart","productId":0,"partNumber":"000-000000","packageVersion":"0.0.0.0","logDataVersion":0})"},
        {std::make_unique<CTitleStart>(4294967295u, "152-1", "1.0", 1),
         R"({"record":"TitleStart","productId":4294967295,"partNumber":"152-1","packageVersion":"1.0","logDataVersion":1})"},
        {std::make_unique<CTitleExit>(3), R"({"record":"TitleExit","exitType":3})"},
        {std::make_unique<CActivityStart>(12, "", "2.10"),
         R"({"record":"ActivityStart","activityCode":12,"name":"","level":"2.10"})"},
        {std::make_unique<CActivityExit>(0, 255), R"({"record":"ActivityExit","reason":0,"result":255})"},
        {std::make_unique<CCorrectAnswer>(7, "", ""),
         R"({"record":"CorrectAnswer","questionId":7,"answer":"","expected":""})"},
        {std::make_unique<CWrongAnswer>(8, "a", "b"), R"({"record":"WrongAnswer","questionId":8,"answer":"a","expected":"b"})"},
        {std::make_unique<CHintRequest>(9, "hint"), R"({"record":"HintRequest","questionId":9,"text":"hint"})"},
        {std::make_unique<CLevelUp>("2.1"), R"({"record":"LevelUp","level":"2.1"})"},
        {std::make_unique<CLevelDown>("1.10"), R"({"record":"LevelDown","level":"1.10"})"},
        {std::make_unique<CAchievementEarned>(65535), R"({"record":"AchievementEarned","achievementId":65535})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.record->toJson(), c.json);
        ASSERT_TRUE(CAppManager::Instance()->GetLogFile()->Append(*c.record));
    }
    const std::vector<std::string> lines = readLines(logPath());
    ASSERT_EQ(lines.size(), std::size(cases)) << "each record is written and flushed at once";
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i], cases[i].json);
    }
}

TEST_F(LogFileTest, TextsAreEscaped) {
    const std::string nasty = std::string("q\"b\\s/\n\r\t\b\f") + '\x01' + '\x1f' + "\x7f" + "é€😀" + "\xff" + "\xc3" +
                              "\xe2\x82" + "\xed\xa0\x80" + "\xc0\xaf" + "z";
    EXPECT_EQ(CHintRequest(1, nasty).toJson(),
              std::string(R"({"record":"HintRequest","questionId":1,"text":"q\"b\\s/\n\r\t\b\f\u0001\u001f\u007f)") +
                  "é€😀" + R"(\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd\ufffdz"})");
    // An embedded NUL inside the text is kept as an escape, not a cut.
    EXPECT_EQ(CLevelUp(Glib::ustring(std::string("a\0b", 3))).toJson(), R"({"record":"LevelUp","level":"a\u0000b"})");
}

TEST_F(LogFileTest, LogAccumulatesAndFollowsTheTraceFolder) {
    ASSERT_TRUE(CLogFile::Instance()->Append(CTitleExit(1)));
    standin::Settings settings = m_settings;
    settings.tracePath = m_folder.path() + "other/";
    standin_test::makeFolder(settings.tracePath);
    apply(settings);
    ASSERT_TRUE(CLogFile::Instance()->Append(CTitleExit(2)));
    settings.tracePath = m_folder.path() + "trace/";
    apply(settings);
    ASSERT_TRUE(CLogFile::Instance()->Append(CTitleExit(3)));
    EXPECT_EQ(readLines(logPath()).size(), 2u) << "returning to a folder appends";
    EXPECT_EQ(readLines(m_folder.path() + "other/usage.jsonl").size(), 1u);

    settings.tracePath = m_folder.path() + "missing/";
    apply(settings);
    EXPECT_FALSE(CLogFile::Instance()->Append(CTitleExit(4))) << "an unwritable log is reported";
    settings.tracePath.clear();
    apply(settings);
    EXPECT_TRUE(CLogFile::Instance()->Append(CTitleExit(5))) << "no trace folder: nothing to write";
}
