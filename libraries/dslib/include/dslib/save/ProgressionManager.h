// A game's progression: which levels and which other unlockable things are locked, a fixed-size
// statistics record per level, the current and the previous level, and a compact save record of it
// all. The game describes its levels and unlockables in two constant tables; the manager builds one
// UnlockEntry per row. Unlockables may carry data of their own through the row's callbacks.
#pragma once

#include <cstdint>
#include <map>

namespace dslib {

class BackupStream;
class BufferedForwardBackupStream;

// The state of one level or unlockable.
struct UnlockEntry {
    uint8_t* data;  // owned: by the manager for levels, by the row's callbacks for unlockables
    uint32_t len;
    uint8_t locked;
};

// A row of the level table; the table ends at the row whose id is kEndOfTable.
struct MasterLevelTable {
    static constexpr uint32_t kEndOfTable = 0xFFFFFFFFu;

    uint32_t id;
    char const* name;
    // A record whose first u32 is its total size in bytes, that word included.
    void const* defaultStats;
    int32_t saveFlag;  // negative: the level is left out of the save record
    uint32_t unused;
    uint8_t initiallyLocked;
};

// A row of the unlockable table; the table ends at the row whose id is kEndOfTable. Every callback
// is optional.
struct MasterUnlockTable {
    static constexpr uint32_t kEndOfTable = 0xFFFFFFFFu;

    uint32_t id;
    void (*create)(UnlockEntry* entry);  // also run by reset
    // Writes or reads the entry's data itself, in place of the plain sized copy.
    void (*serialize)(UnlockEntry* entry, BufferedForwardBackupStream& stream);
    void (*destroy)(UnlockEntry* entry);  // frees whatever create made
    void (*unlocked)(UnlockEntry* entry);
    void (*locked)(UnlockEntry* entry);
    uint8_t initiallyLocked;
};

class ProgressionManager {
public:
    ProgressionManager() = default;
    ~ProgressionManager();
    ProgressionManager(ProgressionManager const&) = delete;
    ProgressionManager& operator=(ProgressionManager const&) = delete;

    // The tables are kept, not copied; either may be null (no rows).
    void init(MasterLevelTable const* levels, MasterUnlockTable const* unlockables);
    void deinit();
    // Back to the tables' statistics and lock states; the unlockables' create callbacks run again.
    void reset();

    // An id without an entry counts as locked, and locking or unlocking it changes nothing.
    bool isLevelUnlocked(unsigned id) const;
    void unlockLevel(unsigned id);
    void lockLevel(unsigned id);
    void unlockAllLevels();
    // The level's statistics record (its size word first), or null.
    uint8_t* getLevelStats(unsigned id) const;
    UnlockEntry* getLevelUnlockEntry(unsigned id) const;
    MasterLevelTable const* getLevelTableEntry(unsigned id) const;
    // 0 when no row has the name.
    unsigned getLevelIDByName(char const* name) const;
    bool isLevelUnlockedByName(char const* name) const;
    // Prints "Accessing Level: <name>" before returning the name; null for an unknown id.
    char const* getLevelName(unsigned id) const;
    char const* getLevelNameByID(unsigned id) const;
    unsigned getLevelCount() const { return m_levelCount; }

    bool isUnlockableUnlocked(unsigned id) const;
    // Clears the lock, then runs the unlocked callback of every row with that id, in table order.
    void unlockUnlockable(unsigned id);
    void lockUnlockable(unsigned id);
    UnlockEntry* getUnlockableUnlockEntry(unsigned id) const;
    unsigned getUnlockableCount() const { return m_unlockableCount; }

    unsigned getCurrentLevelID() const { return m_currentLevelId; }
    // The old current level becomes the last one.
    void setCurrentLevelID(unsigned id);
    unsigned getLastLevelID() const { return m_lastLevelId; }
    unsigned getMaxLevelID() const { return m_maxLevelId; }
    unsigned getMaxUnlockableID() const { return m_maxUnlockableId; }

    // Writes or reads the save record (the stream says which). False when a read ran past the end
    // of the stream; what was read up to there is kept.
    bool serialize(BufferedForwardBackupStream& stream);
    // This stream kind holds no progression: nothing happens.
    bool serialize(BackupStream& stream);

private:
    using EntryMap = std::map<uint32_t, UnlockEntry*>;

    static void deleteLevelEntry(UnlockEntry* entry);
    static void deleteUnlockableEntry(UnlockEntry* entry, MasterUnlockTable const* row);
    MasterUnlockTable const* findUnlockRow(uint32_t id) const;
    void setUnlockable(unsigned id, bool locked);
    void write(BufferedForwardBackupStream& stream);
    bool read(BufferedForwardBackupStream& stream);

    MasterLevelTable const* m_levelTable = nullptr;
    MasterUnlockTable const* m_unlockTable = nullptr;
    EntryMap m_levels;
    EntryMap m_unlockables;
    uint32_t m_maxLevelId = 0;
    uint32_t m_maxUnlockableId = 0;
    uint32_t m_currentLevelId = 0;
    uint32_t m_levelCount = 0;
    uint32_t m_unlockableCount = 0;
    uint32_t m_lastLevelId = 0;
};

} // namespace dslib
