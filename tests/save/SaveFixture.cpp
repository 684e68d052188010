/*
 * Gives each save test its own temporary folder and the helpers that build, damage and inspect the
 * save file in it. SetUp makes the folder, points g_DOCBASE at it, fills the CRC table and calls
 * newRun; it must run before any save is loaded or written. TearDown clears the error callback
 * first, then removes the folder and empties g_DOCBASE. countErrors routes backup failures to a
 * counter that SetUp resets to zero. FileSizeLimit lowers the process's file size bound and
 * ignores SIGXFSZ while it lives, and restores both when it goes.
 */
#include "SaveFixture.h"

#include "dslib/core/math/Math.h"
#include "sdk/sdk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace savetest {

// Failures reported through countingCallback since the last SetUp; tests compare it after a load
// or save.
int SaveTest::ms_errors = 0;

namespace {

// Every reported failure must carry code 1; each one is counted, and the flag argument is not
// looked at.
void countingCallback(unsigned code, bool)
{
    EXPECT_EQ(code, 1u);
    ++SaveTest::ms_errors;
}

}  // namespace

void removeTree(const std::string& folder)
{
    // Links are removed, never followed: a test's link may lead out of the folder.
    std::error_code error;
    // The error_code overload reports a missing or half-removed folder instead of throwing, so
    // tests that remove and remake the folder can call it freely.
    std::filesystem::remove_all(folder, error);
}

void SaveTest::SetUp()
{
    // Filled before any save is read, since the save code checks its areas against this table.
    MATH_CRC32InitTable(dslib::Math::g_crc32Table);
    const char* base = std::getenv("BOWSHOP_TEST_TMP");
    // BOWSHOP_TEST_TMP, when set, replaces /tmp as the parent; the mkdir result is ignored because
    // the parent usually exists already.
    std::string root = base != nullptr ? base : "/tmp";
    mkdir(root.c_str(), 0755);
    std::string pattern = root + "/save-XXXXXX";
    // mkdtemp rewrites the XXXXXX in the string itself, giving each test a fresh folder; on
    // failure the ASSERT ends SetUp.
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    m_folder = pattern;
    // The trailing slash makes the folder a prefix; snprintf cuts a long path short instead of
    // overrunning the buffer.
    std::snprintf(g_DOCBASE, sizeof g_DOCBASE, "%s/", m_folder.c_str());
    ms_errors = 0;
    newRun();
}

void SaveTest::TearDown()
{
    // Cleared before the folder goes, so no later failure reaches countingCallback after this
    // test.
    dslib::Backup::setErrorCallback(nullptr);
    removeTree(m_folder);
    g_DOCBASE[0] = '\0';
}

void SaveTest::countErrors()
{
    dslib::Backup::setErrorCallback(&countingCallback);
}

void SaveTest::newRun()
{
    dslib::BufferedForwardBackupStream::initCRCArray();
    // One flag per page, all false: no page counts as checked in this run.
    dslib::BufferedForwardBackupStream::ms_isCRCValid.assign(dslib::BufferedForwardBackupStream::kPageCount, false);
}

std::vector<uint8_t> SaveTest::readSave() const
{
    std::ifstream in(savePath(), std::ios::binary);
    // When the file is missing the stream fails and the result is empty.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void SaveTest::writeSave(const std::vector<uint8_t>& bytes) const
{
    // trunc drops any old tail, so a shorter vector leaves exactly its own bytes.
    std::ofstream out(savePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

uint64_t SaveTest::saveInode() const
{
    struct stat st;
    // 0 when stat fails, for example when no file stands there.
    return stat(savePath().c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_ino) : 0;
}

std::vector<std::string> SaveTest::folderEntries() const
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(m_folder.c_str())) {
        // readdir gives no fixed order; callers sort before comparing.
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        closedir(dir);
    }
    return names;
}

void makeSave(uint8_t seed)
{
    // The manager loads first and then writes, so the file comes from its normal load and save
    // path; the slot holds seed, seed+1, and so on, wrapping at 256 (seed 254 gives 254, 255, 0,
    // 1).
    TestSave save;
    save.loadGame();
    for (unsigned i = 0; i < kSlotSize; ++i) {
        save.slot[i] = static_cast<uint8_t>(seed + i);
    }
    save.saveGame(false, dslib::Persistence::SAVE_TYPE_INDICATOR, false);
}

std::vector<uint8_t> noise(size_t count, uint32_t seed)
{
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes) {
        // Linear congruential step; the top byte is the best mixed, and the same seed always gives
        // the same bytes.
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(seed >> 24);
    }
    return bytes;
}

std::vector<uint8_t> followedBy(std::vector<uint8_t> bytes, const std::vector<uint8_t>& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
    return bytes;
}

std::string kept(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) : "none";
}

std::string bytesOf(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    // Active only for a non-zero bound whose current limits could be read, since m_old is needed
    // for the restore.
    m_active = bytes > 0 && getrlimit(RLIMIT_FSIZE, &m_old) == 0;
    if (m_active) {
        // Ignoring SIGXFSZ turns a write past the bound into a failed write instead of the
        // signal's default of ending the process.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered; the hard limit stays, so the destructor can raise the
        // soft one back.
        const rlimit bound{bytes, m_old.rlim_max};
        m_active = setrlimit(RLIMIT_FSIZE, &bound) == 0;
    }
}

FileSizeLimit::~FileSizeLimit()
{
    if (m_active) {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
}

uint32_t crc32Of(const uint8_t* data, size_t size)
{
    // zlib's CRC-32 started from 0; the size is narrowed to zlib's uInt.
    return static_cast<uint32_t>(crc32(0, data, static_cast<uInt>(size)));
}

uint32_t wordAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    // Little-endian 32-bit word; offset + 3 must lie inside the vector.
    return static_cast<uint32_t>(bytes[offset]) | (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
           (static_cast<uint32_t>(bytes[offset + 2]) << 16) | (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

}  // namespace savetest
