// A model's texture changes drop the uploaded GL texture, so that the next draw uploads it again.
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include "Graphics2D.h"
#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/DataKeys.h"
#include "dslib/gfx/StateCache.h"
#include "dslib/gfx/TextureVramManager.h"
#include "dslib/model/Model3D.h"

namespace {

using dslib::DataKeys;

class ModelTextureRenderTest : public ::testing::Test {
protected:
    // The screen size is given in 16.16 fixed point as 320 by 240, and the graphics are set up
    // once for the whole suite.
    static void SetUpTestSuite() {
        const tVect2 size = {320 << 16, 240 << 16};
        const tColorRGBA black = {0, 0, 0, 255};
        ASSERT_TRUE(CGraphics2D::Instance()->init(size, black, 2, 14));
    }
    static void TearDownTestSuite() { CGraphics2D::Instance()->cleanup(); }

    // The model's texture calls go through the global VRAM manager, so it is swapped for m_cache
    // per test and restored in TearDown.
    void SetUp() override {
        statecache_InitGLESCache();
        m_previous = theDSLib.m_pTextureVramManager;
        theDSLib.m_pTextureVramManager = &m_cache;
    }
    void TearDown() override { theDSLib.m_pTextureVramManager = m_previous; }

    // Uploads 8 x 8 pixels under the data's key, as a draw would; the GL texture's name.
    uint32_t upload(const void* data) {
        // The size is 8 * 8 pixels of 4 bytes each, 256 bytes. A nonzero GL name means the upload
        // happened.
        return m_cache.addGLES(DataKeys::get(data), data, 8 * 8 * 4, nullptr, GL_UNSIGNED_BYTE, 8, 8, false);
    }
    bool resident(const void* data) { return m_cache.textureLoadedGLES(DataKeys::find(data)) != 0; }

    dslib::TextureVramManager m_cache;
    dslib::TextureVramManager* m_previous = nullptr;
};

TEST_F(ModelTextureRenderTest, CopiesAndRestoresForceANewUpload) {
    uint8_t pixels[8 * 8 * 4] = {};
    uint8_t other[8 * 8 * 4] = {};
    dslib::Model3D model(false, false, false);
    model.loadTextureSeparate(pixels, sizeof pixels);
    const uint32_t name = upload(pixels);
    ASSERT_NE(name, 0u);

    // The copy takes the texture's place, and the original's slot and its GL name are dropped.
    void* copy = model.changeTexture();
    EXPECT_FALSE(resident(pixels));
    EXPECT_FALSE(glIsTexture(name)) << "the GL texture goes with its slot";

    ASSERT_NE(upload(copy), 0u);
    // Restoring frees the copy, so both its upload and its key must be gone.
    model.restoreTexture();
    EXPECT_FALSE(resident(copy));
    EXPECT_EQ(DataKeys::find(copy), 0u) << "the freed copy's key is forgotten";

    ASSERT_NE(upload(pixels), 0u);
    // Loading another texture drops the previous texture's upload.
    model.loadTextureSeparate(other, sizeof other);
    EXPECT_FALSE(resident(pixels));
    model.reset();
    // The arrays live on the stack, and their addresses may come back in later tests, so their
    // keys are forgotten.
    DataKeys::forget(pixels);
    DataKeys::forget(other);
}

}  // namespace
