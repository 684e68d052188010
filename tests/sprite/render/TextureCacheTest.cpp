// The GL texture cache: keyed probing with removal repair, uploads and re-uploads, idle eviction.
#include "dslib/gfx/TextureVramManager.h"

#include "dslib/gfx/GLDispatch.h"
#include "dslib/gfx/StateCache.h"

#include "Graphics2D.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace {

using dslib::TextureVramManager;

class TextureCacheTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const tVect2 size = {320 << 16, 240 << 16};
        const tColorRGBA white = {255, 255, 255, 255};
        ASSERT_TRUE(CGraphics2D::Instance()->init(size, white, 2, 14));
    }
    static void TearDownTestSuite() { CGraphics2D::Instance()->cleanup(); }

    // Bindings cached for another suite's context mean nothing in this one.
    void SetUp() override { statecache_InitGLESCache(); }

    uint32_t add(uint32_t key, const void* data)
    {
        return m_cache.addGLES(key, data, 8 * 8 * 4, nullptr, GL_UNSIGNED_BYTE, 8, 8, false);
    }

    // Every occupied slot is reachable from its home slot without crossing a free slot.
    void expectChainsIntact() const
    {
        for (uint32_t i = 0; i < TextureVramManager::kSlotCount; ++i) {
            const uint32_t key = m_cache.getSlot(i).key;
            if (key == 0) continue;
            uint32_t slot = 0;
            ASSERT_TRUE(m_cache.findBlock(key, slot)) << "key " << key;
            ASSERT_EQ(slot, i);
        }
    }

    TextureVramManager m_cache;
    uint8_t m_pixels[2][8 * 8 * 4] = {};
};

TEST_F(TextureCacheTest, TablesOfTheTextureTypes)
{
    EXPECT_EQ(TextureVramManager::calcTexSize(1, 64, 32), 4096u);
    EXPECT_EQ(TextureVramManager::calcTexSize(4, 64, 32), 512u);
    EXPECT_EQ(TextureVramManager::calcTexSize(3, 16, 8), 512u);
    EXPECT_EQ(TextureVramManager::convertToNativeTextureFormat(1), uint32_t(GL_UNSIGNED_SHORT_5_5_5_1));
    EXPECT_EQ(TextureVramManager::convertToNativeTextureFormat(2), uint32_t(GL_UNSIGNED_SHORT_4_4_4_4));
    EXPECT_EQ(TextureVramManager::convertToNativeTextureFormat(3), uint32_t(GL_UNSIGNED_BYTE));
    EXPECT_EQ(TextureVramManager::convertToNativeTextureFormat(5), 0u);
    EXPECT_EQ(TextureVramManager::convertToNativeTextureFormat(99), 0u);
    EXPECT_TRUE(m_cache.m_enabled);
}

TEST_F(TextureCacheTest, UploadOnceReuploadOnNewPixelsKeyZeroIgnored)
{
    EXPECT_EQ(add(0, m_pixels[0]), 0u);
    EXPECT_EQ(m_cache.getSlotCount(), 0u);
    const uint32_t name = add(0x10000040, m_pixels[0]);
    ASSERT_NE(name, 0u);
    EXPECT_TRUE(glIsTexture(name));
    EXPECT_EQ(add(0x10000040, m_pixels[0]), name);
    EXPECT_EQ(add(0x10000040, m_pixels[1]), name) << "new pixels go into the same texture";
    EXPECT_EQ(m_cache.getSlotCount(), 1u);
    EXPECT_EQ(m_cache.textureLoadedGLES(0x10000040), name);
    m_cache.removeGLES(0x10000040, true);
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(m_cache.textureLoadedGLES(0x10000040), 0u);
    m_cache.removeGLES(0x10000040, true);  // not resident: nothing
    EXPECT_EQ(m_cache.getSlotCount(), 0u);
}

// Uploads bind through the state cache; a texture the cache deletes must not stay there as the bound
// one, or a GL name handed out again would be taken for already bound.
TEST_F(TextureCacheTest, DeletedTexturesLeaveNoCachedBinding)
{
    GLint bound = -1;
    const uint32_t evicted = add(0x5000, m_pixels[0]);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<uint32_t>(bound), evicted) << "the upload leaves its texture bound";
    m_cache.removeGLES(0x5000, true);
    statecache_glBindTexture(GL_TEXTURE_2D, evicted);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<uint32_t>(bound), evicted);

    const uint32_t purged = add(0x6000, m_pixels[0]);
    m_cache.deinit();
    statecache_glBindTexture(GL_TEXTURE_2D, purged);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<uint32_t>(bound), purged);
    statecache_glDeleteTextures(1, &evicted);
    statecache_glDeleteTextures(1, &purged);
}

TEST_F(TextureCacheTest, CollidingKeysStayFindableAfterRemoval)
{
    // The home slot is (key >> 5) & 2047: these three share one, a fourth sits right after them.
    const uint32_t a = 0x20, b = 0x20 + (2048u << 5), c = 0x20 + (4096u << 5), d = 0x40;
    for (uint32_t key : {a, b, c, d}) ASSERT_NE(add(key, m_pixels[0]), 0u);
    uint32_t slot = 0;
    ASSERT_TRUE(m_cache.findBlock(c, slot));
    EXPECT_EQ(slot, 3u);
    ASSERT_TRUE(m_cache.findBlock(d, slot));
    EXPECT_EQ(slot, 4u);
    m_cache.removeGLES(a, true);
    expectChainsIntact();
    EXPECT_NE(m_cache.textureLoadedGLES(b), 0u);
    EXPECT_NE(m_cache.textureLoadedGLES(c), 0u);
    EXPECT_NE(m_cache.textureLoadedGLES(d), 0u);
}

