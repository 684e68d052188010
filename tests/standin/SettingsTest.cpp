#include "StandinTestSupport.h"
#include "standin/Settings.h"

using standin::Settings;
using standin_test::TempFolder;
using standin_test::writeFile;

TEST(Settings, FileValuesOverDefaultsAndDerivedFolders) {
    TempFolder folder;
    const std::string file = folder.path() + "settings.txt";
    writeFile(file,
              "# the sample title\n"
              "  title_path = /titles/sample  \n"
              "\n"
              "data_path=/players\n"
              "player_id = 7\n"
              "player_name = Ada Lovelace\n"
              "player_grade = 3\n"
              "package_id = 12\n"
              "locale = en-gb\n"
              "platform_name = MAVE\n"
              "display_width = 480\n"
              "display_height = 272\n"
              "developer = 1\n"
              "audio_path = /a/one; /a/two/ ;\n"
              "downloads = /dl/item1;/dl/item2\n"
              "trace_path = /tmp/trace\n");
    Settings settings;
    std::string error;
    ASSERT_TRUE(Settings::load(file, settings, error)) << error;
    settings.finish();
    EXPECT_EQ(settings.titlePath, "/titles/sample/");
    EXPECT_EQ(settings.dataPath, "/players/");
    EXPECT_EQ(settings.artPath, "/titles/sample/system/art/");
    EXPECT_EQ(settings.fontPath, "/titles/sample/system/fonts/");
    EXPECT_EQ(settings.audioPaths, (std::vector<std::string>{"/a/one/", "/a/two/"}));
    EXPECT_EQ(settings.playerId, 7u);
    EXPECT_EQ(settings.playerName, "Ada Lovelace");
    EXPECT_EQ(settings.playerGrade, 3u);
    EXPECT_EQ(settings.packageId, 12u);
    EXPECT_EQ(settings.locale, "en-gb");
    EXPECT_EQ(settings.platformName, "MAVE");
    EXPECT_EQ(settings.displayWidth, 480);
    EXPECT_EQ(settings.displayHeight, 272);
    EXPECT_TRUE(settings.developer);
    EXPECT_EQ(settings.downloads, (std::vector<std::string>{"/dl/item1/", "/dl/item2/"}));
    EXPECT_EQ(settings.tracePath, "/tmp/trace/");
}

TEST(Settings, DefaultsAndLoadOverABase) {
    TempFolder folder;
    const std::string file = folder.path() + "settings.txt";
    writeFile(file, "locale = en-au\n");
    Settings settings;
    settings.titlePath = "/base/title";
    settings.playerId = 5;
    std::string error;
    ASSERT_TRUE(Settings::load(file, settings, error)) << error;
    settings.finish();
    EXPECT_EQ(settings.titlePath, "/base/title/");
    EXPECT_EQ(settings.playerId, 5u);
    EXPECT_EQ(settings.locale, "en-au");
    EXPECT_EQ(settings.dataPath, "./data/");
    EXPECT_EQ(settings.audioPaths, (std::vector<std::string>{"/base/title/audio/"}));
    EXPECT_EQ(settings.platformName, "Vistrel");
    EXPECT_EQ(settings.displayWidth, 320);
    EXPECT_EQ(settings.displayHeight, 240);
    EXPECT_FALSE(settings.developer);
    EXPECT_TRUE(settings.downloads.empty());
    EXPECT_TRUE(settings.tracePath.empty());
}

TEST(Settings, BadLinesFailWithTheirLineNumberAndChangeNothing) {
    struct Case {
        const char* text;
        const char* expected;  // part of the message after "file:"
    };
    const Case cases[] = {
        {"locale = en-us\nno equals sign here\n", ":2: expected \"key = value\""},
        {"= value\n", ":1: missing key"},
        {"# fine\n\ncolour = red\n", ":3: unknown key \"colour\""},
        {"player_id = seven\n", ":1: player_id needs"},
        {"player_id = -1\n", ":1: player_id needs"},
        {"player_id = 4294967296\n", ":1: player_id needs"},
        {"player_grade = 2x\n", ":1: player_grade needs"},
        {"display_width = 0\n", ":1: display_width needs"},
        {"display_height = 70000\n", ":1: display_height needs"},
        {"developer = maybe\n", ":1: developer needs"},
    };
    TempFolder folder;
    const std::string file = folder.path() + "settings.txt";
    for (const Case& c : cases) {
        writeFile(file, c.text);
        Settings settings;
        settings.locale = "xx-yy";
        std::string error;
        EXPECT_FALSE(Settings::load(file, settings, error)) << c.text;
        EXPECT_NE(error.find(file + c.expected), std::string::npos) << c.text << " gave: " << error;
        EXPECT_EQ(settings.locale, "xx-yy") << "a failed load must leave the settings as they were";
    }
}

TEST(Settings, UnreadableFileFails) {
    Settings settings;
    std::string error;
    EXPECT_FALSE(Settings::load("/nonexistent/settings.txt", settings, error));
    EXPECT_NE(error.find("/nonexistent/settings.txt"), std::string::npos);
}

TEST(Settings, SetFinishesAndCurrentReportsIt) {
    Settings settings;
    settings.titlePath = "/t";
    Settings::set(settings);
    EXPECT_EQ(Settings::current().titlePath, "/t/");
    EXPECT_EQ(Settings::current().artPath, "/t/system/art/");
    Settings::set(Settings());
    EXPECT_EQ(Settings::current().titlePath.back(), '/');
}

TEST(Settings, CommentsStartAtAHashAfterABlank) {
    TempFolder folder;
    const std::string file = folder.path() + "settings.txt";
    writeFile(file,
              "#comment\n"
              "   # indented comment\n"
              "player_name = Sam # the tester\n"
              "title_path = /titles/take#2\n"
              "display_width = 480\t# tablet\n");
    Settings settings;
    std::string error;
    ASSERT_TRUE(Settings::load(file, settings, error)) << error;
    EXPECT_EQ(settings.playerName, "Sam");
    EXPECT_EQ(settings.titlePath, "/titles/take#2");
    EXPECT_EQ(settings.displayWidth, 480);
}
