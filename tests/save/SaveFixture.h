// A temporary player data folder for the save tests, and a save manager with one 1780-byte area
// laid out as the game's: header magic "PELN", version 36, the area at 1024.
#pragma once

#include "dslib/save/Backup.h"
#include "dslib/save/BufferedForwardBackupStream.h"
#include "dslib/save/Persistence.h"
#include "dslibi/dslibi.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>
#include <string>
#include <vector>

namespace savetest {

constexpr unsigned kSlotSize = 1780;
constexpr uint32_t kMagic = 0x4E4C4550;  // "PELN"
constexpr uint32_t kStoredVersion = 36u ^ (kSlotSize << 9);

class TestSave : public dslib::Persistence {
public:
    TestSave() : dslib::Persistence(256, 1), slot(kSlotSize, 0)
    {
        registerMemAreaHelper(slot.data(), kSlotSize, 0xFFFFFFFFu, true);
    }

    void initializeDefaultsOfClearedSlots() override
    {
        if (isAreaCleared(0)) {
            ++defaultsRun;
            for (unsigned i = 0; i < kSlotSize; ++i) {
                slot[i] = static_cast<uint8_t>(i * 7 + 1);
            }
        }
    }
    unsigned getBackupVersion() const override { return 36; }
    unsigned getMagicNumber() const override { return kMagic; }
    std::string getLoadingSpriteLocation() const override { return "ui/loading"; }

    std::vector<uint8_t> slot;
    int defaultsRun = 0;
};

class SaveTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The persistence installs the panic screen as the failure callback; the tests count instead.
    void countErrors();
    std::string savePath() const { return m_folder + "/SAVE.DAT"; }
    std::vector<uint8_t> readSave() const;
    void writeSave(const std::vector<uint8_t>& bytes) const;
    // The file's identity: a new one after every replacement.
    uint64_t saveInode() const;
    // Every file in the folder (leftover temporaries show up here).
    std::vector<std::string> folderEntries() const;
    // Forgets what this run has read and written, as a new start of the game would.
    static void newRun();

    std::string m_folder;

public:
    static int ms_errors;
};

constexpr size_t kMemory = dslib::Backup::kSize;

// Writes a valid save whose slot holds the given byte pattern.
void makeSave(uint8_t seed);
// Bytes that are no save's, the same in every run.
std::vector<uint8_t> noise(size_t count, uint32_t seed);
std::vector<uint8_t> followedBy(std::vector<uint8_t> bytes, const std::vector<uint8_t>& more);
// The file's bytes, or "none" when it does not exist.
std::string kept(const std::string& path);
std::string bytesOf(const std::vector<uint8_t>& bytes);

// Bounds the size of the files this process writes for as long as it lives, as a full disk would;
// a write past the bound then fails (with the signal ignored, as the host ignores it).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool active() const { return m_active; }

private:
    bool m_active = false;
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

uint32_t crc32Of(const uint8_t* data, size_t size);
// Removes the folder and everything in it.
void removeTree(const std::string& folder);
uint32_t wordAt(const std::vector<uint8_t>& bytes, size_t offset);

}  // namespace savetest
