// The progression manager: entries built from the level and unlockable tables, locking with the
// unlockables' callbacks, reset, the current and last level, and its save record written to and
// read from the backup memory.
#include "SaveFixture.h"

#include "dslib/save/BackupStream.h"
#include "dslib/save/ProgressionManager.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using dslib::BufferedForwardBackupStream;
using dslib::MasterLevelTable;
using dslib::MasterUnlockTable;
using dslib::ProgressionManager;
using dslib::UnlockEntry;
using savetest::SaveTest;

// Every level and unlockable table below ends with a row holding this id; init counts only the
// rows before it, so kLevels gives four levels.
constexpr uint32_t kEnd = MasterLevelTable::kEndOfTable;
// Backup memory offset at which writeRecord writes the record and readRecord places it.
constexpr unsigned kRecordStart = 1024;

// A level's statistics as a table row points to them: a size word that counts itself, then the
// body, so size 12 means 4 bytes of size and 8 of body.
struct Stats12 {
    uint32_t size;
    uint8_t body[8];
};
// The same layout with a 4-byte body, so its size word is 8.
struct Stats8 {
    uint32_t size;
    uint8_t body[4];
};
const Stats12 kMeadow{12, {1, 2, 3, 4, 5, 6, 7, 8}};
const Stats12 kForest{12, {9, 9, 9, 9, 9, 9, 9, 9}};
// Used only by level 3, whose row keeps it out of the save record, so these bytes never appear
// there.
const Stats12 kSecret{12, {5, 5, 5, 5, 5, 5, 5, 5}};
const Stats8 kCave{8, {7, 7, 7, 7}};  // shorter than the first row's record

// A negative fourth value, as in the secret row, keeps a level out of the save record; a last
// value of 1 starts the level locked and 0 unlocked, so only meadow is unlocked after init.
const MasterLevelTable kLevels[] = {
    {1, "meadow", &kMeadow, 0, 0, 0},
    {2, "forest", &kForest, 0, 0, 1},
    {3, "secret", &kSecret, -1, 0, 1},  // left out of the save record
    {4, "cave", &kCave, 0, 0, 1},
    {kEnd, nullptr, nullptr, 0, 0, 0},
};

// Every callback logs here, so a test can check which ran and in what order; SetUp clears it.
std::vector<std::string> g_calls;

// Frees the entry's previous data, which may be null, and gives it a fresh copy of the bytes with
// len set to their count.
void setData(UnlockEntry* entry, std::vector<uint8_t> const& bytes) {
    delete[] entry->data;
    entry->data = new uint8_t[bytes.size()];
    std::memcpy(entry->data, bytes.data(), bytes.size());
    entry->len = static_cast<uint32_t>(bytes.size());
}
// The costume's three bytes are written to the record as a size of 3 followed by 10, 20, 30.
void createCostume(UnlockEntry* entry) {
    g_calls.push_back("create costume");
    setData(entry, {10, 20, 30});
}
void createBadge(UnlockEntry* entry) {
    g_calls.push_back("create badge");
    setData(entry, {42});
}
// Logs the length before freeing it, so "destroy 3" marks the costume and "destroy 1" the badge.
void destroyData(UnlockEntry* entry) {
    g_calls.push_back("destroy " + std::to_string(entry->len));
    delete[] entry->data;
    entry->data = nullptr;
    entry->len = 0;
}
// The lock and unlock callbacks only log, so their order can be checked.
void costumeUnlocked(UnlockEntry*) { g_calls.push_back("costume unlocked"); }
void costumeLocked(UnlockEntry*) { g_calls.push_back("costume locked"); }
void costumeUnlockedAgain(UnlockEntry*) { g_calls.push_back("costume unlocked again"); }
// The badge keeps its own record: a marker and its one byte.
void serializeBadge(UnlockEntry* entry, BufferedForwardBackupStream& stream) {
    // On a read stream serialize fills this array from the record, so only its second byte is
    // copied back into the entry; the entry needs at least one byte of data, which createBadge
    // gives it.
    uint8_t bytes[2] = {0xBB, entry->data[0]};
    stream.serialize(bytes, 2);
    if (stream.isReading()) {
        entry->data[0] = bytes[1];
    }
}

