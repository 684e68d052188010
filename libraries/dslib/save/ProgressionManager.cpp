#include "dslib/save/ProgressionManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "dslib/save/BackupStream.h"
#include "dslib/save/BufferedForwardBackupStream.h"
#include "sdk/os.h"

namespace dslib {

namespace {

// The save record stores counts and ids in single bytes: only rows with an id below 256 take part,
// at most 255 of each kind, so an id is never cut to a different one on the way.
constexpr uint32_t kMaxSavedRows = 255;
constexpr uint32_t kMaxSavedId = 255;
constexpr uint32_t kBitBytes = 32;

template <typename Row>
bool atEnd(Row const* row) {
    return row == nullptr || row->id == Row::kEndOfTable;
}

uint32_t statsSizeOf(MasterLevelTable const& row) {
    uint32_t size = 0;
    if (row.defaultStats != nullptr) {
        std::memcpy(&size, row.defaultStats, sizeof size);
    }
    return size;
}

// The statistics bytes after the size word: len - 4, or none for a record shorter than its word.
uint32_t statsBodySize(uint32_t len) { return len > 4 ? len - 4 : 0; }

uint32_t bitBytesFor(uint32_t count) { return (count + 8) >> 3; }

bool bitAt(uint8_t const* bits, uint32_t i) { return (bits[i >> 3] >> (i & 7) & 1) != 0; }

bool isUnlocked(UnlockEntry const* entry) { return entry != nullptr && entry->locked == 0; }

UnlockEntry* findEntry(std::map<uint32_t, UnlockEntry*> const& entries, unsigned id) {
    auto const it = entries.find(id);
    return it != entries.end() ? it->second : nullptr;
}

void writeByte(BufferedForwardBackupStream& stream, uint32_t value) {
    uint8_t byte = static_cast<uint8_t>(value);
    stream.serialize(&byte, 1);
}

// The rows' locked bits: bit i of byte i >> 3 for the i-th row.
void writeLockBits(BufferedForwardBackupStream& stream, std::vector<UnlockEntry const*> const& entries) {
    uint8_t bits[kBitBytes] = {};
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i]->locked != 0) {
            bits[i >> 3] |= static_cast<uint8_t>(1u << (i & 7));
        }
    }
    stream.serialize(bits, bitBytesFor(static_cast<uint32_t>(entries.size())));
}

// Reads that know how much of the stream is left: a read past its end reads nothing and fails.
class Reader {
public:
    explicit Reader(BufferedForwardBackupStream& stream) : m_stream(stream) {}

    bool bytes(void* data, uint32_t count) {
        if (m_stream.getSize() - m_stream.getPosition() < count) {
            return false;
        }
        m_stream.serialize(data, count);
        return true;
    }
    bool byte(uint32_t& value) {
        uint8_t b = 0;
        if (!bytes(&b, 1)) {
            return false;
        }
        value = b;
        return true;
    }
    bool lockBits(uint32_t count, uint8_t (&bits)[kBitBytes]) {
        std::fill(std::begin(bits), std::end(bits), 0);
        return bytes(bits, bitBytesFor(count));
    }
    // Read and dropped, through serialize so the stream's CRC still sees them.
    bool skip(uint32_t count) {
        m_scratch.resize(count);
        return bytes(m_scratch.data(), count);
    }

private:
    BufferedForwardBackupStream& m_stream;
    std::vector<uint8_t> m_scratch;
};

} // namespace

ProgressionManager::~ProgressionManager() { deinit(); }

void ProgressionManager::deleteLevelEntry(UnlockEntry* entry) {
    if (entry != nullptr) {
        delete[] entry->data;
        delete entry;
    }
}

void ProgressionManager::deleteUnlockableEntry(UnlockEntry* entry, MasterUnlockTable const* row) {
    if (entry == nullptr) {
        return;
    }
    if (row != nullptr && row->destroy != nullptr) {
        row->destroy(entry);
    }
    delete entry;
}

