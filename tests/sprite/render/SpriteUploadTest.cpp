// Sprite textures on a real GL context: frame 0 goes up when a sprite loads, system art when it loads
// whatever the suppression, and a texture goes when its last user does.
#include "gfx/render/RenderSupport.h"
#include "sound/TempFolder.h"
#include "sprite/SpriteTestSupport.h"

#include "dslib/gfx/StateCache.h"
#include "dslib/gfx/TextureVramManager.h"
#include "dslib/resource/CarvossaSystemResourceFactory.h"
#include "dslib/resource/CarvossaSystemSpriteResourceLoader.h"
#include "dslib/resource/SpriteResourceData.h"
#include "standin/Settings.h"
#include "titlekit/sprite.h"

#include <filesystem>
#include <memory>

namespace {

using dslib::SpriteResourceData;
using dslib::TextureVramManager;
using spritetest::frame;
using spritetest::picture;
using spritetest::spriteResource;

using SpriteRef = dslib::ResourceRef<SpriteResourceData, 0>;
using LoadedSprite = dslib::ResourceRef<SpriteResourceData, 1>;

// Viewport height; glReadPixels counts rows from the bottom, so reads use it to find the top rows
// on screen.
constexpr int kHeight = 240;

// Each test gets a fresh texture manager in place of the global one, so slot counts and keys start
// empty and nothing leaks between tests.
class SpriteUploadTest : public gfx_render::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // Saved here and put back in TearDown, so the global pointer never outlives this fixture's
        // member.
        m_previous = theDSLib.m_pTextureVramManager;
        theDSLib.m_pTextureVramManager = &m_textures;
    }
    void TearDown() override
    {
        theDSLib.m_pTextureVramManager = m_previous;
        // Bindings cached while this test ran mean nothing once the manager and its textures are
        // gone, so the state cache is reset before the next test.
        statecache_InitGLESCache();
        RenderTest::TearDown();
    }

    // Draws the texture (w x h texels) at the top-left corner, one texel a pixel, blended over blue, and
    // checks that the picture shows inside its size and the blue (clear texels) around it.
    void expectPicture(uint32_t name, int w, int h, const titlekit::Image& image)
    {
        glViewport(0, 0, 320, kHeight);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Bottom is kHeight and top is 0, so y grows downward and picture row 0 lands at the top
        // of the screen.
        glOrthof(0.0f, 320.0f, float(kHeight), 0.0f, -1.0f, 1.0f);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_TEXTURE_2D);
        statecache_glBindTexture(GL_TEXTURE_2D, name);
        // REPLACE passes the texel's colour and alpha through unchanged, so blending alone decides
        // what shows: a texel with alpha 0 leaves the blue clear colour.
        glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        const GLfloat vertices[] = {0, 0, GLfloat(w), 0, 0, GLfloat(h), GLfloat(w), GLfloat(h)};
        // Coordinates 0..1 cover the whole texture, so w and h must be the texture's full size (8
        // x 8 for a 6 x 4 picture) to get one texel per pixel.
        const GLfloat texels[] = {0, 0, 1, 0, 0, 1, 1, 1};
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, vertices);
        glTexCoordPointer(2, GL_FLOAT, 0, texels);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisable(GL_BLEND);
        glFinish();
        std::vector<uint8_t> frame(size_t(w) * h * 4);
        // With the flipped projection, the drawn rectangle occupies window rows kHeight - h up to
        // kHeight - 1.
        glReadPixels(0, kHeight - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The readback is bottom-up: for h = 8, picture row 0 is readback row 7.
                const uint8_t* got = &frame[(size_t(h - 1 - y) * w + x) * 4];
                const bool inside = uint32_t(x) < image.width && uint32_t(y) < image.height;
                const uint8_t* want = inside ? &image.rgba[(size_t(y) * image.width + x) * 4] : nullptr;
                // Only RGB is compared, within 1. Outside the picture the expected colour is pure
                // blue, because padding texels are meant to be clear.
                const int expected[3] = {want ? want[0] : 0, want ? want[1] : 0, want ? want[2] : 255};
                for (int c = 0; c < 3; ++c) {
                    // A failure returns from this helper only; the test body goes on.
                    ASSERT_NEAR(got[c], expected[c], 1) << "at " << x << "," << y << " channel " << c;
                }
            }
        }
    }

    restest::EngineScope m_engine;
    TextureVramManager m_textures;
    TextureVramManager* m_previous = nullptr;
};

