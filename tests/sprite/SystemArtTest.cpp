// The platform's own pictures served as one-frame sprites with synthesised parameters.
#include "BuildPaths.h"
#include "dslib/resource/CarvossaSystemResourceFactory.h"
#include "dslib/resource/CarvossaSystemSpriteResourceLoader.h"
#include "dslib/resource/ParamsResourceData.h"
#include "dslib/resource/SpriteResourceData.h"
#include "sound/TempFolder.h"
#include "standin/Settings.h"
#include "titlekit/sprite.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using dslib::CarvossaSystemResourceFactory;
using dslib::CarvossaSystemSpriteResourceLoader;
using dslib::ParamsResourceData;
using dslib::SpriteResourceData;

// Channel c of pixel (x, y) of the pictures written here.
uint8_t channel(uint32_t x, uint32_t y, uint32_t c) { return uint8_t(x * 7 + y * 13 + c * 50 + 1); }

// Writes a w by h PNG whose every channel comes from channel(), so each pixel can be predicted
// after loading; alpha picks RGBA or RGB, which the loader should report back through hasAlpha.
void writePicture(const std::string& path, uint32_t w, uint32_t h, bool alpha)
{
    // Rows top first, pixels left to right, three or four bytes each: the tightly packed layout
    // png_image_write_to_file reads when its row stride argument is 0.
    std::vector<uint8_t> pixels;
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            for (uint32_t c = 0; c < (alpha ? 4u : 3u); ++c) pixels.push_back(channel(x, y, c));
        }
    }
    png_image image;
    // libpng's simplified API expects the struct zeroed apart from version, which is set next.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // On failure image.message holds libpng's error text.
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr)) << image.message;
}

class SystemArtTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every path below is built by appending to this folder, so an empty one would point into
        // the working directory.
        ASSERT_FALSE(m_folder.path().empty());
        // The old settings are kept for TearDown so the redirected art path does not leak into
        // later tests.
        m_saved = standin::Settings::current();
        standin::Settings settings = m_saved;
        settings.artPath = m_folder.path() + "art/";
        standin::Settings::set(settings);
        // Creates art/ and art/sub/ in one call; sub/ holds the picture reached through a
        // subfolder.
        std::filesystem::create_directories(m_folder.path() + "art/sub");
        m_art = m_folder.path() + "art/";
    }
    void TearDown() override { standin::Settings::set(m_saved); }

    soundtest::TempFolder m_folder;
    standin::Settings m_saved;
    std::string m_art;
};

TEST_F(SystemArtTest, NamesWithThePrefixFindTheirPicture)
{
    writePicture(m_art + "button.png", 64, 48, true);
    writePicture(m_art + "icon.png", 100, 30, false);
    writePicture(m_art + "sub/pic.png", 3, 2, true);
    // One pixel wider than the factory allows, so only the size rule can reject it.
    writePicture(m_art + "huge.png", CarvossaSystemResourceFactory::kMaxSide + 1, 1, false);
    // Lies beside art/, not inside it, and is named only through the "../" case.
    writePicture(m_folder.path() + "secret.png", 4, 4, true);
    std::ofstream(m_art + "text.png") << "not a picture";

    // A last component starting with "carvossasys" under /ui, or anything below /carvossasys/,
    // names art/<rest>.png; another folder, a missing or unreadable file, an oversized picture and
    // a path climbing out of art/ must all give an empty handle.
    struct Case {
        const char* path;
        uint32_t w, h;  // 0: the factory declines
        bool alpha;
    } cases[] = {
        {"/ui/carvossasysbutton", 64, 48, true},
        {"/ui/english/carvossasysbutton", 64, 48, true},
        {"/carvossasys/icon", 100, 30, false},
        {"/carvossasys/sub/pic", 3, 2, true},
        {"/sprites/icon", 0, 0, false},
        {"/carvossasys/missing", 0, 0, false},
        {"/carvossasys/text", 0, 0, false},
        {"/carvossasys/huge", 0, 0, false},
        {"/carvossasys/../secret", 0, 0, false},
    };
    CarvossaSystemResourceFactory factory;
    EXPECT_EQ(factory.getName(), "CarvossaSystemResource");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const dslib::ResourceRef<dslib::ResourceData, 0> handle = factory.create(c.path);
        ASSERT_EQ(bool(handle), c.w != 0);
        if (!handle) continue;
        // The loader must already know the picture's size and channels from the handle alone,
        // before any data is loaded.
        auto* loader = dynamic_cast<CarvossaSystemSpriteResourceLoader*>(handle.getLoader());
        ASSERT_NE(loader, nullptr);
        EXPECT_EQ(loader->getFactory(), &factory);
        EXPECT_EQ(loader->getWidth(), c.w);
        EXPECT_EQ(loader->getHeight(), c.h);
        EXPECT_EQ(loader->hasAlpha(), c.alpha);
    }
}

