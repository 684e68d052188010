// A temporary player data folder for the save tests, and a save manager with one 1780-byte area
// laid out as the game's: header magic "PELN", version 36, the area at 1024.
#pragma once

#include "dslib/save/Backup.h"
#include "dslib/save/BufferedForwardBackupStream.h"
#include "dslib/save/Persistence.h"
#include "dslibi/dslibi.h"

#include <gtest/gtest.h>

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

uint32_t crc32Of(const uint8_t* data, size_t size);
// Removes the folder with the files and empty folders in it.
void removeTree(const std::string& folder);
uint32_t wordAt(const std::vector<uint8_t>& bytes, size_t offset);

}  // namespace savetest