TEST_F(SpriteUploadTest, LoadingUploadsFrameZeroAndTheLastUserRemovesIt)
{
    titlekit::SpriteSpec spec;
    spec.frames = {frame(picture(6, 4)), frame(picture(3, 3, 5))};
    titlekit::SpriteSpec other;
    other.frames = {frame(picture(5, 5, 7))};
    spritetest::Table table({spriteResource("a", spec), spriteResource("b", other)});
    // Frames 0 and 1 of the first resource written to the table.
    const uint32_t key0 = table.frameKey(0, 0), key1 = table.frameKey(0, 1);
    // Two handles to the same resource, so two loads can share one texture.
    const SpriteRef a1(table.factory->create("/a")), a2(table.factory->create("/a"));
    {
        auto first = std::make_unique<LoadedSprite>(a1);
        const uint32_t name = m_textures.textureLoadedGLES(key0);
        ASSERT_NE(name, 0u);
        EXPECT_EQ(m_textures.textureLoadedGLES(key1), 0u) << "other frames go up when first drawn";
        // The 6 x 4 frame sits in an 8 x 8 texture; the rest must be clear.
        expectPicture(name, 8, 8, picture(6, 4));
        {
            LoadedSprite second(a2);
            EXPECT_EQ(m_textures.textureLoadedGLES(key0), name);
            EXPECT_EQ(m_textures.getSlotCount(), 1u) << "a frame already up is not uploaded again";
            // Drops the first load while the second still holds frame 0.
            first.reset();
            EXPECT_EQ(m_textures.textureLoadedGLES(key0), name) << "the other sprite still uses it";
            EXPECT_TRUE(glIsTexture(name));
        }
        // Once the second load goes out of scope, no user remains, so the slot is freed and the GL
        // name is deleted.
        EXPECT_EQ(m_textures.textureLoadedGLES(key0), 0u);
        EXPECT_FALSE(glIsTexture(name));
    }
    {
        dslib::ScopedSkipAutoUpload skip;
        LoadedSprite b(SpriteRef(table.factory->create("/b")));
        ASSERT_NE(b.getData(), nullptr);
        EXPECT_EQ(m_textures.getSlotCount(), 0u) << "nothing goes up while uploads are suppressed";
    }
}

TEST_F(SpriteUploadTest, SystemArtGoesUpAtLoadAndLeavesWithItsLastCopy)
{
    soundtest::TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const standin::Settings saved = standin::Settings::current();
    standin::Settings settings = saved;
    // The system factory reads art from this folder, so "wide.png" below is found as
    // "/carvossasys/wide".
    settings.artPath = folder.path();
    standin::Settings::set(settings);
    titlekit::Image image = picture(20, 10, 3);
    // Byte 3 is the alpha of pixel (0, 0).
    image.rgba[3] = 0;  // one clear pixel shows the blue behind it
    ASSERT_TRUE(titlekit::writePng(folder.path() + "wide.png", image));

    dslib::CarvossaSystemResourceFactory factory;
    const SpriteRef handle(factory.create("/carvossasys/wide"));
    ASSERT_TRUE(handle);
    const uint32_t key = static_cast<dslib::CarvossaSystemSpriteResourceLoader*>(handle.getLoader())->getTextureKey();
    auto loaded = std::make_unique<LoadedSprite>(handle);
    const uint32_t name = m_textures.textureLoadedGLES(key);
    ASSERT_NE(name, 0u);
    titlekit::Image shown = image;
    // That pixel is expected to show the blue behind it rather than its own colour.
    shown.rgba[0] = shown.rgba[1] = 0;
    shown.rgba[2] = 255;
    // A 20 x 10 picture in a 32 x 16 texture.
    expectPicture(name, 32, 16, shown);

    // The clone counts as another user of the texture, so dropping the load alone must not delete
    // it.
    std::unique_ptr<dslib::ResourceData> copy((*loaded)->clone());
    loaded.reset();
    EXPECT_EQ(m_textures.textureLoadedGLES(key), name) << "the copy still draws from it";
    copy.reset();
    EXPECT_EQ(m_textures.textureLoadedGLES(key), 0u);
    EXPECT_FALSE(glIsTexture(name));
    {
        dslib::ScopedSkipAutoUpload skip;
        // The texture was deleted above, so a nonzero name here means this load uploaded again
        // despite the suppression.
        LoadedSprite again(handle);
        EXPECT_NE(m_textures.textureLoadedGLES(key), 0u) << "system art does not heed the suppression";
    }
    // Puts back the settings so later tests see the original art path.
    standin::Settings::set(saved);
}

}  // namespace