void ProgressionManager::init(MasterLevelTable const* levels, MasterUnlockTable const* unlockables) {
    m_levelTable = levels;
    m_unlockTable = unlockables;
    m_levelCount = 0;
    m_unlockableCount = 0;
    for (MasterLevelTable const* row = levels; !atEnd(row); ++row) {
        auto* entry = new UnlockEntry{nullptr, statsSizeOf(*row), row->initiallyLocked};
        size_t const allocated = (static_cast<size_t>(entry->len) + 4) & ~static_cast<size_t>(3);
        entry->data = new uint8_t[allocated]();
        if (row->defaultStats != nullptr) {
            std::memcpy(entry->data, row->defaultStats, entry->len);
        }
        // A repeated id replaces the earlier entry, which is freed rather than lost.
        UnlockEntry*& slot = m_levels[row->id];
        deleteLevelEntry(slot);
        slot = entry;
        ++m_levelCount;
        m_maxLevelId = std::max(m_maxLevelId, row->id);
    }
    for (MasterUnlockTable const* row = unlockables; !atEnd(row); ++row) {
        auto* entry = new UnlockEntry{nullptr, 0, row->initiallyLocked};
        if (row->create != nullptr) {
            row->create(entry);
        }
        UnlockEntry*& slot = m_unlockables[row->id];
        if (slot != nullptr) {
            // The earlier row with this id made the replaced entry; its own destroy frees it.
            MasterUnlockTable const* earlier = unlockables;
            for (MasterUnlockTable const* r = unlockables; r != row; ++r) {
                if (r->id == row->id) {
                    earlier = r;
                }
            }
            deleteUnlockableEntry(slot, earlier);
        }
        slot = entry;
        ++m_unlockableCount;
        m_maxUnlockableId = std::max(m_maxUnlockableId, row->id);
    }
}

void ProgressionManager::deinit() {
    // Taken out of the maps first: a destroy callback that calls back into the manager finds them
    // empty instead of a map half walked.
    EntryMap levels;
    EntryMap unlockables;
    levels.swap(m_levels);
    unlockables.swap(m_unlockables);
    for (auto& level : levels) {
        deleteLevelEntry(level.second);
    }
    for (auto& unlockable : unlockables) {
        deleteUnlockableEntry(unlockable.second, findUnlockRow(unlockable.first));
    }
}

void ProgressionManager::reset() {
    for (MasterLevelTable const* row = m_levelTable; !atEnd(row); ++row) {
        UnlockEntry* const entry = getLevelUnlockEntry(row->id);
        if (entry == nullptr) {
            continue;
        }
        // Within both records: rows sharing an id may differ in size.
        if (row->defaultStats != nullptr) {
            std::memcpy(entry->data, row->defaultStats, std::min(entry->len, statsSizeOf(*row)));
        }
        entry->locked = row->initiallyLocked;
    }
    for (MasterUnlockTable const* row = m_unlockTable; !atEnd(row); ++row) {
        UnlockEntry* const entry = getUnlockableUnlockEntry(row->id);
        if (entry == nullptr) {
            continue;
        }
        entry->locked = row->initiallyLocked;
        if (row->create != nullptr) {
            row->create(entry);
        }
    }
}

bool ProgressionManager::isLevelUnlocked(unsigned id) const { return isUnlocked(getLevelUnlockEntry(id)); }

void ProgressionManager::unlockLevel(unsigned id) {
    if (UnlockEntry* const entry = getLevelUnlockEntry(id)) {
        entry->locked = 0;
    }
}

void ProgressionManager::lockLevel(unsigned id) {
    if (UnlockEntry* const entry = getLevelUnlockEntry(id)) {
        entry->locked = 1;
    }
}

void ProgressionManager::unlockAllLevels() {
    for (auto& level : m_levels) {
        level.second->locked = 0;
    }
}

uint8_t* ProgressionManager::getLevelStats(unsigned id) const {
    UnlockEntry const* const entry = getLevelUnlockEntry(id);
    return entry != nullptr ? entry->data : nullptr;
}

UnlockEntry* ProgressionManager::getLevelUnlockEntry(unsigned id) const { return findEntry(m_levels, id); }