TEST_F(SystemArtTest, PictureBecomesOneFrameTextureWithItsParameters)
{
    writePicture(m_art + "wide.png", 100, 30, false);
    writePicture(m_art + "small.png", 5, 5, true);
    CarvossaSystemResourceFactory factory;
    struct Case {
        const char* path;
        uint32_t w, h, texW, texH;
        bool alpha;
    } cases[] = {{"/carvossasys/wide", 100, 30, 128, 32, false}, {"/carvossasys/small", 5, 5, 8, 8, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Taking the handle as a SpriteResourceData reference loads the picture; getData is null
        // when loading fails.
        dslib::ResourceRef<SpriteResourceData, 1> sprite(factory.create(c.path));
        const SpriteResourceData* data = sprite.getData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->getFormat(), 3u);
        EXPECT_EQ(data->m_factory, nullptr);
        ASSERT_EQ(data->getFrameCount(), 1);
        const SpriteResourceData::Frame* f = data->frame(0);
        EXPECT_EQ(f->flags, SpriteResourceData::FRAME_GEOMETRY);
        EXPECT_EQ(f->time, 0);
        EXPECT_EQ(f->textureKey, static_cast<CarvossaSystemSpriteResourceLoader*>(sprite.getLoader())->getTextureKey());
        // Sizes are 20.12 fixed point: the 100-pixel width is 100 << 12, while getDataSize gives
        // the padded texture, 128 << 12.
        EXPECT_EQ(data->getSize(0).x, int(c.w << 12));
        EXPECT_EQ(data->getSize(0).y, int(c.h << 12));
        EXPECT_EQ(data->getDataSize(0).x, int(c.texW << 12));
        EXPECT_EQ(data->getDataSize(0).y, int(c.texH << 12));
        EXPECT_EQ(data->getDataOffset(0).x, 0);
        // Inside the picture RGB matches the file; all padding is zero, alpha included, and a file
        // without alpha gets 255.
        for (uint32_t y = 0; y < c.texH; ++y) {
            for (uint32_t x = 0; x < c.texW; ++x) {
                const uint8_t* p = f->pixels + (y * c.texW + x) * 4;
                const bool inside = x < c.w && y < c.h;
                for (uint32_t ch = 0; ch < 3; ++ch) ASSERT_EQ(p[ch], inside ? channel(x, y, ch) : 0) << x << "," << y;
                ASSERT_EQ(p[3], !inside ? 0 : c.alpha ? channel(x, y, 3) : 255) << x << "," << y;
            }
        }
        const ParamsResourceData* params = data->params();
        ASSERT_NE(params, nullptr);
        // Parameters are found by hashed name plus the name's length; center is type 4 holding two
        // 32-bit ints, bounds type 5 holding four.
        const dslib::Param* center = params->find(ParamsResourceData::hashName("center", 6), -1, -1);
        const dslib::Param* bounds = params->find(ParamsResourceData::hashName("bounds", 6), -1, -1);
        ASSERT_TRUE(center && bounds);
        ASSERT_EQ(center->getType(), 4u);
        ASSERT_EQ(bounds->getType(), 5u);
        int32_t point[2], box[4];
        std::memcpy(point, center->getValue(), sizeof point);
        std::memcpy(box, bounds->getValue(), sizeof box);
        EXPECT_EQ(point[0], 0);
        EXPECT_EQ(point[1], 0);
        EXPECT_EQ(box[0], 0);
        EXPECT_EQ(box[1], 0);
        // bounds runs from (0, 0) to the picture's size in pixels, not the padded texture's.
        EXPECT_EQ(box[2], int32_t(c.w));
        EXPECT_EQ(box[3], int32_t(c.h));
    }
}

TEST_F(SystemArtTest, TextureKeysComeFromEachFactorysOwnRange)
{
    writePicture(m_art + "icon.png", 4, 4, true);
    // The offset counter is static and shared by every factory, so it is reset to make the first
    // two ranges predictable, and again at the end so later tests start from 0.
    CarvossaSystemResourceFactory::ms_lastTexKeyOffset = 0;
    CarvossaSystemResourceFactory first, second;
    // Each new factory takes the next step of 0x400000.
    EXPECT_EQ(first.getTexKeyOffset(), 0x400000u);
    EXPECT_EQ(second.getTexKeyOffset(), 0x800000u);
    const auto key = [](const dslib::ResourceRef<dslib::ResourceData, 0>& handle) {
        return static_cast<CarvossaSystemSpriteResourceLoader*>(handle.getLoader())->getTextureKey();
    };
    // Two creates of one name in one factory still give two loaders, keyed offset + 1 and offset +
    // 2.
    const auto a = first.create("/carvossasys/icon"), b = first.create("/carvossasys/icon");
    const auto c = second.create("/carvossasys/icon");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(key(a), 0x400001u);
    EXPECT_EQ(key(b), 0x400002u) << "every loader has a texture of its own";
    EXPECT_EQ(key(c), 0x800001u);
    CarvossaSystemResourceFactory::ms_lastTexKeyOffset = 0;
}

// The built sample title: its art folder (where the stand-in looks by default) holds the icon.
TEST_F(SystemArtTest, TheSampleTitleHasItsIcon)
{
    standin::Settings settings = m_saved;
    // BOWSHOP_TITLE_DIR comes from BuildPaths.h; with artPath cleared the factory falls back to
    // the title's own art folder.
    settings.titlePath = BOWSHOP_TITLE_DIR;
    settings.artPath.clear();
    standin::Settings::set(settings);
    CarvossaSystemResourceFactory factory;
    dslib::ResourceRef<SpriteResourceData, 1> icon(factory.create("/carvossasys/icon"));
    ASSERT_NE(icon.getData(), nullptr) << "build the sample title first";
    // The sample icon must be 32 pixels wide, 32 << 12 in 20.12.
    EXPECT_EQ(icon->getSize(0).x, 32 << 12);
}

}  // namespace
