// The module started over the built sample title, as the host starts it: a sprite asked for by a name
// the title does not have is drawn with the title's placeholder, read back from the frame buffer.
#include "SampleTitleFixture.h"

#include "dslibi/dslibi.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/resource/SpriteResourceData.h"
#include "dslib/scene/NewSpriteObject.h"

#include <memory>
#include <string>

namespace {

using SampleTitleSpriteTest = SampleTitleFixture;

TEST_F(SampleTitleSpriteTest, AnUnknownSpriteIsDrawnAsTheTitlesPlaceholder)
{
    // Past the warm-up and the start-up state's first frames; the start-up brightness is white.
    runFrames(40);
    DSLIBI_SetScreenBrightness(0);
    // The game's first state sets up one screen filling the display; until it does, the test does.
    theDSLib.m_pScreens->init(dslib::Screens::CONFIG_SINGLE, dslib::Screens::TEMPLATE_0);

    dslib::ResourceManager& resources = *theDSLib.m_pResourceManager;
    dslib::ResourceRef<dslib::SpriteResourceData, 1> placeholder(resources.getNonSafe("tools/broken").getLoader());
    ASSERT_NE(placeholder.getData(), nullptr) << "the sample title has no tools/broken sprite";
    ASSERT_EQ(placeholder.getLoader(), resources.get("no/such/sprite").getLoader());

    auto* sprite = new dslib::NewSpriteObject(resources.get("no/such/sprite"), dslib::NewSpriteObject::TYPE_BILLBOARD,
                                              false);
    const int x = 100, y = 60;
    sprite->setPosition(dslib::basic_sVector<int>(x << 12, y << 12, 0));
    sprite->setCameraIndices(0, 0);
    sprite->setFlags(sprite->getFlags() | dslib::Object::FLAG_OWNED);
    theDSLib.m_pScreens->m_bottomScreen->add(sprite);

    const standin::Frame frame = captureFrame();
    ASSERT_EQ(frame.width, 320);
    ASSERT_EQ(frame.height, 240);

    // Every pixel of the placeholder's picture is on the screen where the sprite stands.
    dslib::SpriteResourceData* data = placeholder.getData();
    ASSERT_EQ(data->getFormat(), 3u);
    std::unique_ptr<uint8_t[]> texture(data->getDecompressedData(0));
    ASSERT_NE(texture, nullptr);
    const int w = data->getSize(0).x >> 12, h = data->getSize(0).y >> 12;
    const int stride = data->getDataSize(0).x >> 12;
    const int ox = data->getDataOffset(0).x >> 12, oy = data->getDataOffset(0).y >> 12;
    int mismatches = 0;
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            const uint8_t* want = &texture[(row * stride + col) * 4];
            if (want[3] != 255) continue;  // only opaque texels read back as they are
            const uint8_t* got = &frame.rgba[((y + oy + row) * frame.width + x + ox + col) * 4];
            if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2]) ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0) << "of " << w << " x " << h << " placeholder pixels";
}

}  // namespace
