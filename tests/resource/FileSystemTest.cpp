// The name-to-bytes cache over the resource manager: one lookup per name, one load per request, the
// entry dropped with its last load.
#include <gtest/gtest.h>

#include "ResourceTestSupport.h"
#include "dslib/core/file/FileSystem.h"
#include "dslib/resource/FileResourceFactory.h"
#include "dslib/resource/ResourceManager.h"

namespace {

// The constructor points the global resource manager at a local one that holds only the file
// factory, and the destructor puts the previous manager back. The members are built before the
// constructor body runs, so the RAM file can be registered with them.
class FileSystemTest : public ::testing::Test {
protected:
    FileSystemTest() {
        m_previous = theDSLib.m_pResourceManager;
        manager.appendFactory(new dslib::FileResourceFactory());
        theDSLib.m_pResourceManager = &manager;
        theDSLib.m_pFileMan->registerRamFile("/data/hello.bin", bytes.data(), unsigned(bytes.size()));
    }
    ~FileSystemTest() override { theDSLib.m_pResourceManager = m_previous; }

    restest::EngineScope engine;
    std::vector<uint8_t> bytes{'h', 'e', 'l', 'l', 'o', '!', 0, 7};
    dslib::ResourceManager manager;
    dslib::ResourceManager* m_previous = nullptr;
};

// A name is looked up once and its bytes are shared between loads. The entry stays until it has
// been freed once for each load, by name or by pointer. Frees after that are ignored.
TEST_F(FileSystemTest, LoadsCountsAndDropsEntries) {
    dslib::FileSystem fs;
    EXPECT_TRUE(fs.hasResource("/data/hello.bin"));

    unsigned size = 0;
    const void* first = fs.loadResource("/data/hello.bin", size);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(size, bytes.size());
    EXPECT_EQ(std::memcmp(first, bytes.data(), size), 0);
    EXPECT_EQ(fs.loadResource("/data/hello.bin"), first) << "a second load shares the bytes";
    EXPECT_EQ(fs.entryCount(), 1u);

    fs.freeResource("/data/hello.bin");
    EXPECT_EQ(fs.entryCount(), 1u) << "one load is still held";
    fs.freeResourceSlow(first);
    EXPECT_EQ(fs.entryCount(), 0u) << "the last load drops the entry";
    fs.freeResource("/data/hello.bin");  // an unknown name changes nothing
    fs.freeResourceSlow(first);
}

// A missing name gives a null pointer and sets the size to zero, and the failed lookup leaves no
// entry behind.
TEST_F(FileSystemTest, MissingNamesGiveNothing) {
    dslib::FileSystem fs;
    unsigned size = 123;
    EXPECT_EQ(fs.loadResource("/data/missing.bin", size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(fs.hasResource("/data/missing.bin"));
    EXPECT_EQ(fs.entryCount(), 0u);
    fs.freeResourceSlow(nullptr);
}

}  // namespace