// Lets deinitManager reach the manager under test; only ACallbackMayTakeTheEntriesAway sets it,
// and it clears it again.
ProgressionManager* g_manager = nullptr;
// An unlock callback that tears down all of the manager's entries while the manager is still
// running callbacks.
void deinitManager(UnlockEntry*) {
    g_calls.push_back("deinit");
    g_manager->deinit();
}

// Columns: id, create, serialize, destroy, unlocked, locked, and a last value of 1 starting the
// entry locked; id 12 has no callbacks, so it keeps no data and its record holds a size of 0.
const MasterUnlockTable kUnlockables[] = {
    {10, createCostume, nullptr, destroyData, costumeUnlocked, costumeLocked, 1},
    {11, createBadge, serializeBadge, destroyData, nullptr, nullptr, 0},
    {12, nullptr, nullptr, nullptr, nullptr, nullptr, 1},
    {kEnd, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
};

// Only the end row, so init builds no level entries.
const MasterLevelTable kNoLevels[] = {{kEnd, nullptr, nullptr, 0, 0, 0}};

class ProgressionManagerTest : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        // The backup memory must be ready before any stream reads or writes it.
        ASSERT_TRUE(dslib::Backup::init());
        g_calls.clear();
    }

    // The statistics body without its 4-byte size word: for meadow, len 12 gives the 8 bytes from
    // offset 4 to 12.
    static std::vector<uint8_t> body(ProgressionManager const& manager, unsigned id) {
        uint8_t const* stats = manager.getLevelStats(id);
        UnlockEntry const* entry = manager.getLevelUnlockEntry(id);
        return std::vector<uint8_t>(stats + 4, stats + entry->len);
    }
    static std::vector<uint8_t> data(UnlockEntry const* entry) {
        return std::vector<uint8_t>(entry->data, entry->data + entry->len);
    }

    // The record as written to the backup memory.
    std::vector<uint8_t> writeRecord(ProgressionManager& manager) {
        // The position after serialize is the record's length; flush puts the buffered bytes into
        // the backup memory so Backup::read, which answers 0 on success, can return them.
        dslib::BufferedForwardBackupStreamWrite writer(kRecordStart, 512);
        EXPECT_TRUE(manager.serialize(writer));
        const unsigned size = writer.getPosition();
        writer.flush();
        std::vector<uint8_t> bytes(size);
        EXPECT_EQ(dslib::Backup::read(kRecordStart, bytes.data(), size), 0u);
        return bytes;
    }
    // Puts the bytes into the backup memory and reads them with a stream of exactly their size.
    bool readRecord(ProgressionManager& manager, std::vector<uint8_t> const& bytes) {
        newRun();
        std::vector<uint8_t> padded = bytes;
        padded.resize(bytes.size() + 64, 0xEE);  // what follows the record must not be read
        EXPECT_EQ(dslib::Backup::write(kRecordStart, padded.data(), static_cast<unsigned>(padded.size())), 0u);
        // The reader's size is the record's own, so a serializer reading past its end fails rather
        // than taking the 0xEE padding.
        dslib::BufferedForwardBackupStreamRead reader(kRecordStart, static_cast<unsigned>(bytes.size()));
        return manager.serialize(reader);
    }
};

