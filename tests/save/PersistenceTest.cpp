#include "SaveFixture.h"

#include "standin/FaultInjection.h"
#include "support/MissingReports.h"
#include "support/Privileges.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>

namespace savetest {
namespace {

using dslib::Persistence;

TEST_F(SaveTest, AFreshPlayerGetsAFormattedSave)
{
    TestSave save;
    countErrors();
    // The manager creates the file as 1024 zero bytes.
    EXPECT_EQ(readSave(), std::vector<uint8_t>(1024, 0));
    EXPECT_EQ(save.getAlignment(), 1024u);
    EXPECT_EQ(save.getArea(0).offset, 1024u);
    EXPECT_EQ(save.getHeaderSize(), 12u);
    EXPECT_EQ(save.getMungedBackupVersion(), 0x000DE824u);

    EXPECT_FALSE(save.loadGame());
    EXPECT_EQ(save.defaultsRun, 1);
    const std::vector<uint8_t> file = readSave();
    ASSERT_EQ(file.size(), 2804u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "PELN");
    EXPECT_EQ(wordAt(file, 4), kStoredVersion);
    EXPECT_EQ(wordAt(file, 8), crc32Of(&file[1024], kSlotSize));
    EXPECT_TRUE(std::all_of(file.begin() + 12, file.begin() + 1024, [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::equal(save.slot.begin(), save.slot.end(), file.begin() + 1024));
    EXPECT_EQ(ms_errors, 0);

    // The next start finds it whole.
    newRun();
    TestSave again;
    EXPECT_TRUE(again.loadGame());
    EXPECT_EQ(again.defaultsRun, 0);
    EXPECT_EQ(again.slot, save.slot);
}

// What a damaged header or slot does at the next start.
TEST_F(SaveTest, DamageIsFormattedOrClearedAsFound)
{
    struct Case {
        const char* what;
        size_t offset;
        bool loads;       // loadGame's answer
    };
    const Case cases[] = {
        {"magic", 1, false},
        {"version", 5, false},
        {"slot CRC", 9, true},
        {"slot byte", 1024 + 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(savePath().c_str());
        newRun();
        makeSave(40);
        std::vector<uint8_t> file = readSave();
        file[c.offset] ^= 0x5A;
        writeSave(file);

        newRun();
        TestSave save;
        countErrors();
        EXPECT_EQ(save.loadGame(), c.loads);
        EXPECT_EQ(save.defaultsRun, 1);
        const std::vector<uint8_t> repaired = readSave();
        ASSERT_EQ(repaired.size(), 2804u);
        EXPECT_EQ(wordAt(repaired, 0), kMagic);
        EXPECT_EQ(wordAt(repaired, 4), kStoredVersion);
        EXPECT_EQ(wordAt(repaired, 8), crc32Of(&repaired[1024], kSlotSize));
        EXPECT_TRUE(std::equal(save.slot.begin(), save.slot.end(), repaired.begin() + 1024));
        EXPECT_EQ(save.slot[0], 1u);  // the defaults
        EXPECT_EQ(ms_errors, 0);
    }
}

TEST_F(SaveTest, AVersionMismatchHandlerCanKeepTheData)
{
    makeSave(3);
    std::vector<uint8_t> file = readSave();
    file[4] ^= 1;
    writeSave(file);
    struct Accepting : TestSave {
        bool loadGameVersionMismatchHandler() override { return true; }
    };
    newRun();
    test_support::MissingReports reports;
    Accepting save;
    EXPECT_TRUE(save.loadGame());
    EXPECT_EQ(save.defaultsRun, 0);
    EXPECT_EQ(readSave(), file);
    // Data the game takes is no damage.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"SAVE.DAT"});
    EXPECT_TRUE(reports.summary().empty());
}

// A save that fails its checks is copied, as it was read, beside the save before the reset, and named
// in the report; what holds none of the player's progress is neither.
TEST_F(SaveTest, ADamagedSaveIsKeptAndNamedBeforeItIsReset)
{
    const std::string slot = "save SAVE.DAT: damaged: save area 0 fails its CRC check; kept as SAVE.DAT.damaged";
    struct Case {
        const char* what;
        bool present;  // a save file at all
        std::vector<uint8_t> (*make)(std::vector<uint8_t> good);
        std::string report;  // empty: nothing kept or reported
    };
    const Case cases[] = {
        {"truncated", true, [](std::vector<uint8_t> f) { f.resize(2000); return f; }, slot},
        {"cut to the header", true, [](std::vector<uint8_t> f) { f.resize(12); return f; }, slot},
        {"slot byte", true, [](std::vector<uint8_t> f) { f[1024 + 1000] ^= 0x20; return f; }, slot},
        {"slot CRC", true, [](std::vector<uint8_t> f) { f[9] ^= 0x01; return f; }, slot},
        {"magic byte", true, [](std::vector<uint8_t> f) { f[1] ^= 0x5A; return f; },
         "save SAVE.DAT: damaged: its header's magic number is not this game's; kept as SAVE.DAT.damaged"},
        {"magic zeroed", true, [](std::vector<uint8_t> f) { std::fill(f.begin(), f.begin() + 4, 0); return f; },
         "save SAVE.DAT: damaged: its header's magic number is not this game's; kept as SAVE.DAT.damaged"},
        {"version", true, [](std::vector<uint8_t> f) { f[5] ^= 0x01; return f; },
         "save SAVE.DAT: damaged: its header's version is not this game's; kept as SAVE.DAT.damaged"},
        // Past the memory: damaged even where the memory's part is good, which is then read on.
        {"good, then zeros past the memory", true,
         [](std::vector<uint8_t> f) { return followedBy(f, std::vector<uint8_t>(kMemory, 0)); },
         "save SAVE.DAT: damaged: it holds 1051380 bytes, more than the memory's 1048576; kept as SAVE.DAT.damaged"},
        {"good, then noise past the memory", true,
         [](std::vector<uint8_t> f) { return followedBy(f, noise(3 * kMemory, 7)); },
         "save SAVE.DAT: damaged: it holds 3148532 bytes, more than the memory's 1048576; kept as SAVE.DAT.damaged"},
        {"noise longer than the memory", true, [](std::vector<uint8_t>) { return noise(kMemory + 1, 3); },
         "save SAVE.DAT: damaged: its header's magic number is not this game's; it holds 1048577 bytes, more than "
         "the memory's 1048576; kept as SAVE.DAT.damaged"},
        {"a slot byte, then zeros past the memory", true,
         [](std::vector<uint8_t> f) {
             f[1024 + 7] ^= 0x10;
             return followedBy(f, std::vector<uint8_t>(kMemory, 0));
         },
         "save SAVE.DAT: damaged: save area 0 fails its CRC check; it holds 1051380 bytes, more than the memory's "
         "1048576; kept as SAVE.DAT.damaged"},
        // Every fault that decided the reset is named, not only the length.
        {"a version byte, then zeros past the memory", true,
         [](std::vector<uint8_t> f) {
             f[5] ^= 0x01;
             return followedBy(f, std::vector<uint8_t>(kMemory, 0));
         },
         "save SAVE.DAT: damaged: its header's version is not this game's; it holds 1051380 bytes, more than the "
         "memory's 1048576; kept as SAVE.DAT.damaged"},
        {"zeros past the memory", true, [](std::vector<uint8_t>) { return std::vector<uint8_t>(kMemory + 1, 0); },
         "save SAVE.DAT: damaged: its header's magic number is not this game's; it holds 1048577 bytes, more than "
         "the memory's 1048576; kept as SAVE.DAT.damaged"},
        {"the memory's size of noise", true, [](std::vector<uint8_t>) { return noise(kMemory, 5); },
         "save SAVE.DAT: damaged: its header's magic number is not this game's; kept as SAVE.DAT.damaged"},
        {"good", true, [](std::vector<uint8_t> f) { return f; }, ""},
        {"first start's", true, [](std::vector<uint8_t>) { return std::vector<uint8_t>(1024, 0); }, ""},
        {"zeros", true, [](std::vector<uint8_t> f) { return std::vector<uint8_t>(f.size(), 0); }, ""},
        {"empty", true, [](std::vector<uint8_t>) { return std::vector<uint8_t>(); }, ""},
        {"none", false, [](std::vector<uint8_t>) { return std::vector<uint8_t>(); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(savePath().c_str());
        std::remove((savePath() + ".damaged").c_str());
        newRun();
        makeSave(40);
        const std::vector<uint8_t> damaged = c.make(readSave());
        if (c.present) {
            writeSave(damaged);
        } else {
            std::remove(savePath().c_str());
        }

        newRun();
        test_support::MissingReports reports;
        TestSave save;
        countErrors();
        save.loadGame();
        EXPECT_EQ(ms_errors, 0);
        // The save itself is reset as before, or read on where the memory's part of it was good, and
        // no longer than the memory.
        const std::vector<uint8_t> after = readSave();
        EXPECT_LE(after.size(), kMemory);
        EXPECT_EQ(wordAt(after, 8), crc32Of(save.slot.data(), kSlotSize));
        if (damaged.size() > kMemory && wordAt(damaged, 4) == kStoredVersion &&
            wordAt(damaged, 8) == crc32Of(&damaged[1024], kSlotSize)) {
            EXPECT_EQ(save.defaultsRun, 0);
            EXPECT_TRUE(std::equal(save.slot.begin(), save.slot.end(), damaged.begin() + 1024));
        }
        // It saves on.
        save.slot[3] ^= 1;
        save.saveGame(false, Persistence::SAVE_TYPE_INDICATOR, false);
        EXPECT_EQ(ms_errors, 0);
        EXPECT_EQ(wordAt(readSave(), 8), crc32Of(save.slot.data(), kSlotSize));
        if (c.report.empty()) {
            EXPECT_EQ(folderEntries(), std::vector<std::string>{"SAVE.DAT"});
            EXPECT_TRUE(reports.summary().empty());
        } else {
            EXPECT_TRUE(kept(savePath() + ".damaged") == bytesOf(damaged)) << "the kept bytes are not the save's";
            EXPECT_EQ(reports.summary(), std::vector<std::string>{c.report});
            std::vector<std::string> entries = folderEntries();
            std::sort(entries.begin(), entries.end());
            EXPECT_EQ(entries, (std::vector<std::string>{"SAVE.DAT", "SAVE.DAT.damaged"}));
        }
    }
}

// Bytes kept once are never replaced, nor is anything else under a keeping name: each damaged save
// goes under the first name nothing holds, copied or, with no room for a copy, moved.
TEST_F(SaveTest, KeptBytesAreNeverReplaced)
{
    // Under the first names: a file of the player's own, and a link that leads nowhere.
    writeSave({'m', 'i', 'n', 'e'});
    ASSERT_EQ(std::rename(savePath().c_str(), (savePath() + ".damaged").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (savePath() + ".damaged.1").c_str()), 0);
    struct Run {
        size_t offset;     // the byte changed
        size_t length;     // the save's length, made up with noise
        rlim_t fileLimit;  // 0: none
        const char* keptAs;
    };
    const Run runs[] = {
        {1024 + 3, 0, 0, "SAVE.DAT.damaged.2"},
        {0, 0, 0, "SAVE.DAT.damaged.3"},
        // No room for a copy: moved, and still not over an earlier one.
        {1024 + 9, kMemory, 256 * 1024, "SAVE.DAT.damaged.4"},
    };
    std::vector<std::pair<std::string, std::vector<uint8_t>>> keptSoFar;
    for (const Run& run : runs) {
        SCOPED_TRACE(run.keptAs);
        newRun();
        makeSave(static_cast<uint8_t>(run.offset));
        std::vector<uint8_t> file = readSave();
        file[run.offset] ^= 0x40;
        if (run.length > file.size()) {
            file = followedBy(file, noise(run.length - file.size(), 3));
        }
        writeSave(file);
        newRun();
        test_support::MissingReports reports;
        TestSave save;
        countErrors();
        {
            const FileSizeLimit limit(run.fileLimit);
            ASSERT_EQ(limit.active(), run.fileLimit > 0);
            save.loadGame();
        }
        EXPECT_EQ(ms_errors, 0);
        ASSERT_EQ(reports.items().size(), 1u);
        EXPECT_EQ(reports.items()[0].reason.substr(reports.items()[0].reason.rfind(';')),
                  std::string("; kept as ") + run.keptAs);
        keptSoFar.emplace_back(run.keptAs, file);
        for (const auto& earlier : keptSoFar) {
            EXPECT_TRUE(kept(m_folder + "/" + earlier.first) == bytesOf(earlier.second)) << earlier.first;
        }
        EXPECT_EQ(kept(savePath() + ".damaged"), "mine");
        char target[16] = {};
        EXPECT_EQ(readlink((savePath() + ".damaged.1").c_str(), target, sizeof target - 1), 7);
        EXPECT_STREQ(target, "nowhere");
        EXPECT_EQ(kept(m_folder + "/nowhere"), "none") << "a link under a keeping name was written through";
    }
}

// Where a damaged save's bytes go when the usual name or the room for a copy is missing: moved when
// there is no room, under the next name when something is in the way, and nowhere only when nothing
// can be written beside the save (or, once it is moved aside, in its place), when the save is left
// as it is and every write of it fails. A later start that can write keeps it.
TEST_F(SaveTest, ADamagedSavesBytesAreKeptWhereverTheyFit)
{
    const std::string area = "save area 0 fails its CRC check";
    const std::string magic = "its header's magic number is not this game's";
    const std::string stays = "could not be kept: no room for a copy, nor for the save once moved aside, so it stays as it was";
    struct Case {
        const char* what;
        std::vector<uint8_t> (*make)(std::vector<uint8_t> good);
        unsigned folders;  // SAVE.DAT.damaged, then .1 and on, taken by folders
        rlim_t fileLimit;  // 0: none
        bool immutable;    // the save's folder takes no new file
        std::string reason;
        std::string keptAs;   // empty: nowhere
        std::string notKept;  // then why
    };
    const auto slotByte = [](std::vector<uint8_t> f) { f[1024] ^= 1; return f; };
    // A save of the memory's size whose slot fails its check: the copy does not fit under the limit.
    const auto bigSlotByte = [](std::vector<uint8_t> f) {
        f[1024] ^= 1;
        std::vector<uint8_t> rest = noise(kMemory - f.size(), 9);
        return followedBy(f, rest);
    };
    const auto goodThenNoise = [](std::vector<uint8_t> f) { return followedBy(f, noise(2 * kMemory, 11)); };
    const auto goodThenZeros = [](std::vector<uint8_t> f) { return followedBy(f, std::vector<uint8_t>(kMemory, 0)); };
    const auto bigNoise = [](std::vector<uint8_t>) { return noise(2 * kMemory, 13); };
    const std::string longer = "it holds 2099956 bytes, more than the memory's 1048576";
    const Case cases[] = {
        {"a folder in the way", slotByte, 1, 0, false, area, "SAVE.DAT.damaged.1", ""},
        {"folders in the way of three names", slotByte, 3, 0, false, area, "SAVE.DAT.damaged.3", ""},
        {"folders in the way of ten names", slotByte, 10, 0, false, area, "SAVE.DAT.damaged.10", ""},
        {"no room for a copy", bigSlotByte, 0, 256 * 1024, false, area, "SAVE.DAT.damaged", ""},
        {"no room and a folder in the way", bigSlotByte, 1, 256 * 1024, false, area, "SAVE.DAT.damaged.1", ""},
        {"no room, a good save longer than the memory", goodThenNoise, 0, 256 * 1024, false, longer,
         "SAVE.DAT.damaged", ""},
        {"no room, noise longer than the memory", bigNoise, 0, 256 * 1024, false,
         magic + "; it holds 2097152 bytes, more than the memory's 1048576", "SAVE.DAT.damaged", ""},
        // Moved aside, then the reset does not fit either: moved back.
        {"no room for a copy nor for the reset", slotByte, 0, 1024, false, area, "", stays},
        {"no room for a copy nor for a good save's first part", goodThenZeros, 0, 2048, false,
         "it holds 1051380 bytes, more than the memory's 1048576", "", stays},
        // Last: a filesystem without the immutable flag skips the test from here.
        {"a folder that takes no new file", slotByte, 0, 0, true, area, "",
         "could not be kept: no file can be made beside it (Operation not permitted)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removeTree(m_folder);
        ASSERT_EQ(mkdir(m_folder.c_str(), 0755), 0);
        ms_errors = 0;
        newRun();
        makeSave(5);
        const std::vector<uint8_t> good = readSave();
        const std::vector<uint8_t> damaged = c.make(good);
        writeSave(damaged);
        for (unsigned i = 0; i < c.folders; ++i) {
            const std::string name = savePath() + ".damaged" + (i == 0 ? "" : "." + std::to_string(i));
            ASSERT_EQ(mkdir(name.c_str(), 0755), 0);
        }
        const bool goodSlot = wordAt(damaged, 0) == kMagic && wordAt(damaged, 8) == crc32Of(&damaged[1024], kSlotSize);
        const std::string keptReport = "save SAVE.DAT: damaged: " + c.reason + "; kept as ";

        newRun();
        test_support::MissingReports reports;
        TestSave save;
        countErrors();
        {
            const FileSizeLimit limit(c.fileLimit);
            ASSERT_EQ(limit.active(), c.fileLimit > 0);
            const test_support::ImmutableFlag frozen(c.immutable ? m_folder : std::string());
            if (c.immutable && !frozen.active()) {
                GTEST_SKIP() << "this filesystem cannot make a folder immutable";
            }
            save.loadGame();
            if (c.keptAs.empty()) {
                // Nothing may overwrite the only copy: the repair, or the next save, fails as a save
                // that cannot be written.
                save.slot[2] ^= 1;
                save.saveGame(false, Persistence::SAVE_TYPE_INDICATOR, false);
            }
        }
        if (c.keptAs.empty()) {
            EXPECT_EQ(reports.summary(), std::vector<std::string>{"save SAVE.DAT: damaged: " + c.reason + "; " + c.notKept});
            EXPECT_GE(ms_errors, 1);
            EXPECT_TRUE(readSave() == damaged) << "the only copy was written over";
            EXPECT_EQ(folderEntries().size(), 1u + c.folders);
            // A start that can write keeps it and goes on.
            newRun();
            test_support::MissingReports again;
            TestSave next;
            next.loadGame();
            EXPECT_EQ(again.summary(), std::vector<std::string>{keptReport + "SAVE.DAT.damaged"});
            EXPECT_TRUE(kept(savePath() + ".damaged") == bytesOf(damaged));
            continue;
        }
        EXPECT_EQ(reports.summary(), std::vector<std::string>{keptReport + c.keptAs});
        EXPECT_EQ(ms_errors, 0);
        EXPECT_TRUE(kept(m_folder + "/" + c.keptAs) == bytesOf(damaged)) << "the kept bytes are not the save's";
        const std::vector<uint8_t> after = readSave();
        EXPECT_EQ(wordAt(after, 8), crc32Of(save.slot.data(), kSlotSize));
        EXPECT_EQ(save.defaultsRun, goodSlot ? 0 : 1);
        if (goodSlot) {
            EXPECT_TRUE(after == good) << "the memory's part of a good save goes on as it was";
        }
        // The next start finds the save whole, and nothing more to keep.
        newRun();
        test_support::MissingReports again;
        TestSave next;
        EXPECT_TRUE(next.loadGame());
        EXPECT_EQ(next.slot, save.slot);
        EXPECT_TRUE(again.summary().empty());
    }
}

TEST_F(SaveTest, SavingUnchangedDataWritesNothing)
{
    makeSave(9);
    newRun();
    TestSave save;
    ASSERT_TRUE(save.loadGame());
    const uint64_t inode = saveInode();
    save.saveGame(false, Persistence::SAVE_TYPE_INDICATOR, false);
    save.saveGame(false, Persistence::SAVE_TYPE_INDICATOR, false);
    EXPECT_EQ(saveInode(), inode);

    save.slot[5] ^= 1;
    save.saveGame(false, Persistence::SAVE_TYPE_INDICATOR, false);
    EXPECT_NE(saveInode(), inode);
}

TEST_F(SaveTest, OnlyChangedPagesAreWritten)
{
    makeSave(9);
    newRun();
    TestSave save;
    ASSERT_TRUE(save.loadGame());
    // Mark the slot's second page on disk behind the manager's back: a save that changes only the
    // first page must leave it as it is.
    std::vector<uint8_t> file = readSave();
    file[2100] ^= 0xFF;
    writeSave(file);
    save.slot[5] ^= 1;
    save.saveGame(false, Persistence::SAVE_TYPE_INDICATOR, false);
    const std::vector<uint8_t> after = readSave();
    EXPECT_EQ(after[2100], file[2100]);
    EXPECT_EQ(after[1024 + 5], save.slot[5]);
    EXPECT_EQ(wordAt(after, 8), crc32Of(save.slot.data(), kSlotSize));
}

TEST_F(SaveTest, ATruncatedFileResetsOnlyTheSlot)
{
    makeSave(77);
    std::vector<uint8_t> file = readSave();
    for (size_t length : {size_t(1500), size_t(1024), size_t(2048), size_t(12)}) {
        SCOPED_TRACE(length);
        writeSave(std::vector<uint8_t>(file.begin(), file.begin() + long(length)));
        newRun();
        TestSave save;
        countErrors();
        EXPECT_TRUE(save.loadGame());
        EXPECT_EQ(save.defaultsRun, 1);
        EXPECT_EQ(ms_errors, 0);
        const std::vector<uint8_t> repaired = readSave();
        ASSERT_EQ(repaired.size(), 2804u);
        EXPECT_EQ(wordAt(repaired, 8), crc32Of(&repaired[1024], kSlotSize));
    }
}

// A save cut off at any step of its file replacement leaves a file that loads as the old save or as
// the new one, never as neither.
TEST_F(SaveTest, AnInterruptedSaveLeavesTheOldSaveWhole)
{
    const standin::AtomicFault faults[] = {standin::AtomicFault::Write, standin::AtomicFault::Flush,
                                           standin::AtomicFault::Sync, standin::AtomicFault::Rename};
    for (standin::AtomicFault fault : faults) {
        SCOPED_TRACE(static_cast<int>(fault));
        std::remove(savePath().c_str());
        ms_errors = 0;
        newRun();
        makeSave(11);
        const std::vector<uint8_t> old = readSave();

        newRun();
        std::vector<uint8_t> newSlot;
        {
            TestSave save;
            ASSERT_TRUE(save.loadGame());
            countErrors();
            // Both pages of the slot change, and with them the header.
            for (unsigned i = 0; i < kSlotSize; ++i) {
                save.slot[i] = static_cast<uint8_t>(200 - i);
            }
            newSlot = save.slot;
            standin::setAtomicFault(fault);
            save.saveGame(false, Persistence::SAVE_TYPE_INDICATOR, false);
            standin::setAtomicFault(standin::AtomicFault::None);
            EXPECT_EQ(ms_errors, 1);
            EXPECT_EQ(readSave(), old);
            EXPECT_EQ(folderEntries(), std::vector<std::string>{"SAVE.DAT"});

            // The failed pages are not taken as stored: the next save writes them.
            save.saveGame(false, Persistence::SAVE_TYPE_INDICATOR, false);
            EXPECT_EQ(ms_errors, 1);
        }
        newRun();
        TestSave reloaded;
        EXPECT_TRUE(reloaded.loadGame());
        EXPECT_EQ(reloaded.defaultsRun, 0);
        EXPECT_EQ(reloaded.slot, newSlot);
    }
}

TEST(PersistenceLayout, AreasAlignAfterTheHeader)
{
    struct Probe : Persistence {
        Probe(unsigned alignment, unsigned areas) : Persistence(alignment, areas) {}
        void initializeDefaultsOfClearedSlots() override {}
        unsigned getBackupVersion() const override { return 5; }
        unsigned getMagicNumber() const override { return 1; }
        std::string getLoadingSpriteLocation() const override { return ""; }
    };
    // Without a save folder the file cannot be made: the alignment stays as requested, rounded up.
    const struct {
        unsigned requested;
        unsigned alignment;
    } alignments[] = {{1000, 1024}, {4096, 4096}, {256, 256}, {3, 4}};
    for (const auto& a : alignments) {
        Probe probe(a.requested, 2);
        EXPECT_TRUE(probe.hasLoadError());
        EXPECT_EQ(probe.getAlignment(), a.alignment) << a.requested;
    }
    Probe probe(1000, 3);
    uint8_t a[100], b[10], c[5];
    EXPECT_EQ(probe.registerMemAreaHelper(a, sizeof a, 0xFFFFFFFFu, true), 0u);
    EXPECT_EQ(probe.registerMemAreaHelper(b, sizeof b, 0xFFFFFFFFu, false), 1u);
    EXPECT_EQ(probe.registerMemAreaHelper(c, sizeof c, 5000, true), 2u);
    uint8_t d[4];
    EXPECT_EQ(probe.registerMemAreaHelper(d, sizeof d, 0xFFFFFFFFu, true), 3u);
    EXPECT_EQ(probe.getArea(0).offset, 1024u);
    EXPECT_EQ(probe.getArea(1).offset, 2048u);
    EXPECT_EQ(probe.getArea(2).offset, 5000u);
    EXPECT_EQ(probe.getHeaderSize(), 4u * 5 - 4);
    EXPECT_EQ(probe.getMungedBackupVersion(), 5u ^ (10u << 9) ^ (100u << 23));
    // Nothing is written while the file could not be made.
    probe.saveGame(false, Persistence::SAVE_TYPE_INDICATOR, false);
}

}  // namespace
}  // namespace savetest
