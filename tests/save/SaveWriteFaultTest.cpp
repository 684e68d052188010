// A save that cannot be written stops the game; the report says why, with the system's reason. And a
// damaged save already kept whole by a run that died before rewriting it is not copied again.
#include "SaveFixture.h"

#include "support/MissingReports.h"
#include "support/Privileges.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace savetest {
namespace {

using dslib::Persistence;

struct FaultCase {
    const char* what;
    // Breaks the player's folder (a good save in it, or none when fresh), and gives what must stay in
    // force until the save is tried; null when this machine cannot make the fault.
    std::function<std::shared_ptr<void>(const std::string& folder)> fault;
    bool fresh;  // no save yet: the first start cannot make one
    std::string reason;
    std::vector<std::string> entries;  // the folder's afterwards: nothing added
};

std::shared_ptr<void> unless(bool active, std::shared_ptr<void> held)
{
    return active ? held : nullptr;
}

TEST_F(SaveTest, ASaveThatCannotBeWrittenIsNamedWithTheReason)
{
    const FaultCase cases[] = {
        {"an immutable save",
         [](const std::string& folder) {
             auto frozen = std::make_shared<test_support::ImmutableFlag>(folder + "/SAVE.DAT");
             return unless(frozen->active(), frozen);
         },
         false, "cannot be written: Operation not permitted", {"SAVE.DAT"}},
        {"a file-size limit below the save's size",
         [](const std::string&) {
             auto limit = std::make_shared<FileSizeLimit>(1024);
             return unless(limit->active(), limit);
         },
         false, "cannot be written: File too large", {"SAVE.DAT"}},
        {"a link into a folder that takes no new file",
         [](const std::string& folder) {
             mkdir((folder + "/synced").c_str(), 0755);
             std::rename((folder + "/SAVE.DAT").c_str(), (folder + "/synced/SAVE.DAT").c_str());
             symlink("synced/SAVE.DAT", (folder + "/SAVE.DAT").c_str());
             auto frozen = std::make_shared<test_support::ImmutableFlag>(folder + "/synced");
             return unless(frozen->active(), frozen);
         },
         false, "cannot be written: Operation not permitted", {"SAVE.DAT", "synced"}},
        {"no save yet, in a folder that takes no new file",
         [](const std::string& folder) {
             auto frozen = std::make_shared<test_support::ImmutableFlag>(folder);
             return unless(frozen->active(), frozen);
         },
         true, "cannot be written: Operation not permitted", {}},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        removeTree(m_folder);
        ASSERT_EQ(mkdir(m_folder.c_str(), 0755), 0);
        newRun();
        if (!c.fresh) {
            makeSave(9);
        }
        const std::string before = kept(savePath());
        newRun();
        test_support::MissingReports reports;
        {
            const std::shared_ptr<void> held = c.fault(m_folder);
            if (!held) {
                GTEST_SKIP() << "this machine cannot make the fault: " << c.what;
            }
            TestSave save;
            countErrors();
            // A first start that cannot make the save stops at once (the game's load error).
            if (!c.fresh) {
                save.loadGame();
                save.slot[1] ^= 1;
                save.saveGame(false, Persistence::SAVE_TYPE_INDICATOR, false);
                EXPECT_GE(ms_errors, 1);
            }
        }
        EXPECT_EQ(reports.summary(), std::vector<std::string>{"save SAVE.DAT: " + c.reason});
        EXPECT_TRUE(kept(savePath()) == before) << "the save changed";
        std::vector<std::string> entries = folderEntries();
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries, c.entries) << "a temporary was left behind";
    }
}

// A run killed after it kept a damaged save but before the save was rewritten leaves the same bytes
// under the newest keeping name; the next start names them there instead of copying them again.
TEST_F(SaveTest, BytesKeptByAKilledRunAreNotCopiedAgain)
{
    struct Case {
        const char* what;
        // What the keeping names already hold, in order: 1 the save's bytes, 0 the same cut short by
        // a byte, -1 other bytes.
        std::vector<int> held;
        const char* keptAs;
    };
    const Case cases[] = {
        {"the newest kept copy holds them", {-1, 1}, "SAVE.DAT.damaged.1"},
        {"only an older copy holds them", {1, -1}, "SAVE.DAT.damaged.2"},
        {"the newest holds them cut short", {0}, "SAVE.DAT.damaged.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removeTree(m_folder);
        ASSERT_EQ(mkdir(m_folder.c_str(), 0755), 0);
        newRun();
        makeSave(4);
        std::vector<uint8_t> damaged = readSave();
        damaged[1024 + 5] ^= 0x10;
        writeSave(damaged);
        std::vector<std::string> before = {"SAVE.DAT"};
        for (size_t i = 0; i < c.held.size(); ++i) {
            const std::string name = "SAVE.DAT.damaged" + (i == 0 ? std::string() : "." + std::to_string(i));
            std::vector<uint8_t> bytes = damaged;
            if (c.held[i] == 0) {
                bytes.pop_back();
            } else if (c.held[i] < 0) {
                bytes = noise(damaged.size(), 7);
            }
            std::FILE* out = std::fopen((m_folder + "/" + name).c_str(), "wb");
            ASSERT_NE(out, nullptr);
            ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
            std::fclose(out);
            before.push_back(name);
        }
        newRun();
        test_support::MissingReports reports;
        TestSave save;
        countErrors();
        save.loadGame();
        EXPECT_EQ(ms_errors, 0);
        EXPECT_EQ(reports.summary(), std::vector<std::string>{"save SAVE.DAT: damaged: save area 0 fails its CRC "
                                                              "check; kept as " +
                                                              std::string(c.keptAs)});
        EXPECT_TRUE(kept(m_folder + "/" + c.keptAs) == bytesOf(damaged));
        if (std::find(before.begin(), before.end(), c.keptAs) == before.end()) {
            before.push_back(c.keptAs);
        }
        std::vector<std::string> entries = folderEntries();
        std::sort(entries.begin(), entries.end());
        std::sort(before.begin(), before.end());
        EXPECT_EQ(entries, before);
    }
}

}  // namespace
}  // namespace savetest
