#include "LogFile.h"
#include "QRX.h"
#include "StandinTestSupport.h"

using standin_test::makeFolder;
using standin_test::readFile;
using standin_test::readLines;
using standin_test::writeFile;

namespace {
struct QRXTest : standin_test::StandinTest {};
}  // namespace

TEST_F(QRXTest, SystemAndProfileReportTheSettings) {
    standin::Settings settings = m_settings;
    settings.playerId = 2;
    settings.playerName = "Robin";
    settings.playerGrade = 4;
    settings.locale = "en-gb";
    settings.developer = true;
    apply(settings);
    QRX::CSystem system;
    EXPECT_EQ(system.GetCurrentPlayerID(), 2u);
    EXPECT_EQ(system.GetLocale().raw(), "en-gb");
    EXPECT_TRUE(system.AreCheatsEnabled());
    QRX::CPlayerProfile profile(2);
    EXPECT_EQ(profile.GetName().raw(), "Robin");
    EXPECT_EQ(profile.GetGrade(), 4u);
}

TEST_F(QRXTest, MetaInformation) {
    struct Case {
        const char* text;  // null: no file
        bool valid;
        uint32_t productId;
        const char* partNumber;
        int mdlType;
    };
    const Case cases[] = {
        {"ProductID=12345\nPartNumber=152-11234\nPackageVersion=1.2.3.4\nMDLType=3\n", true, 12345, "152-11234", 3},
        {"  ProductID = 0x1F \r\nMDLType = 8\r\n", true, 31, "", 8},
        {"ProductID=0\n", true, 0, "", 0},
        {"ProductID=007\n", true, 7, "", 0},  // leading zeros are decimal
        {"PartNumber=1\nPackageVersion=2\n", false, 0, "1", 0},
        {"ProductID=\n", false, 0, "", 0},
        {"ProductID=abc\n", false, 0, "", 0},
        {"ProductID=-5\n", false, 0, "", 0},
        {"ProductID=4294967296\n", false, 0, "", 0},
        {"ProductID=12 34\n", false, 0, "", 0},
        {"garbage without equals\nProductID=5\nMDLType=x\n", true, 5, "", 0},
        {"", false, 0, "", 0},
        {nullptr, false, 0, "", 0},
    };
    int index = 0;
    for (const Case& c : cases) {
        const std::string folder = m_folder.path() + "item" + std::to_string(index++);
        makeFolder(folder);
        if (c.text != nullptr) {
            writeFile(folder + "/meta.inf", c.text);
        }
        // The folder is given with or without its trailing slash.
        for (const std::string& given : {folder, folder + "/"}) {
            QRX::CMetaInfo meta(given);
            EXPECT_EQ(meta.IsValid(), c.valid) << (c.text ? c.text : "(no file)");
            if (c.valid) {
                EXPECT_EQ(meta.GetProductId(), c.productId) << c.text;
                EXPECT_EQ(meta.GetPartNumber().raw(), c.partNumber) << c.text;
                EXPECT_EQ(meta.GetMDLType(), c.mdlType) << c.text;
            }
        }
    }
    // A huge file is not meta information, and is named as damaged in the missing-data report (as
    // is a missing one); the title's own is named relative to the title.
    const std::string big = m_folder.path() + "big";
    makeFolder(big);
    writeFile(big + "/meta.inf", "ProductID=1\n" + std::string(200000, '#'));
    EXPECT_FALSE(QRX::CMetaInfo(big).IsValid());
    // A folder in the meta file's place is named as one.
    const std::string folderMeta = m_folder.path() + "folder";
    makeFolder(folderMeta + "/meta.inf");
    EXPECT_FALSE(QRX::CMetaInfo(folderMeta).IsValid());
    writeFile(m_settings.titlePath + "meta.inf", "ProductID=1\n" + std::string(70000, '#'));
    EXPECT_FALSE(QRX::CMetaInfo(m_settings.titlePath).IsValid());
    const std::vector<std::string> missing = readLines(m_settings.tracePath + "missing.jsonl");
    const std::string last = m_folder.path() + "item" + std::to_string(index - 1) + "/meta.inf";
    EXPECT_EQ(missing, (std::vector<std::string>{
                           R"({"kind":"file","name":")" + last + R"(","reason":"not found","frame":0})",
                           R"({"kind":"file","name":")" + big + R"(/meta.inf","reason":"damaged: longer than 65536 bytes","frame":0})",
                           R"({"kind":"file","name":")" + folderMeta +
                               R"(/meta.inf","reason":"damaged: a folder, not a file","frame":0})",
                           R"({"kind":"file","name":"meta.inf","reason":"damaged: longer than 65536 bytes","frame":0})",
                       }));
}

TEST_F(QRXTest, BadgesPersistPerPlayer) {
    QRX::CPlayerProfile profile(1);
    EXPECT_TRUE(profile.GetBadges().empty());
    EXPECT_EQ(profile.AddBadge(0), 0) << "badges are numbered from 1";
    EXPECT_NE(profile.AddBadge(3), 0);
    EXPECT_NE(profile.AddBadge(25), 0);
    EXPECT_NE(profile.AddBadge(3), 0) << "a badge already held counts as stored";
    EXPECT_EQ(QRX::CPlayerProfile(1).GetBadges(), (std::vector<uint32_t>{3, 25}));
    EXPECT_TRUE(QRX::CPlayerProfile(2).GetBadges().empty());
    EXPECT_EQ(readFile(m_settings.dataPath + "1/badges.json"), "{\"badges\":[3,25]}\n");

    writeFile(m_settings.dataPath + "1/badges.json", "{\"badges\":[3,");
    EXPECT_TRUE(profile.GetBadges().empty()) << "a damaged file reads as no badges";
    EXPECT_NE(profile.AddBadge(4), 0);
    EXPECT_EQ(profile.GetBadges(), (std::vector<uint32_t>{4}));
}

TEST_F(QRXTest, MilestonesPersistAndMatch) {
    CMilestones* milestones = CMilestones::Instance();
    EXPECT_TRUE(milestones->GetMatch({"M_QTRB30001"}).empty());
    EXPECT_FALSE(milestones->Add(""));
    EXPECT_TRUE(milestones->Add("M_QTRB30001"));
    EXPECT_TRUE(milestones->Add("code \"quoted\" \\ ü"));
    EXPECT_TRUE(milestones->Add("M_QTRB30001"));
    EXPECT_EQ(milestones->GetMatch({"nope", "code \"quoted\" \\ ü", "M_QTRB30001"}),
              (std::vector<Glib::ustring>{"code \"quoted\" \\ ü", "M_QTRB30001"}));
    EXPECT_EQ(readFile(m_settings.dataPath + "1/milestones.json"),
              "{\"milestones\":[\"M_QTRB30001\",\"code \\\"quoted\\\" \\\\ ü\"]}\n");
    standin::Settings settings = m_settings;
    settings.playerId = 2;
    apply(settings);
    EXPECT_TRUE(milestones->GetMatch({"M_QTRB30001"}).empty()) << "each player has their own";
}

TEST_F(QRXTest, DownloadsAreTheSettingsFoldersWithoutTrailingSlash) {
    standin::Settings settings = m_settings;
    settings.downloads = {"/dl/one", "/dl/two/"};
    apply(settings);
    EXPECT_EQ(QRX::CMicroDownloads().get(1), (std::vector<Glib::ustring>{"/dl/one", "/dl/two"}));
}
