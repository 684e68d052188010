#include "SaveFixture.h"

#include "dslib/core/math/Math.h"
#include "sdk/sdk.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace savetest {

int SaveTest::ms_errors = 0;

namespace {

void countingCallback(unsigned code, bool)
{
    EXPECT_EQ(code, 1u);
    ++SaveTest::ms_errors;
}

}  // namespace

void removeTree(const std::string& folder)
{
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                std::remove((folder + "/" + name).c_str());
            }
        }
        closedir(dir);
    }
    rmdir(folder.c_str());
}

void SaveTest::SetUp()
{
    MATH_CRC32InitTable(dslib::Math::g_crc32Table);
    const char* base = std::getenv("BOWSHOP_TEST_TMP");
    std::string root = base != nullptr ? base : "/tmp";
    mkdir(root.c_str(), 0755);
    std::string pattern = root + "/save-XXXXXX";
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    m_folder = pattern;
    std::snprintf(g_DOCBASE, sizeof g_DOCBASE, "%s/", m_folder.c_str());
    ms_errors = 0;
    newRun();
}

void SaveTest::TearDown()
{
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
    dslib::BufferedForwardBackupStream::ms_isCRCValid.assign(dslib::BufferedForwardBackupStream::kPageCount, false);
}

std::vector<uint8_t> SaveTest::readSave() const
{
    std::ifstream in(savePath(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void SaveTest::writeSave(const std::vector<uint8_t>& bytes) const
{
    std::ofstream out(savePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

uint64_t SaveTest::saveInode() const
{
    struct stat st;
    return stat(savePath().c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_ino) : 0;
}

std::vector<std::string> SaveTest::folderEntries() const
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(m_folder.c_str())) {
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

uint32_t crc32Of(const uint8_t* data, size_t size)
{
    return static_cast<uint32_t>(crc32(0, data, static_cast<uInt>(size)));
}

uint32_t wordAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    return static_cast<uint32_t>(bytes[offset]) | (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
           (static_cast<uint32_t>(bytes[offset + 2]) << 16) | (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

}  // namespace savetest