TEST_F(ProgressionManagerTest, InitBuildsOneEntryPerRow) {
    ProgressionManager manager;
    manager.init(kLevels, kUnlockables);
    EXPECT_EQ(manager.getLevelCount(), 4u);
    EXPECT_EQ(manager.getUnlockableCount(), 3u);
    EXPECT_EQ(manager.getMaxLevelID(), 4u);
    EXPECT_EQ(manager.getMaxUnlockableID(), 12u);
    // Create callbacks run in table order; id 12 has none.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"create costume", "create badge"}));

    // Levels: their statistics are a copy of the table's record, size word first.
    EXPECT_TRUE(manager.isLevelUnlocked(1));
    EXPECT_FALSE(manager.isLevelUnlocked(2));
    EXPECT_FALSE(manager.isLevelUnlocked(99));
    EXPECT_EQ(manager.getLevelUnlockEntry(1)->len, 12u);
    EXPECT_EQ(std::memcmp(manager.getLevelStats(1), &kMeadow, 12), 0);
    // The statistics are the manager's own copy, not the table's record.
    EXPECT_NE(manager.getLevelStats(1), reinterpret_cast<uint8_t const*>(&kMeadow));
    EXPECT_EQ(manager.getLevelStats(99), nullptr);
    EXPECT_EQ(manager.getLevelTableEntry(3), &kLevels[2]);
    EXPECT_EQ(manager.getLevelTableEntry(99), nullptr);

    // Unlockables start without data unless their create callback makes some.
    EXPECT_FALSE(manager.isUnlockableUnlocked(10));
    EXPECT_TRUE(manager.isUnlockableUnlocked(11));
    EXPECT_EQ(data(manager.getUnlockableUnlockEntry(10)), (std::vector<uint8_t>{10, 20, 30}));
    EXPECT_EQ(manager.getUnlockableUnlockEntry(12)->data, nullptr);
    EXPECT_EQ(manager.getUnlockableUnlockEntry(12)->len, 0u);
    EXPECT_EQ(manager.getUnlockableUnlockEntry(13), nullptr);

    manager.deinit();
    // Deinit runs the destroy callbacks in table order, costume before badge.
    EXPECT_EQ(g_calls.size(), 4u);
    EXPECT_EQ(g_calls[2], "destroy 3");
    EXPECT_EQ(g_calls[3], "destroy 1");
    // After deinit, lookups find no entries.
    EXPECT_EQ(manager.getLevelUnlockEntry(1), nullptr);

    // An empty level table still builds the unlockables; a missing table is empty too.
    ProgressionManager unlockablesOnly;
    unlockablesOnly.init(kNoLevels, kUnlockables);
    EXPECT_EQ(unlockablesOnly.getLevelCount(), 0u);
    EXPECT_NE(unlockablesOnly.getUnlockableUnlockEntry(12), nullptr);
    ProgressionManager nothing;
    // Null tables are taken as empty.
    nothing.init(nullptr, nullptr);
    EXPECT_EQ(nothing.getLevelCount(), 0u);
}

