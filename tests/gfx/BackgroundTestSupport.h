// Shared set-up of the background tests: files in memory, the resource manager over them, the tileset
// manager, the tile-map background and the background manager in the global table for one test.
#pragma once

#include "GfxTestSupport.h"

#include "dslib/core/Memory.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/core/math/Math.h"
#include "dslib/gfx/BGManager.h"
#include "dslib/gfx/Background.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/gfx/TilesetManager.h"
#include "dslib/resource/FileResourceFactory.h"
#include "dslib/resource/ResourceManager.h"
#include "libraries/dslib/core/file/LanguagePrefix.h"
#include "titlekit/ibit.h"
#include "titlekit/sprite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace bg_test {

using Bytes = std::vector<uint8_t>;

// A w x h picture of one colour.
inline titlekit::Image solid(uint32_t w, uint32_t h, uint8_t r, uint8_t g, uint8_t b)
{
    titlekit::Image image;
    image.width = w;
    image.height = h;
    for (uint32_t i = 0; i < w * h; ++i) image.rgba.insert(image.rgba.end(), {r, g, b, 255});
    return image;
}

inline Bytes ibitOf(const titlekit::Image& image)
{
    Bytes out;
    std::string error;
    EXPECT_TRUE(titlekit::writeIbit(image, out, &error)) << error;
    return out;
}

// Over a test base of the caller's choice (the render tests bring a GL context).
template <class Base>
class BackgroundFixtureOn : public Base {
protected:
    BackgroundFixtureOn()
    {
        dslib::Math::initCRC32Table();
        dslib::Memory::init(true);
        dslib::overrideLanguagePrefix("");
        m_resources.appendFactory(new dslib::FileResourceFactory());
    }
    ~BackgroundFixtureOn() override
    {
        dslib::overrideLanguagePrefix(nullptr);
        dslib::LCD_WIDTH = m_savedWidth;
        dslib::LCD_HEIGHT = m_savedHeight;
    }

    // The bytes stay with the fixture for as long as the file manager may hand them out.
    void addFile(const std::string& path, Bytes bytes)
    {
        m_bytes.push_back(std::move(bytes));
        m_files.unregisterRamFile(path);
        ASSERT_TRUE(m_files.registerRamFile(path, m_bytes.back().data(), unsigned(m_bytes.back().size())));
    }

    // Configures the manager for the specs and loads them.
    template <class... Specs>
    void initManager(const Specs&... specs)
    {
        m_manager.init(specs...);
        ASSERT_TRUE(m_manager.isConfigured());
    }

    const int m_savedWidth = dslib::LCD_WIDTH;
    const int m_savedHeight = dslib::LCD_HEIGHT;
    std::list<Bytes> m_bytes;
    dslib::FileMan m_files;
    dslib::ResourceManager m_resources;
    dslib::TilesetManager m_tilesets;
    dslib::Background m_background;
    dslib::BGManager m_manager;
    gfx_test::ScopedSlot<dslib::FileMan> m_s1{theDSLib.m_pFileMan, &m_files};
    gfx_test::ScopedSlot<dslib::ResourceManager> m_s2{theDSLib.m_pResourceManager, &m_resources};
    gfx_test::ScopedSlot<dslib::TilesetManager> m_s3{theDSLib.m_pTilesetManager, &m_tilesets};
    gfx_test::ScopedSlot<dslib::Background> m_s4{theDSLib.m_pBackground, &m_background};
    gfx_test::ScopedSlot<dslib::BGManager> m_s5{theDSLib.m_pBGManager, &m_manager};
    // No GL, one display, no language until a test puts its own in.
    gfx_test::ScopedSlot<dslib::TextureVramManager> m_s6{theDSLib.m_pTextureVramManager, nullptr};
    gfx_test::ScopedSlot<dslib::Screens> m_s7{theDSLib.m_pScreens, nullptr};
    gfx_test::ScopedSlot<dslib::Localization> m_s8{theDSLib.m_pLocalization, nullptr};
};

using BackgroundFixture = BackgroundFixtureOn<::testing::Test>;

}  // namespace bg_test
