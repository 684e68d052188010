#include "StandinTestSupport.h"
#include "standin/MissingData.h"

#include <filesystem>

using standin::MissingData;
using standin_test::readLines;

namespace {
struct MissingDataTest : standin_test::StandinTest {
    std::string reportPath() const { return m_settings.tracePath + "missing.jsonl"; }
};
}  // namespace

TEST_F(MissingDataTest, OneLinePerDistinctItemWithItsFirstReasonAndFrame) {
    MissingData::setFrame(31);
    MissingData::report("menu", "json/Title.json", "damaged: Line 3, Column 5: Missing ',' or '}'");
    MissingData::setFrame(40);
    MissingData::report("menu", "json/Title.json", "not found");  // a repeat: nothing new
    MissingData::report("file", "json/Title.json", "not found");  // another kind: another item
    MissingData::report("clip", "a \"quoted\"\tname.ogg", "not found");
    MissingData::report("string", "", "");
    EXPECT_EQ(MissingData::count(), 4u);
    EXPECT_EQ(readLines(reportPath()),
              (std::vector<std::string>{
                  R"({"kind":"menu","name":"json/Title.json","reason":"damaged: Line 3, Column 5: Missing ',' or '}'","frame":31})",
                  R"({"kind":"file","name":"json/Title.json","reason":"not found","frame":40})",
                  R"({"kind":"clip","name":"a \"quoted\"\tname.ogg","reason":"not found","frame":40})",
                  R"({"kind":"string","name":"","reason":"","frame":40})",
              }));
}

TEST_F(MissingDataTest, ResetStartsAnEmptyReportThatForgetsEarlierItems) {
    EXPECT_TRUE(std::filesystem::is_regular_file(reportPath())) << "a run that misses nothing leaves an empty file";
    EXPECT_TRUE(readLines(reportPath()).empty());
    MissingData::setFrame(5);
    MissingData::report("level", "/levels/HomeLevelData.blob", "not found");
    MissingData::reset();
    EXPECT_EQ(MissingData::count(), 0u);
    EXPECT_TRUE(readLines(reportPath()).empty());
    MissingData::report("level", "/levels/HomeLevelData.blob", "not found");
    EXPECT_EQ(readLines(reportPath()),
              (std::vector<std::string>{R"({"kind":"level","name":"/levels/HomeLevelData.blob","reason":"not found","frame":0})"}));
}

TEST_F(MissingDataTest, WithoutATraceFolderItemsAreOnlyCounted) {
    standin::Settings settings = m_settings;
    settings.tracePath.clear();
    apply(settings);
    MissingData::reset();
    MissingData::report("table", "/csv/OrletConfigData.dat", "not found");
    MissingData::report("table", "/csv/OrletConfigData.dat", "not found");
    EXPECT_EQ(MissingData::count(), 1u);
    EXPECT_TRUE(readLines(reportPath()).empty());
}