MasterLevelTable const* ProgressionManager::getLevelTableEntry(unsigned id) const {
    for (MasterLevelTable const* row = m_levelTable; !atEnd(row); ++row) {
        if (row->id == id) {
            return row;
        }
    }
    return nullptr;
}

unsigned ProgressionManager::getLevelIDByName(char const* name) const {
    if (name == nullptr) {
        return 0;
    }
    for (MasterLevelTable const* row = m_levelTable; !atEnd(row); ++row) {
        if (row->name != nullptr && std::strcmp(row->name, name) == 0) {
            return row->id;
        }
    }
    return 0;
}

bool ProgressionManager::isLevelUnlockedByName(char const* name) const {
    if (name == nullptr) {
        return false;
    }
    // A name missing from the table is locked, even when a level has id 0.
    for (MasterLevelTable const* row = m_levelTable; !atEnd(row); ++row) {
        if (row->name != nullptr && std::strcmp(row->name, name) == 0) {
            return isLevelUnlocked(row->id);
        }
    }
    return false;
}

char const* ProgressionManager::getLevelName(unsigned id) const {
    char const* const name = getLevelNameByID(id);
    if (name != nullptr) {
        OSi_Printf("Accessing Level: %s\n", name);
    }
    return name;
}

char const* ProgressionManager::getLevelNameByID(unsigned id) const {
    MasterLevelTable const* const row = getLevelTableEntry(id);
    return row != nullptr ? row->name : nullptr;
}

bool ProgressionManager::isUnlockableUnlocked(unsigned id) const { return isUnlocked(getUnlockableUnlockEntry(id)); }

void ProgressionManager::unlockUnlockable(unsigned id) { setUnlockable(id, false); }

void ProgressionManager::lockUnlockable(unsigned id) { setUnlockable(id, true); }

void ProgressionManager::setUnlockable(unsigned id, bool locked) {
    UnlockEntry* entry = getUnlockableUnlockEntry(id);
    if (entry == nullptr) {
        return;
    }
    entry->locked = locked ? 1 : 0;
    for (MasterUnlockTable const* row = m_unlockTable; !atEnd(row); ++row) {
        auto const callback = locked ? row->locked : row->unlocked;
        if (row->id != id || callback == nullptr) {
            continue;
        }
        // Looked up again before each call: an earlier callback may have taken the entry away.
        entry = getUnlockableUnlockEntry(id);
        if (entry == nullptr) {
            return;
        }
        callback(entry);
    }
}

UnlockEntry* ProgressionManager::getUnlockableUnlockEntry(unsigned id) const { return findEntry(m_unlockables, id); }

MasterUnlockTable const* ProgressionManager::findUnlockRow(uint32_t id) const {
    // The last row with the id: its entry is the one kept.
    MasterUnlockTable const* found = nullptr;
    for (MasterUnlockTable const* row = m_unlockTable; !atEnd(row); ++row) {
        if (row->id == id) {
            found = row;
        }
    }
    return found;
}

void ProgressionManager::setCurrentLevelID(unsigned id) {
    m_lastLevelId = m_currentLevelId;
    m_currentLevelId = id;
}

bool ProgressionManager::serialize(BackupStream&) { return false; }

bool ProgressionManager::serialize(BufferedForwardBackupStream& stream) {
    if (stream.isReading()) {
        return read(stream);
    }
    write(stream);
    return true;
}