TEST_F(TextureCacheTest, IdleTexturesAreEvictedAtThe181stFrame)
{
    const uint32_t used = add(0x1000, m_pixels[0]);
    const uint32_t idle = add(0x2000, m_pixels[1]);
    m_cache.postFrame();  // both last used in frame 0
    uint32_t slot = 0;
    for (int frame = 1; frame <= 180; ++frame) {
        m_cache.preFrame();
        ASSERT_TRUE(m_cache.findBlock(0x2000, slot)) << "still resident at frame " << frame;
        ASSERT_NE(m_cache.textureLoadedGLES(0x1000), 0u) << "frame " << frame;
        m_cache.postFrame();
    }
    m_cache.preFrame();  // frame 181
    EXPECT_FALSE(m_cache.findBlock(0x2000, slot));
    EXPECT_FALSE(glIsTexture(idle));
    EXPECT_TRUE(glIsTexture(used));
    // The next use uploads it again.
    const uint32_t again = add(0x2000, m_pixels[1]);
    EXPECT_NE(again, 0u);
    EXPECT_TRUE(glIsTexture(again));
}

TEST_F(TextureCacheTest, DeinitDeletesEverythingAndStaysEnabled)
{
    const uint32_t n = add(0x3000, m_pixels[0]);
    add(0x4000, m_pixels[0]);
    m_cache.deinit();
    EXPECT_EQ(m_cache.getSlotCount(), 0u);
    EXPECT_EQ(m_cache.textureLoadedGLES(0x3000), 0u);
    EXPECT_EQ(m_cache.textureLoadedGLES(0x4000), 0u);
    EXPECT_FALSE(glIsTexture(n));
    EXPECT_TRUE(m_cache.m_enabled);
}

TEST_F(TextureCacheTest, FullTableUploadsNothingAndStaysInside)
{
    for (uint32_t i = 1; i <= TextureVramManager::kSlotCount; ++i) ASSERT_NE(add(i << 5, m_pixels[0]), 0u);
    EXPECT_EQ(m_cache.getSlotCount(), TextureVramManager::kSlotCount);
    EXPECT_EQ(add(0x12345678, m_pixels[0]), 0u);
    EXPECT_EQ(m_cache.textureLoadedGLES(0x12345678), 0u);
    EXPECT_NE(add(5u << 5, m_pixels[1]), 0u) << "a resident key is still served";
}

// Random adds, removals and evictions against a plain map of what should be resident.
TEST_F(TextureCacheTest, RandomOperationsMatchAReferenceMap)
{
    std::mt19937 rng(12345);
    std::map<uint32_t, uint32_t> reference;  // key -> GL name
    // Keys crowd a few home slots so that probe chains grow long and wrap around the table's end.
    auto randomKey = [&] {
        const uint32_t home = (rng() % 2 ? 2040 + rng() % 8 : rng() % 16);
        return ((rng() % 64 + 1) << 16) | (home << 5) | (rng() % 32);
    };
    for (int step = 0; step < 6000; ++step) {
        const uint32_t op = rng() % 10;
        if (op < 5) {
            const uint32_t key = randomKey();
            const uint32_t name = add(key, m_pixels[step % 2]);
            ASSERT_NE(name, 0u);
            auto it = reference.find(key);
            if (it != reference.end()) {
                ASSERT_EQ(it->second, name);
            }
            reference[key] = name;
        } else if (op < 9 && !reference.empty()) {
            auto it = reference.begin();
            std::advance(it, rng() % reference.size());
            m_cache.removeGLES(it->first, true);
            reference.erase(it);
        } else {
            const uint32_t key = randomKey();
            m_cache.removeGLES(key, true);
            reference.erase(key);
        }
        ASSERT_EQ(m_cache.getSlotCount(), reference.size());
        if (step % 500 == 0) expectChainsIntact();
    }
    expectChainsIntact();
    for (const auto& [key, name] : reference) ASSERT_EQ(m_cache.textureLoadedGLES(key), name);

    // The per-frame passes visit exactly the resident slots, wherever removals moved them: one
    // frame ages each of them by one and touches no free slot.
    m_cache.postFrame();
    uint32_t aged = 0;
    for (uint32_t i = 0; i < TextureVramManager::kSlotCount; ++i) {
        const dslib::TextureSlot& slot = m_cache.getSlot(i);
        if (slot.key != 0) {
            ASSERT_EQ(slot.idleFrames, 1u) << "slot " << i;
            ++aged;
        } else {
            ASSERT_EQ(slot.idleFrames, 0u) << "free slot " << i;
        }
    }
    EXPECT_EQ(aged, reference.size());
    m_cache.purgeTexturesFromVRAM();
    EXPECT_EQ(m_cache.getSlotCount(), 0u);
    for (const auto& [key, name] : reference) EXPECT_FALSE(glIsTexture(name)) << "key " << key;
}

}  // namespace
