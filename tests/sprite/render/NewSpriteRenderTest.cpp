// Billboard sprites drawn through the batcher and read back from the display: placement, mirroring,
// one-bit alpha, and a texture evicted after its idle frames and uploaded again when next drawn.
#include "SpriteTestSupport.h"

#include "dslib/gfx/NewSprite.h"
#include "dslib/gfx/TextureVramManager.h"
#include "gfx/GfxTestSupport.h"
#include "gfx/render/RenderSupport.h"

#include <cstdlib>
#include <deque>
#include <string>

namespace {

using dslib::BillboardNewSprite;
using dslib::NewSprite;
using dslib::TextureVramManager;
using gfx_test::kOne;
using sprite_test::LoadedSpriteRef;
using sprite_test::SpriteSource;
using titlekit::Image;

using sprite_test::kKey;

// A picture in which every pixel differs, so a shifted, flipped or stretched copy shows.
std::array<uint8_t, 4> gradient(uint32_t x, uint32_t y)
{
    return {uint8_t(x * 12), uint8_t(y * 25), uint8_t(255 - x * 12), 255};
}

class NewSpriteRenderTest : public gfx_render::RenderTest {
protected:
    static dslib::basic_sVector<int> at(int x, int y) { return dslib::basic_sVector<int>(x * kOne, y * kOne, 0); }

    const LoadedSpriteRef& hold(const SpriteSource& source)
    {
        m_held.push_back(sprite_test::makeSprite(source));
        return m_held.back();
    }

    // One frame of the game loop as far as sprites see it.
    template <typename Draw>
    void frame(Draw draw)
    {
        m_cache.preFrame();
        m_buffer.beginCommandBuffer();
        draw();
        m_buffer.endCommandBuffer();
        m_cache.postFrame();
    }

    // The display's pixels in a rectangle, top row first.
    static Image readRegion(int x, int y, int w, int h)
    {
        glFinish();
        Image image;
        image.width = static_cast<uint32_t>(w);
        image.height = static_cast<uint32_t>(h);
        image.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        for (int row = 0; row < h; ++row) {
            glReadPixels(x, dslib::LCD_HEIGHT - 1 - (y + row), w, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                         image.rgba.data() + static_cast<size_t>(row) * static_cast<size_t>(w) * 4);
        }
        return image;
    }

    // A picture of `background` with `picture` (flipped as asked) at (dx, dy) inside it.
    static Image compose(int w, int h, std::array<uint8_t, 4> background, const Image& picture, int dx, int dy,
                         bool flipX, bool flipY)
    {
        Image image;
        image.width = static_cast<uint32_t>(w);
        image.height = static_cast<uint32_t>(h);
        for (int i = 0; i < w * h; ++i)
            image.rgba.insert(image.rgba.end(), background.begin(), background.end());
        for (uint32_t y = 0; y < picture.height; ++y) {
            for (uint32_t x = 0; x < picture.width; ++x) {
                const uint32_t sx = flipX ? picture.width - 1 - x : x;
                const uint32_t sy = flipY ? picture.height - 1 - y : y;
                const uint8_t* p = &picture.rgba[(sy * picture.width + sx) * 4];
                if (p[3] == 0)
                    continue;
                uint8_t* d = &image.rgba[((static_cast<uint32_t>(dy) + y) * image.width + static_cast<uint32_t>(dx) + x) * 4];
                std::copy(p, p + 3, d);
            }
        }
        return image;
    }

    // Every pixel of the rectangle at (x, y) must be the expected one (alpha aside); on a mismatch both
    // pictures are written out.
    void expectRegion(const Image& expected, int x, int y, const char* label)
    {
        const Image actual = readRegion(x, y, static_cast<int>(expected.width), static_cast<int>(expected.height));
        int mismatches = 0;
        for (size_t i = 0; i < expected.rgba.size(); i += 4) {
            for (size_t c = 0; c < 3; ++c) {
                if (actual.rgba[i + c] != expected.rgba[i + c]) {
                    if (mismatches++ < 5) {
                        const size_t pixel = i / 4;
                        ADD_FAILURE() << label << ": pixel (" << x + int(pixel % expected.width) << ", "
                                      << y + int(pixel / expected.width) << ") channel " << c << " is "
                                      << int(actual.rgba[i + c]) << ", expected " << int(expected.rgba[i + c]);
                    }
                    break;
                }
            }
        }
        if (mismatches == 0)
            return;
        const char* dir = std::getenv("BOWSHOP_TEST_TMP");
        const std::string base = std::string(dir ? dir : ".") + "/sprite_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + label;
        Image opaqueActual = actual;
        Image opaqueExpected = expected;
        for (size_t i = 3; i < opaqueActual.rgba.size(); i += 4) {
            opaqueActual.rgba[i] = 255;
            opaqueExpected.rgba[i] = 255;
        }
        titlekit::writePng(base + "_actual.png", opaqueActual);
        titlekit::writePng(base + "_expected.png", opaqueExpected);
        ADD_FAILURE() << label << ": " << mismatches << " pixels differ; pictures written to " << base << "_*.png";
    }