TEST_F(ProgressionManagerTest, NamesAndCurrentLevel) {
    ProgressionManager manager;
    manager.init(kLevels, kUnlockables);
    EXPECT_EQ(manager.getLevelIDByName("cave"), 4u);
    // Unknown and null names both give id 0.
    EXPECT_EQ(manager.getLevelIDByName("nowhere"), 0u);
    EXPECT_EQ(manager.getLevelIDByName(nullptr), 0u);
    EXPECT_TRUE(manager.isLevelUnlockedByName("meadow"));
    EXPECT_FALSE(manager.isLevelUnlockedByName("forest"));
    EXPECT_FALSE(manager.isLevelUnlockedByName("nowhere"));
    EXPECT_STREQ(manager.getLevelNameByID(2), "forest");
    EXPECT_EQ(manager.getLevelNameByID(99), nullptr);

    ::testing::internal::CaptureStdout();
    EXPECT_STREQ(manager.getLevelName(1), "meadow");
    EXPECT_EQ(manager.getLevelName(99), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Accessing Level: meadow\n");

    manager.setCurrentLevelID(5);
    // Setting the current level moves the previous one into the last level.
    manager.setCurrentLevelID(7);
    EXPECT_EQ(manager.getCurrentLevelID(), 7u);
    EXPECT_EQ(manager.getLastLevelID(), 5u);
}

TEST_F(ProgressionManagerTest, LockingRunsTheRowsCallbacksAndResetRestoresTheTables) {
    // Two rows share id 10, and the second has no locked callback.
    const MasterUnlockTable twice[] = {
        {10, createCostume, nullptr, destroyData, costumeUnlocked, costumeLocked, 1},
        {12, nullptr, nullptr, nullptr, nullptr, nullptr, 1},
        {10, createCostume, nullptr, destroyData, costumeUnlockedAgain, nullptr, 1},
        {kEnd, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
    };
    {
        ProgressionManager manager;
        manager.init(kLevels, twice);
        // The second row with id 10 replaced the first one's entry, which was destroyed.
        EXPECT_EQ(g_calls, (std::vector<std::string>{"create costume", "create costume", "destroy 3"}));
        g_calls.clear();

        // Unlocking id 10 runs the unlocked callback of both its rows, in table order; locking
        // runs only the first row's, as the second has none.
        manager.unlockUnlockable(10);
        EXPECT_TRUE(manager.isUnlockableUnlocked(10));
        manager.lockUnlockable(10);
        manager.unlockUnlockable(99);  // no entry: nothing, no callbacks
        EXPECT_FALSE(manager.isUnlockableUnlocked(99));
        EXPECT_EQ(g_calls, (std::vector<std::string>{"costume unlocked", "costume unlocked again", "costume locked"}));

        manager.unlockLevel(2);
        manager.lockLevel(1);
        manager.unlockLevel(99);
        EXPECT_TRUE(manager.isLevelUnlocked(2));
        EXPECT_FALSE(manager.isLevelUnlocked(1));
        EXPECT_FALSE(manager.isLevelUnlocked(99));
        // Includes level 3, which the save record leaves out.
        manager.unlockAllLevels();
        for (unsigned id : {1u, 2u, 3u, 4u}) {
            EXPECT_TRUE(manager.isLevelUnlocked(id)) << id;
        }

        // Offset 4 is the first body byte; changing it shows that reset restores the table's copy.
        manager.getLevelStats(1)[4] = 0xAA;
        manager.unlockUnlockable(10);
        g_calls.clear();
        // Reset runs the create callback of both id 10 rows again, and the log shows no destroy
        // call.
        manager.reset();
        EXPECT_EQ(std::memcmp(manager.getLevelStats(1), &kMeadow, 12), 0);
        EXPECT_TRUE(manager.isLevelUnlocked(1));
        EXPECT_FALSE(manager.isLevelUnlocked(2));
        EXPECT_FALSE(manager.isUnlockableUnlocked(10));
        EXPECT_EQ(g_calls, (std::vector<std::string>{"create costume", "create costume"}));
        g_calls.clear();
    }
    // The destructor destroys what is left, once.
    EXPECT_EQ(g_calls, std::vector<std::string>{"destroy 3"});
}

TEST_F(ProgressionManagerTest, ACallbackMayTakeTheEntriesAway) {
    const MasterUnlockTable table[] = {
        {10, createCostume, nullptr, destroyData, deinitManager, nullptr, 1},
        {10, nullptr, nullptr, nullptr, costumeUnlockedAgain, nullptr, 1},
        {kEnd, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
    };
    ProgressionManager manager;
    g_manager = &manager;
    manager.init(kLevels, table);
    g_calls.clear();
    // The first row's callback deinits the manager.
    manager.unlockUnlockable(10);
    // The entry went with the first callback, so the second row's has nothing to run on.
    EXPECT_EQ(g_calls, std::vector<std::string>{"deinit"});
    EXPECT_EQ(manager.getUnlockableUnlockEntry(10), nullptr);
    g_manager = nullptr;
}

TEST_F(ProgressionManagerTest, SaveRecordLayout) {
    ProgressionManager manager;
    manager.init(kLevels, kUnlockables);
    const std::vector<uint8_t> expected = {
        3, 8, 0x06,                // three saved levels, 8 bytes of statistics, levels 2 and 4 locked
        1, 1, 2, 3, 4, 5, 6, 7, 8,  // meadow
        2, 9, 9, 9, 9, 9, 9, 9, 9,  // forest
        4, 7, 7, 7, 7, 0, 0, 0, 0,  // cave: its shorter record padded with zeros
        3, 0x05,                    // three unlockables, 10 and 12 locked
        10, 3, 10, 20, 30,          // costume: size and data
        11, 0xBB, 42,               // badge: its own serializer
        12, 0,                      // music: no data
    };
    // Level 3 is missing because its row is left out; each saved level takes its id and then the
    // shared body size from the first row.
    EXPECT_EQ(writeRecord(manager), expected);

    // Without entries nothing is listed, so no count promises ids that do not follow.
    manager.deinit();
    // Count 0, the body size 8, one empty lock byte, then unlockable count 0 and its empty lock
    // byte.
    EXPECT_EQ(writeRecord(manager), (std::vector<uint8_t>{0, 8, 0, 0, 0}));

    // The stream kind without progression writes nothing.
    dslib::BackupStreamWrite other(0, 64);
    // serialize answers false for this stream kind and leaves its position at 0.
    EXPECT_FALSE(manager.serialize(other));
    EXPECT_EQ(other.getPosition(), 0u);
}

// The lock bits take saved / 8 + 1 bytes: 0 and 7 saved levels give 1 byte, 8 and 9 give 2.
TEST_F(ProgressionManagerTest, LockBitsTakeOneByteMoreAtMultiplesOfEight) {
    static const Stats12 stats{12, {}};
    struct Case {
        unsigned saved;
        unsigned bitBytes;
    } const cases[] = {{0, 1}, {7, 1}, {8, 2}, {9, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        std::vector<MasterLevelTable> table;
        for (unsigned i = 0; i < c.saved; ++i) {
            table.push_back({i + 1, "level", &stats, 0, 0, 1});
        }
        // A negative fourth value keeps this row out of the record.
        table.push_back({3000, "not saved", &stats, -5, 0, 1});
        // Its id does not fit a byte, and it is not counted among the saved levels.
        table.push_back({300, "id beyond a byte", &stats, 0, 0, 1});  // would come back as id 44
        table.push_back({kEnd, nullptr, nullptr, 0, 0, 0});
        ProgressionManager manager;
        manager.init(table.data(), nullptr);
        const std::vector<uint8_t> bytes = writeRecord(manager);
        // Count and size bytes, the lock bytes, 9 bytes per level (id plus 8 body bytes), then the
        // unlockables' count and lock byte with no table.
        ASSERT_EQ(bytes.size(), 2 + c.bitBytes + c.saved * 9 + 2u);
        EXPECT_EQ(bytes[0], c.saved);
        EXPECT_EQ(bytes[1], 8) << "the first row's size";
        for (unsigned i = 0; i < c.bitBytes; ++i) {
            // Every saved row starts locked, so each lock byte holds one set bit per level it
            // covers: with 9 saved, byte 0 is 0xFF and byte 1 is 0x01.
            const unsigned bitsHere = c.saved > i * 8 ? std::min(8u, c.saved - i * 8) : 0;
            EXPECT_EQ(bytes[2 + i], (1u << bitsHere) - 1) << i;
        }
        if (c.saved > 0) {
            EXPECT_EQ(bytes[2 + c.bitBytes], 1);  // the first level's id follows the bits
        }
    }
}

TEST_F(ProgressionManagerTest, WritingThenReadingGivesTheSameState) {
    ProgressionManager saved;
    saved.init(kLevels, kUnlockables);
    saved.unlockLevel(2);
    saved.lockLevel(1);
    // Level 3's unlock is not carried, as it is left out of the record.
    saved.unlockLevel(3);  // not saved
    saved.unlockLevel(4);
    saved.getLevelStats(1)[4] = 0x11;
    saved.getLevelStats(2)[11] = 0x22;
    saved.getLevelStats(4)[4] = 0x33;  // cave: its record size differs from the shared one
    saved.unlockUnlockable(10);
    saved.lockUnlockable(11);
    saved.getUnlockableUnlockEntry(10)->data[1] = 0x44;
    saved.getUnlockableUnlockEntry(11)->data[0] = 99;
    const std::vector<uint8_t> record = writeRecord(saved);

    ProgressionManager loaded;
    loaded.init(kLevels, kUnlockables);
    // The second manager starts from init's state, so everything that matches was read from the
    // record.
    ASSERT_TRUE(readRecord(loaded, record));
    for (unsigned id : {1u, 2u, 4u}) {
        EXPECT_EQ(loaded.isLevelUnlocked(id), saved.isLevelUnlocked(id)) << id;
    }
    EXPECT_EQ(body(loaded, 1), body(saved, 1));
    EXPECT_EQ(body(loaded, 2), body(saved, 2));
    // A record of another size keeps its statistics, but still takes its lock bit.
    EXPECT_EQ(body(loaded, 4), (std::vector<uint8_t>{7, 7, 7, 7}));
    EXPECT_TRUE(loaded.isLevelUnlocked(4));
    // Level 3 keeps the locked state init gave it.
    EXPECT_FALSE(loaded.isLevelUnlocked(3)) << "left out of the record";
    for (unsigned id : {10u, 11u, 12u}) {
        EXPECT_EQ(loaded.isUnlockableUnlocked(id), saved.isUnlockableUnlocked(id)) << id;
    }
    // The record's costume size matches the entry's 3 bytes, so its data is read.
    EXPECT_EQ(data(loaded.getUnlockableUnlockEntry(10)), (std::vector<uint8_t>{10, 0x44, 30}));
    EXPECT_EQ(loaded.getUnlockableUnlockEntry(11)->data[0], 99);
}

TEST_F(ProgressionManagerTest, ReadingSkipsWhatItDoesNotKnow) {
    // A record from a game with one more level and one more unlockable, and a costume of 4 bytes.
    static const Stats12 extraStats{12, {0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8}};
    // Level 9 is unknown here; its id and 8 body bytes are skipped so forest is read at the right
    // place.
    const MasterLevelTable moreLevels[] = {
        {1, "meadow", &kMeadow, 0, 0, 0}, {9, "extra", &extraStats, 0, 0, 1}, {2, "forest", &kForest, 0, 0, 0},
        {kEnd, nullptr, nullptr, 0, 0, 0},
    };
    // Id 13 is unknown and skipped; the record's last values of 0 leave 10 and 12 unlocked.
    const MasterUnlockTable moreUnlockables[] = {
        {13, createCostume, nullptr, destroyData, nullptr, nullptr, 1},
        {10, createBadge, nullptr, destroyData, nullptr, nullptr, 0},  // one byte where we keep three
        {12, createCostume, nullptr, destroyData, nullptr, nullptr, 0},
        {kEnd, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
    };
    std::vector<uint8_t> record;
    {
        ProgressionManager other;
        other.init(moreLevels, moreUnlockables);
        other.getLevelStats(2)[5] = 0x55;
        record = writeRecord(other);
    }
    ProgressionManager manager;
    manager.init(kLevels, kUnlockables);
    ASSERT_TRUE(readRecord(manager, record));
    EXPECT_TRUE(manager.isLevelUnlocked(2));
    EXPECT_EQ(body(manager, 2)[1], 0x55) << "the level after the unknown one is read in step";
    EXPECT_TRUE(manager.isUnlockableUnlocked(10));
    EXPECT_EQ(data(manager.getUnlockableUnlockEntry(10)), (std::vector<uint8_t>{10, 20, 30})) << "size differs: kept";
    EXPECT_TRUE(manager.isUnlockableUnlocked(12));
    // The record gives id 12 three bytes where this entry has none, so they are not taken.
    EXPECT_EQ(manager.getUnlockableUnlockEntry(12)->len, 0u) << "data of another size is dropped";
}

TEST_F(ProgressionManagerTest, ARecordCutShortFailsWithoutReadingFurther) {
    ProgressionManager full;
    full.init(kLevels, kUnlockables);
    // Level 4 starts locked, so only a read of the whole record shows it unlocked.
    full.unlockLevel(4);
    const std::vector<uint8_t> record = writeRecord(full);
    // Every length short of the whole record, from 0 up, must fail.
    for (size_t size = 0; size < record.size(); ++size) {
        SCOPED_TRACE(size);
        ProgressionManager manager;
        manager.init(kLevels, kUnlockables);
        const std::vector<uint8_t> cut(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(readRecord(manager, cut));
    }
    ProgressionManager manager;
    manager.init(kLevels, kUnlockables);
    // The full record still reads, so the failures above come from the cut alone.
    EXPECT_TRUE(readRecord(manager, record));
    EXPECT_TRUE(manager.isLevelUnlocked(4));
}

}  // namespace