// Only rows with an entry are counted (after deinit there are none), so the count always matches
// the ids that follow it.
void ProgressionManager::write(BufferedForwardBackupStream& stream) {
    std::vector<MasterLevelTable const*> levels;
    std::vector<UnlockEntry const*> levelEntries;
    for (MasterLevelTable const* row = m_levelTable; !atEnd(row) && levels.size() < kMaxSavedRows; ++row) {
        UnlockEntry const* const entry = getLevelUnlockEntry(row->id);
        if (row->saveFlag >= 0 && row->id <= kMaxSavedId && entry != nullptr) {
            levels.push_back(row);
            levelEntries.push_back(entry);
        }
    }
    std::vector<MasterUnlockTable const*> unlockables;
    std::vector<UnlockEntry const*> unlockableEntries;
    for (MasterUnlockTable const* row = m_unlockTable; !atEnd(row) && unlockables.size() < kMaxSavedRows; ++row) {
        UnlockEntry const* const entry = getUnlockableUnlockEntry(row->id);
        if (row->id <= kMaxSavedId && entry != nullptr) {
            unlockables.push_back(row);
            unlockableEntries.push_back(entry);
        }
    }
    // One statistics size for all levels: the first row's.
    uint32_t const statsSize =
        atEnd(m_levelTable) ? 0 : std::min<uint32_t>(statsBodySize(statsSizeOf(*m_levelTable)), 255);
    std::vector<uint8_t> stats(statsSize);

    writeByte(stream, static_cast<uint32_t>(levels.size()));
    writeByte(stream, statsSize);
    writeLockBits(stream, levelEntries);
    for (size_t i = 0; i < levels.size(); ++i) {
        UnlockEntry const* const entry = levelEntries[i];
        writeByte(stream, levels[i]->id);
        if (entry->len != 0 && statsSize != 0) {
            // A level whose record is shorter than the shared size is padded with zeros, never read
            // past its end.
            std::fill(stats.begin(), stats.end(), 0);
            std::memcpy(stats.data(), entry->data + 4, std::min(statsSize, statsBodySize(entry->len)));
            stream.serialize(stats.data(), statsSize);
        }
    }

    writeByte(stream, static_cast<uint32_t>(unlockables.size()));
    writeLockBits(stream, unlockableEntries);
    for (MasterUnlockTable const* listed : unlockables) {
        UnlockEntry* const entry = getUnlockableUnlockEntry(listed->id);
        writeByte(stream, listed->id);
        MasterUnlockTable const* const row = findUnlockRow(listed->id);
        if (row->serialize != nullptr) {
            row->serialize(entry, stream);
            continue;
        }
        // Data too long for the size byte is not saved (the reader keeps its own then).
        uint32_t const size = entry->data != nullptr && entry->len <= 255 ? entry->len : 0;
        writeByte(stream, size);
        if (size != 0) {
            stream.serialize(entry->data, size);
        }
    }
}

bool ProgressionManager::read(BufferedForwardBackupStream& stream) {
    Reader in(stream);
    uint8_t bits[kBitBytes];
    uint32_t count = 0;
    uint32_t statsSize = 0;
    if (!in.byte(count) || !in.byte(statsSize) || !in.lockBits(count, bits)) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = 0;
        if (!in.byte(id)) {
            return false;
        }
        UnlockEntry* const entry = getLevelUnlockEntry(id);
        if (entry == nullptr) {
            if (!in.skip(statsSize)) {
                return false;
            }
            continue;
        }
        // Mirrors the writer: a level with an empty record has no statistics bytes.
        if (entry->len != 0 && statsSize != 0) {
            bool const fits = entry->len >= 4 && statsSize == entry->len - 4;
            if (!(fits ? in.bytes(entry->data + 4, statsSize) : in.skip(statsSize))) {
                return false;
            }
        }
        entry->locked = bitAt(bits, i) ? 1 : 0;
    }

    if (!in.byte(count) || !in.lockBits(count, bits)) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = 0;
        if (!in.byte(id)) {
            return false;
        }
        UnlockEntry* const entry = getUnlockableUnlockEntry(id);
        MasterUnlockTable const* const row = entry != nullptr ? findUnlockRow(id) : nullptr;
        if (row != nullptr && row->serialize != nullptr) {
            row->serialize(entry, stream);
        } else {
            uint32_t size = 0;
            if (!in.byte(size)) {
                return false;
            }
            bool const fits = entry != nullptr && size == entry->len && (size == 0 || entry->data != nullptr);
            if (!(fits ? in.bytes(entry->data, size) : in.skip(size))) {
                return false;
            }
        }
        if (entry != nullptr) {
            entry->locked = bitAt(bits, i) ? 1 : 0;
        }
    }
    return true;
}

} // namespace dslib