    TextureVramManager m_cache;
    gfx_test::ScopedSlot<TextureVramManager> m_cacheSlot{theDSLib.m_pTextureVramManager, &m_cache};
    std::deque<LoadedSpriteRef> m_held;
};

constexpr std::array<uint8_t, 4> kBlack = {0, 0, 0, 255};

TEST_F(NewSpriteRenderTest, DrawnAtItsPositionPlainAndMirrored)
{
    SpriteSource source;
    source.frames.push_back(sprite_test::frameOf(20, 10, gradient));
    const Image& picture = source.frames[0].image;
    const LoadedSpriteRef& resource = hold(source);
    BillboardNewSprite plain(resource);
    BillboardNewSprite mirrored(resource);
    mirrored.m_flags = NewSprite::FLAG_MIRROR_X;
    BillboardNewSprite upsideDown(resource);
    upsideDown.m_flags = NewSprite::FLAG_MIRROR_Y;

    frame([&] {
        plain.render(at(100, 50), 0);
        mirrored.render(at(200, 50), 0);  // extends to the left of its position
        upsideDown.render(at(100, 150), 0);  // extends above its position
    });
    // A one-pixel margin shows the quad covers exactly its pixels.
    expectRegion(compose(22, 12, kBlack, picture, 1, 1, false, false), 99, 49, "plain");
    expectRegion(compose(22, 12, kBlack, picture, 1, 1, true, false), 179, 49, "mirrored_x");
    expectRegion(compose(22, 12, kBlack, picture, 1, 1, false, true), 99, 139, "mirrored_y");
}

TEST_F(NewSpriteRenderTest, OneBitAlphaLeavesTheBackgroundInItsHoles)
{
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SpriteSource source;
    source.format = titlekit::kSprite5551;
    // Red and green stripes with a transparent 3 x 2 hole off centre.
    source.frames.push_back(sprite_test::frameOf(12, 6, [](uint32_t x, uint32_t y) {
        if (x >= 2 && x < 5 && y >= 1 && y < 3)
            return std::array<uint8_t, 4>{0, 0, 0, 0};
        return x % 2 ? std::array<uint8_t, 4>{255, 0, 0, 255} : std::array<uint8_t, 4>{0, 255, 0, 255};
    }));
    BillboardNewSprite sprite(hold(source));
    frame([&] { sprite.render(at(30, 30), 0); });
    expectRegion(compose(14, 8, {0, 0, 255, 255}, source.frames[0].image, 1, 1, false, false), 29, 29, "holes");
}

// A sprite left undrawn loses its texture at the 181st frame and uploads it again when drawn, into
// whatever GL name comes back: drawn among other textures it must still show its own picture.
TEST_F(NewSpriteRenderTest, EvictedAfterIdleFramesAndUploadedAgainWhenDrawn)
{
    SpriteSource first;
    first.frames.push_back(sprite_test::frameOf(20, 10, gradient));
    SpriteSource second;
    second.firstKey = kKey + 0x1000;
    second.frames.push_back(sprite_test::frameOf(8, 8, [](uint32_t, uint32_t) {
        return std::array<uint8_t, 4>{255, 255, 0, 255};
    }));
    BillboardNewSprite idle(hold(first));
    BillboardNewSprite again(m_held.back());
    BillboardNewSprite busy(hold(second));
    auto drawAll = [&] {
        idle.render(at(100, 50), 0);
        busy.render(at(10, 10), 0);
        again.render(at(100, 100), 0);
    };
    frame(drawAll);

    uint32_t slot = 0;
    ASSERT_TRUE(m_cache.findBlock(kKey, slot));
    const uint32_t evicted = m_cache.getSlot(slot).glName;
    for (int n = 1; n <= 180; ++n) {
        frame([&] { busy.render(at(10, 10), 0); });
        ASSERT_TRUE(m_cache.findBlock(kKey, slot)) << "still resident in frame " << n;
    }
    m_cache.preFrame();  // frame 181
    EXPECT_FALSE(m_cache.findBlock(kKey, slot));
    EXPECT_FALSE(glIsTexture(evicted));
    EXPECT_TRUE(m_cache.findBlock(kKey + 0x1000, slot));

    glClear(GL_COLOR_BUFFER_BIT);
    frame(drawAll);
    ASSERT_TRUE(m_cache.findBlock(kKey, slot));
    EXPECT_TRUE(glIsTexture(m_cache.getSlot(slot).glName));
    frame(drawAll);
    const Image& picture = first.frames[0].image;
    expectRegion(compose(20, 10, kBlack, picture, 0, 0, false, false), 100, 50, "first");
    expectRegion(compose(20, 10, kBlack, picture, 0, 0, false, false), 100, 100, "second");
    expectRegion(compose(8, 8, kBlack, second.frames[0].image, 0, 0, false, false), 10, 10, "other");
}

}  // namespace
