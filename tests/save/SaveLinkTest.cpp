// What stands at the save's path when it is not a plain file: a symbolic link the player made (say,
// to a synced folder) stays a link and its file gets the progress; what is no save at all (a folder,
// a pipe, a link that loops or leads to a device) is named and left as it is.
#include "SaveFixture.h"

#include "support/MissingReports.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <functional>

namespace savetest {
namespace {

using dslib::Persistence;

std::string linkText(const std::string& path)
{
    char text[PATH_MAX] = {};
    const ssize_t length = readlink(path.c_str(), text, sizeof text - 1);
    return length < 0 ? std::string("(no link)") : std::string(text, static_cast<size_t>(length));
}

std::string absolute(const std::string& path)
{
    char* resolved = realpath(path.c_str(), nullptr);
    const std::string result = resolved != nullptr ? resolved : path;
    std::free(resolved);
    return result;
}

mode_t modeOf(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

std::vector<uint8_t> readBytes(const std::string& path)
{
    const std::string bytes = kept(path);
    return bytes == "none" ? std::vector<uint8_t>() : std::vector<uint8_t>(bytes.begin(), bytes.end());
}

class SaveLinkTest : public SaveTest {
protected:
    std::string synced() const { return m_folder + "/synced"; }

    // A good save, moved into the synced folder under the name given and linked to by SAVE.DAT,
    // through a second link when asked; gives its bytes.
    std::vector<uint8_t> linkedSave(const std::string& name, bool twoLinks)
    {
        makeSave(21);
        const std::vector<uint8_t> bytes = readSave();
        EXPECT_EQ(std::rename(savePath().c_str(), (synced() + "/" + name).c_str()), 0);
        if (twoLinks) {
            EXPECT_EQ(symlink(("synced/" + name).c_str(), (m_folder + "/via").c_str()), 0);
            EXPECT_EQ(symlink("via", savePath().c_str()), 0);
        } else {
            EXPECT_EQ(symlink(("synced/" + name).c_str(), savePath().c_str()), 0);
        }
        return bytes;
    }

    void SetUp() override
    {
        SaveTest::SetUp();
        ASSERT_EQ(mkdir(synced().c_str(), 0755), 0);
    }
};

// Reads and writes go to the file the link leads to, which keeps its permissions; the link stays,
// and a damaged linked save is kept by a copy of the bytes it leads to.
TEST_F(SaveLinkTest, ALinkedSaveStaysLinked)
{
    struct Case {
        const char* what;
        bool twoLinks;
        bool damaged;  // a slot byte changed in the linked file
        std::string report;
    };
    const Case cases[] = {
        {"a link to the save", false, false, ""},
        {"a link to a link to the save", true, false, ""},
        {"a link to a damaged save", false, true,
         "save SAVE.DAT: damaged: save area 0 fails its CRC check; kept as SAVE.DAT.damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removeTree(m_folder);
        ASSERT_EQ(mkdir(m_folder.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(synced().c_str(), 0755), 0);
        newRun();
        const std::string target = synced() + "/game.sav";
        std::vector<uint8_t> before = linkedSave("game.sav", c.twoLinks);
        if (c.damaged) {
            before[1024 + 5] ^= 0x08;
            writeSave(before);  // through the link
        }
        ASSERT_EQ(chmod(target.c_str(), 0600), 0);
        const std::string link = linkText(savePath());

        newRun();
        test_support::MissingReports reports;
        TestSave save;
        countErrors();
        EXPECT_EQ(save.loadGame(), true);
        save.slot[9] ^= 0x11;
        save.saveGame(false, Persistence::SAVE_TYPE_INDICATOR, false);
        EXPECT_EQ(ms_errors, 0);

        EXPECT_TRUE(S_ISLNK(modeOf(savePath()))) << "the link was replaced";
        EXPECT_EQ(linkText(savePath()), link);
        const std::vector<uint8_t> after = readBytes(target);
        ASSERT_GE(after.size(), 1024u + kSlotSize);
        EXPECT_EQ(wordAt(after, 8), crc32Of(save.slot.data(), kSlotSize)) << "the linked file has not the progress";
        EXPECT_EQ(modeOf(target) & 07777, 0600u);
        if (c.report.empty()) {
            EXPECT_TRUE(reports.summary().empty());
        } else {
            EXPECT_EQ(reports.summary(), std::vector<std::string>{c.report});
            EXPECT_TRUE(kept(savePath() + ".damaged") == bytesOf(before)) << "the kept bytes are not the linked file's";
            EXPECT_TRUE(S_ISREG(modeOf(savePath() + ".damaged")));
        }
    }
}

// A link to a file that is not there yet: the save is made where it leads, and the report says so.
TEST_F(SaveLinkTest, ALinkToAMissingFileMakesTheSaveThere)
{
    ASSERT_EQ(symlink("synced/new.sav", savePath().c_str()), 0);
    test_support::MissingReports reports;
    TestSave save;
    countErrors();
    EXPECT_FALSE(save.loadGame());  // a fresh save, formatted
    EXPECT_EQ(ms_errors, 0);
    EXPECT_EQ(reports.summary(), std::vector<std::string>{"save SAVE.DAT: not found where its link leads, " +
                                                          absolute(synced()) + "/new.sav; made there"});
    EXPECT_EQ(linkText(savePath()), "synced/new.sav");
    const std::vector<uint8_t> made = readBytes(synced() + "/new.sav");
    ASSERT_EQ(made.size(), 2804u);
    EXPECT_EQ(wordAt(made, 0), kMagic);
}

// What the game cannot read and write as a save is named with its cause and left as it is: the
// first read fails as a save that cannot be read, and nothing is made, moved or written.
TEST_F(SaveLinkTest, WhatIsNoSaveIsNamedAndLeftAsItIs)
{
    struct Case {
        const char* what;
        std::function<void(const std::string& save, const std::string& synced)> make;
        std::function<std::string(const std::string& synced)> reason;
    };
    const Case cases[] = {
        {"a folder", [](const std::string& save, const std::string&) { mkdir(save.c_str(), 0755); },
         [](const std::string&) { return std::string("damaged: a folder, not a file"); }},
        {"a pipe", [](const std::string& save, const std::string&) { mkfifo(save.c_str(), 0644); },
         [](const std::string&) { return std::string("damaged: not a file"); }},
        {"a link that loops", [](const std::string& save, const std::string&) { symlink("SAVE.DAT", save.c_str()); },
         [](const std::string&) { return std::string("damaged: a link that loops, or leads through too many links"); }},
        {"a chain of more links than the system follows",
         [](const std::string& save, const std::string& synced) {
             // SAVE.DAT and 40 more links, the last leading nowhere: one more than the system follows.
             symlink("synced/hop1", save.c_str());
             for (int i = 1; i <= 40; ++i) {
                 symlink(("hop" + std::to_string(i + 1)).c_str(), (synced + "/hop" + std::to_string(i)).c_str());
             }
         },
         [](const std::string&) { return std::string("damaged: a link that loops, or leads through too many links"); }},
        {"a link to a device", [](const std::string& save, const std::string&) { symlink("/dev/null", save.c_str()); },
         [](const std::string&) { return std::string("damaged: a link to /dev/null, not a file"); }},
        {"a link to a folder", [](const std::string& save, const std::string&) { symlink("synced", save.c_str()); },
         [](const std::string& folder) { return "damaged: a link to " + absolute(folder) + ", a folder, not a file"; }},
        {"a link into a folder that is not there",
         [](const std::string& save, const std::string&) { symlink("synced/gone/new.sav", save.c_str()); },
         [](const std::string&) {
             return std::string("not found where its link leads, synced/gone/new.sav; cannot be made there: No such "
                                "file or directory");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removeTree(m_folder);
        ASSERT_EQ(mkdir(m_folder.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(synced().c_str(), 0755), 0);
        c.make(savePath(), synced());
        const mode_t type = modeOf(savePath());
        const std::string link = linkText(savePath());
        const mode_t nullMode = modeOf("/dev/null");

        newRun();
        test_support::MissingReports reports;
        TestSave save;
        countErrors();
        save.loadGame();
        EXPECT_GE(ms_errors, 1);
        save.slot[1] ^= 1;
        save.saveGame(false, Persistence::SAVE_TYPE_INDICATOR, false);
        EXPECT_EQ(reports.summary(), std::vector<std::string>{"save SAVE.DAT: " + c.reason(synced())});
        EXPECT_EQ(modeOf(savePath()), type) << "what stood there was replaced";
        EXPECT_EQ(linkText(savePath()), link);
        EXPECT_EQ(modeOf("/dev/null"), nullMode);
        std::vector<std::string> entries = folderEntries();
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries, (std::vector<std::string>{"SAVE.DAT", "synced"}));
    }
}

// A damaged linked save with no room for a copy: a link cannot be moved aside as its file's bytes,
// so they stay where it leads, untouched, and the report says where.
TEST_F(SaveLinkTest, ADamagedLinkedSaveWithNoRoomStaysWhereItLeads)
{
    makeSave(3);
    std::vector<uint8_t> damaged = readSave();
    damaged[1024 + 1] ^= 0x02;
    damaged = followedBy(damaged, noise(kMemory - damaged.size(), 4));
    writeSave(damaged);
    ASSERT_EQ(std::rename(savePath().c_str(), (synced() + "/game.sav").c_str()), 0);
    ASSERT_EQ(symlink("synced/game.sav", savePath().c_str()), 0);

    newRun();
    test_support::MissingReports reports;
    TestSave save;
    countErrors();
    {
        const FileSizeLimit limit(256 * 1024);
        ASSERT_TRUE(limit.active());
        save.loadGame();
    }
    EXPECT_GE(ms_errors, 1);
    EXPECT_EQ(reports.summary(),
              std::vector<std::string>{"save SAVE.DAT: damaged: save area 0 fails its CRC check; could not be copied, "
                                       "so its bytes stay where SAVE.DAT leads, " +
                                       absolute(synced()) + "/game.sav"});
    EXPECT_TRUE(readBytes(synced() + "/game.sav") == damaged);
    EXPECT_EQ(linkText(savePath()), "synced/game.sav");
    std::vector<std::string> entries = folderEntries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"SAVE.DAT", "synced"}));
}

}  // namespace
}  // namespace savetest
