// Billboard sprites as the batcher sees them: the quad's vertices, texture coordinates, colour, depth
// and blend flags, and when a frame's texture is uploaded.
#include "SpriteTestSupport.h"

#include "dslib/gfx/GLDispatch.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/gfx/TextureVramManager.h"
#include "dslib/resource/ParamsResourceData.h"
#include "gfx/GfxTestSupport.h"
#include "gfx/render/RenderSupport.h"
#include "sdk/g2.h"

#include <deque>
#include <string>

namespace {

using dslib::BillboardNewSprite;
using dslib::CommandBufferGLES;
using dslib::NewSprite;
using dslib::ScopedSkipAutoUpload;
using dslib::TextureVramManager;
using gfx_test::kOne;
using sprite_test::LoadedSpriteRef;
using sprite_test::SpriteSource;
namespace gl = dslib::gl;

using sprite_test::kKey;

// Each test runs inside an already open command buffer, so entryCount counts only the entries that
// test queued.
class NewSpriteTest : public gfx_render::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // Opened after the base set-up and left open, so render calls queue entries without a
        // frame wrapper.
        m_buffer.beginCommandBuffer();
    }

    // Entries queued since the frame began.
    uint32_t entryCount() const { return m_buffer.getEntryCount(); }
    // Valid only when an entry is queued; every caller asserts the count first.
    const CommandBufferGLES::CommandEntry& lastEntry() const { return m_buffer.getEntries()[entryCount() - 1]; }

    // Whole-pixel screen coordinates turned into 20.12 fixed point, z 0.
    static dslib::basic_sVector<int> at(int x, int y) { return dslib::basic_sVector<int>(x * kOne, y * kOne, 0); }

    // A sprite resource kept loaded until the test ends, as its owning scene object would.
    const LoadedSpriteRef& hold(const SpriteSource& source)
    {
        // A deque keeps references to earlier elements valid when more are pushed, so every
        // reference handed out stays usable until the test ends.
        m_held.push_back(sprite_test::makeSprite(source));
        return m_held.back();
    }

    TextureVramManager m_cache;
    // Installs m_cache as theDSLib's texture cache; declared after m_cache, it is built after it
    // and destroyed before it, so the global never points at a dead cache.
    gfx_test::ScopedSlot<TextureVramManager> m_cacheSlot{theDSLib.m_pTextureVramManager, &m_cache};
    std::deque<LoadedSpriteRef> m_held;
};

// ---- Colour, depth and blend flags ----

struct FlagCase {
    // The case name, used by PrintTo and by the test-name generator.
    const char* what;
    uint16_t format;
    // 20.12 fixed point, 4096 being full opacity.
    int16_t opacity;
    bool opaque;
    bool mergeable;
    // False when render must queue nothing.
    bool drawn;
    // The alpha byte expected on every vertex.
    uint8_t alpha;
    // The entry's expected blend flags.
    uint16_t flags;
};
// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.what; }

class SpriteFlags : public NewSpriteTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(SpriteFlags, AlphaAndBlendModeFollowOpacityAndPixelType)
{
    const FlagCase c = GetParam();
    SpriteSource source;
    source.format = c.format;
    source.frames.push_back(sprite_test::solidFrame(8, 8));
    BillboardNewSprite sprite(hold(source));
    sprite.m_opacity = c.opacity;
    sprite.m_opaque = c.opaque;
    sprite.m_mergeable = c.mergeable;
    sprite.render(at(10, 10), 0);
    if (!c.drawn) {
        EXPECT_EQ(entryCount(), 0u);
        return;
    }
    ASSERT_EQ(entryCount(), 1u);
    EXPECT_EQ(lastEntry().flags, c.flags);
    EXPECT_EQ(lastEntry().indexCount, 6u);
    EXPECT_EQ(lastEntry().indices, nullptr);
    // All four vertices carry the same alpha.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lastEntry().vertices[i].a, c.alpha) << i;
}

// The alphas fit (opacity >> 4) - 1: 4096 gives 255, 4000 gives 249, 2048 gives 127 and 133 gives
// 7, while 132 and 0 queue nothing. At full opacity or above, 5551 turns the flags from 0x07 into
// 0x0B, 5551 at 4000 keeps 0x07, m_opaque gives 0x03 whatever the format or opacity, and
// m_mergeable adds 0x40 to the 5551 value.
INSTANTIATE_TEST_SUITE_P(
    Table, SpriteFlags,
    ::testing::Values(FlagCase{"rgba8888_133", titlekit::kSprite8888, 133, false, false, true, 7, 0x07},
                      FlagCase{"rgba8888_132", titlekit::kSprite8888, 132, false, false, false, 0, 0},
                      FlagCase{"rgba8888_0", titlekit::kSprite8888, 0, false, false, false, 0, 0},
                      FlagCase{"rgba8888_full", titlekit::kSprite8888, 4096, false, false, true, 255, 0x07},
                      FlagCase{"rgba4444_full", titlekit::kSprite4444, 4096, false, false, true, 255, 0x07},
                      FlagCase{"rgba5551_full", titlekit::kSprite5551, 4096, false, false, true, 255, 0x0B},
                      FlagCase{"rgba5551_4000", titlekit::kSprite5551, 4000, false, false, true, 249, 0x07},
                      FlagCase{"rgba5551_opaque", titlekit::kSprite5551, 4096, true, false, true, 255, 0x03},
                      FlagCase{"rgba8888_opaque_translucent", titlekit::kSprite8888, 2048, true, false, true, 127, 0x03},
                      FlagCase{"rgba5551_mergeable", titlekit::kSprite5551, 4096, false, true, true, 255, 0x4B},
                      // Above 1.0 the alpha byte stays at 255 instead of wrapping.
                      FlagCase{"rgba5551_above_one", titlekit::kSprite5551, 8192, false, false, true, 255, 0x0B}),
    [](const ::testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.what); });

TEST_F(NewSpriteTest, ColourChannelsAndDepth)
{
    SpriteSource source;
    source.frames.push_back(sprite_test::solidFrame(8, 8));
    BillboardNewSprite sprite(hold(source));
    sprite.m_color = 0x2C41;  // red 1, green 2, blue 11
    // The priority table is global: slot 0 is set to 2 just for this render and restored straight
    // after, so other tests see the saved value.
    const uint32_t savedPriority = DSLIBI_BGPriorities[0];
    DSLIBI_BGPriorities[0] = 2;
    sprite.render(at(0, 0), -1022);
    DSLIBI_BGPriorities[0] = savedPriority;
    ASSERT_EQ(entryCount(), 1u);
    for (int i = 0; i < 4; ++i) {
        const CommandBufferGLES::Vertex& v = lastEntry().vertices[i];
        EXPECT_EQ(v.r, 8) << i;   // (1 << 3) | (1 >> 2)
        EXPECT_EQ(v.g, 16) << i;  // (2 << 3) | (2 >> 2)
        EXPECT_EQ(v.b, 90) << i;  // (11 << 3) | (11 >> 2)
        // Expected depth: -0.5 with priority 2, plus the z argument over 4096, so -0.5 - 0.2495 =
        // -0.7495.
        EXPECT_FLOAT_EQ(v.depth, -0.5f + (-1022.0f / 4096.0f)) << i;
    }
}

// ---- Vertices and texture coordinates ----

struct Corner {
    // One vertex's expected screen position in pixels and its texture coordinates.
    float x, y, u, v;
};

// Vertex order in every case, as plain shows with y growing downwards: 0 bottom left, 1 bottom
// right, 2 top left, 3 top right.
struct GeometryCase {
    const char* what;
    int posX, posY;       // 20.12
    int16_t offX, offY;   // the frame's drawing offset, pixels
    int centreX, centreY; // pixels
    uint8_t flags;
    int sizeX;            // m_size x, 20.12
    int32_t cameraX, cameraY;  // the batcher's global translation, 20.12
    Corner corners[4];    // vertices 0 to 3
};
void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.what; }

class SpriteGeometry : public NewSpriteTest, public ::testing::WithParamInterface<GeometryCase> {};

// A 20 x 10 frame sits in a 32 x 16 texture, so its texture coordinates end at 0.625.
TEST_P(SpriteGeometry, QuadCornersAndTextureCoordinates)
{
    const GeometryCase c = GetParam();
    SpriteSource source;
    source.frames.push_back(sprite_test::solidFrame(20, 10, c.offX, c.offY));
    BillboardNewSprite sprite(hold(source));
    sprite.m_flags = c.flags;
    sprite.m_center = dslib::basic_sVector<int>(c.centreX * kOne, c.centreY * kOne, 0);
    sprite.m_size.x = c.sizeX;
    // The camera translation is set on the buffer before render, so the quad comes out shifted by
    // it.
    m_buffer.setGlobalModelviewTranslate(c.cameraX, c.cameraY, 0);
    sprite.render(dslib::basic_sVector<int>(c.posX, c.posY, 0), 0);
    ASSERT_EQ(entryCount(), 1u);
    // Texture sizes are the frame's rounded up to powers of two: 20 x 10 becomes 32 x 16.
    EXPECT_EQ(sprite.m_texWidth, 32u);
    EXPECT_EQ(sprite.m_texHeight, 16u);
    for (int i = 0; i < 4; ++i) {
        const CommandBufferGLES::Vertex& v = lastEntry().vertices[i];
        EXPECT_EQ(v.x, c.corners[i].x) << "vertex " << i;
        EXPECT_EQ(v.y, c.corners[i].y) << "vertex " << i;
        EXPECT_EQ(v.u, c.corners[i].u) << "vertex " << i;
        EXPECT_EQ(v.v, c.corners[i].v) << "vertex " << i;
    }
}

// P is one pixel in 20.12; MX and MY are the two mirror flags.
constexpr int P = kOne;
constexpr uint8_t MX = NewSprite::FLAG_MIRROR_X;
constexpr uint8_t MY = NewSprite::FLAG_MIRROR_Y;

// Traced on offset_and_centre: x = 100 + (-3) - 5 = 92 and y = 50 + 4 - 2 = 52; mirrored in x both
// horizontal terms change sign, so the right edge lands at 100 + 3 + 5 = 108 and the left at 88.
// size_override puts u at 40 / 32 = 1.25, half_pixel_rounds_up takes 100.5 to 101 and 50.5 minus
// 1/4096 to 50, and -7.25 goes to -7.
INSTANTIATE_TEST_SUITE_P(
    Table, SpriteGeometry,
    ::testing::Values(
        GeometryCase{"plain", 100 * P, 50 * P, 0, 0, 0, 0, 0, 0, 0, 0,
                     {{100, 60, 0, 0.625f}, {120, 60, 0.625f, 0.625f}, {100, 50, 0, 0}, {120, 50, 0.625f, 0}}},
        // Mirrored, the frame extends to the left of the pivot and its u values change places.
        GeometryCase{"mirrored_x", 100 * P, 50 * P, 0, 0, 0, 0, MX, 0, 0, 0,
                     {{80, 60, 0.625f, 0.625f}, {100, 60, 0, 0.625f}, {80, 50, 0.625f, 0}, {100, 50, 0, 0}}},
        GeometryCase{"mirrored_y", 100 * P, 50 * P, 0, 0, 0, 0, MY, 0, 0, 0,
                     {{100, 50, 0, 0}, {120, 50, 0.625f, 0}, {100, 40, 0, 0.625f}, {120, 40, 0.625f, 0.625f}}},
        GeometryCase{"offset_and_centre", 100 * P, 50 * P, -3, 4, 5, 2, 0, 0, 0, 0,
                     {{92, 62, 0, 0.625f}, {112, 62, 0.625f, 0.625f}, {92, 52, 0, 0}, {112, 52, 0.625f, 0}}},
        GeometryCase{"offset_and_centre_mirrored_x", 100 * P, 50 * P, -3, 4, 5, 2, MX, 0, 0, 0,
                     {{88, 62, 0.625f, 0.625f}, {108, 62, 0, 0.625f}, {88, 52, 0.625f, 0}, {108, 52, 0, 0}}},
        // m_size replaces the frame's width, texture coordinates included.
        GeometryCase{"size_override", 100 * P, 50 * P, 0, 0, 0, 0, 0, 40 * P, 0, 0,
                     {{100, 60, 0, 0.625f}, {140, 60, 1.25f, 0.625f}, {100, 50, 0, 0}, {140, 50, 1.25f, 0}}},
        GeometryCase{"camera_translation", 100 * P, 50 * P, 0, 0, 0, 0, 0, 0, -30 * P, -5 * P,
                     {{70, 55, 0, 0.625f}, {90, 55, 0.625f, 0.625f}, {70, 45, 0, 0}, {90, 45, 0.625f, 0}}},
        // Snapped to the nearest whole pixel: a half rounds up, less rounds down.
        GeometryCase{"half_pixel_rounds_up", 100 * P + P / 2, 50 * P + P / 2 - 1, 0, 0, 0, 0, 0, 0, 0, 0,
                     {{101, 60, 0, 0.625f}, {121, 60, 0.625f, 0.625f}, {101, 50, 0, 0}, {121, 50, 0.625f, 0}}},
        GeometryCase{"negative_position", -7 * P - P / 4, -3 * P, 0, 0, 0, 0, 0, 0, 0, 0,
                     {{-7, 7, 0, 0.625f}, {13, 7, 0.625f, 0.625f}, {-7, -3, 0, 0}, {13, -3, 0.625f, 0}}}),
    [](const ::testing::TestParamInfo<GeometryCase>& info) { return std::string(info.param.what); });

struct TransformCase {
    const char* what;
    uint8_t flags;
    int rotationZ;        // 20.12; the integer part is the angle in 65536ths of a turn
    int scaleX, scaleY;   // 20.12
    int centreX, centreY; // pixels
    // Expected x and y of vertices 0 to 3.
    float corners[4][2];
};
void PrintTo(const TransformCase& c, std::ostream* os) { *os << c.what; }

class SpriteTransform : public NewSpriteTest, public ::testing::WithParamInterface<TransformCase> {};

// The 20 x 10 frame at (100, 50): its pivot stays at the position whatever the rotation and scale.
TEST_P(SpriteTransform, RotationAndScaleAboutThePivot)
{
    const TransformCase c = GetParam();
    SpriteSource source;
    source.frames.push_back(sprite_test::solidFrame(20, 10));
    BillboardNewSprite sprite(hold(source));
    sprite.m_flags = c.flags;
    // Only the integer part of the 20.12 value is the angle, so P / 2 is a zero angle.
    sprite.m_rotation.z = c.rotationZ;
    sprite.m_scale = dslib::basic_sVector<int>(c.scaleX, c.scaleY, kOne);
    sprite.m_center = dslib::basic_sVector<int>(c.centreX * kOne, c.centreY * kOne, 0);
    sprite.render(at(100, 50), 0);
    ASSERT_EQ(entryCount(), 1u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lastEntry().vertices[i].x, c.corners[i][0]) << "vertex " << i;
        EXPECT_EQ(lastEntry().vertices[i].y, c.corners[i][1]) << "vertex " << i;
    }
}

constexpr uint8_t ROT = NewSprite::FLAG_ROTATED;
constexpr uint8_t SCL = NewSprite::FLAG_SCALED;

// Traced on rotated_scaled_about_centre: vertex 0 sits at (-10, 5) from the centre, scaling by (2,
// 1) gives (-20, 5), the quarter turn maps (x, y) to (y, -x) giving (5, 20), and adding the
// position (100, 50) gives (105, 70), so scale is applied before rotation. Without their flags,
// rotation and scale are ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, SpriteTransform,
    ::testing::Values(
        // The angle is applied negated: a quarter turn takes the frame's right edge upwards.
        TransformCase{"quarter_turn", ROT, 16384 * P, P, P, 0, 0, {{110, 50}, {110, 30}, {100, 50}, {100, 30}}},
        TransformCase{"half_turn", ROT, 32768 * P, P, P, 0, 0, {{100, 40}, {80, 40}, {100, 50}, {80, 50}}},
        TransformCase{"rotation_without_flag", 0, 16384 * P, P, P, 0, 0, {{100, 60}, {120, 60}, {100, 50}, {120, 50}}},
        TransformCase{"fraction_only_angle", ROT, P / 2, P, P, 0, 0, {{100, 60}, {120, 60}, {100, 50}, {120, 50}}},
        TransformCase{"scale", SCL, 0, 2 * P, P / 2, 0, 0, {{100, 55}, {140, 55}, {100, 50}, {140, 50}}},
        TransformCase{"scale_without_flag", 0, 0, 2 * P, P / 2, 0, 0, {{100, 60}, {120, 60}, {100, 50}, {120, 50}}},
        TransformCase{"scale_about_centre", SCL, 0, 2 * P, 2 * P, 10, 5, {{80, 60}, {120, 60}, {80, 40}, {120, 40}}},
        TransformCase{"rotated_scaled_about_centre", ROT | SCL, 16384 * P, 2 * P, P, 10, 5,
                      {{105, 70}, {105, 30}, {95, 70}, {95, 30}}}),
    [](const ::testing::TestParamInfo<TransformCase>& info) { return std::string(info.param.what); });

// ---- Frames and uploads ----

// Frame 0 is 8 x 8 (an 8 x 8 texture), frames 1 and 2 are 20 x 10 (32 x 16 textures).
SpriteSource threeFrames()
{
    // Textures are keyed per frame: frame 0 under kKey, frame 1 under kKey + 0x20, frame 2 under
    // kKey + 0x40.
    SpriteSource source;
    source.frames = {sprite_test::solidFrame(8, 8), sprite_test::solidFrame(20, 10), sprite_test::solidFrame(20, 10)};
    return source;
}

TEST_F(NewSpriteTest, SetResourceUploadsFrameZeroAndSetFrameUploadsOnce)
{
    // Constructing with a resource selects frame 0 and uploads its texture at once, the first
    // upload counted.
    const LoadedSpriteRef resource = sprite_test::makeSprite(threeFrames());
    BillboardNewSprite sprite(resource);
    EXPECT_EQ(sprite.getFrame(), 0);
    EXPECT_EQ(gl::counters().textureUploads, 1u);
    EXPECT_NE(m_cache.textureLoadedGLES(kKey), 0u);
    EXPECT_EQ(sprite.m_texWidth, 8u);
    // m_texSize is width times height times 4 bytes.
    EXPECT_EQ(sprite.m_texSize, 8u * 8u * 4u);

    // Switching frame uploads frame 1's texture and takes over its padded size.
    sprite.setFrame(1);
    EXPECT_EQ(gl::counters().textureUploads, 2u);
    EXPECT_EQ(sprite.m_texWidth, 32u);
    EXPECT_EQ(sprite.m_texHeight, 16u);
    EXPECT_EQ(sprite.m_texSize, 32u * 16u * 4u);

    // Choosing the current frame again does nothing, not even a look at the cache.
    m_cache.removeGLES(kKey + 0x20, true);
    sprite.setFrame(1);
    EXPECT_EQ(m_cache.textureLoadedGLES(kKey + 0x20), 0u);
    EXPECT_EQ(gl::counters().textureUploads, 2u);

    // A frame already resident is not uploaded again; its size is taken over.
    sprite.setFrame(0);
    EXPECT_EQ(gl::counters().textureUploads, 2u);
    EXPECT_EQ(sprite.m_texWidth, 8u);

    // Drawing a frame that was evicted uploads it again.
    m_cache.removeGLES(kKey, true);
    sprite.render(at(0, 0), 0);
    EXPECT_EQ(gl::counters().textureUploads, 3u);
    ASSERT_EQ(entryCount(), 1u);
    // The entry uses the GL name of the fresh upload.
    EXPECT_EQ(lastEntry().texture, m_cache.textureLoadedGLES(kKey));
}

TEST_F(NewSpriteTest, SuppressedUploadsWaitForTheNextRender)
{
    const LoadedSpriteRef resource = sprite_test::makeSprite(threeFrames());
    BillboardNewSprite sprite;
    {
        // While skip lives, setResource and setFrame change the frame number but upload nothing,
        // and the cache gets no slots.
        ScopedSkipAutoUpload skip;
        sprite.setResource(resource);
        EXPECT_EQ(sprite.getFrame(), 0);
        sprite.setFrame(2);
        EXPECT_EQ(sprite.getFrame(), 2);
    }
    EXPECT_EQ(gl::counters().textureUploads, 0u);
    EXPECT_EQ(m_cache.getSlotCount(), 0u);

    // The first render afterwards uploads the current frame, frame 2, under kKey + 0x40.
    sprite.render(at(0, 0), 0);
    EXPECT_EQ(gl::counters().textureUploads, 1u);
    ASSERT_EQ(entryCount(), 1u);
    EXPECT_NE(lastEntry().texture, 0u);
    EXPECT_EQ(lastEntry().texture, m_cache.textureLoadedGLES(kKey + 0x40));
    // 0.625 shows frame 2's 32 x 16 size is used.
    EXPECT_EQ(lastEntry().vertices[1].u, 0.625f);
}

// A frame chosen while uploads are held back whose texture another sprite already made resident is
// drawn with its own texture size, not the one of the frame shown before.
TEST_F(NewSpriteTest, SuppressedFrameChangeToAResidentTextureTakesItsSize)
{
    const LoadedSpriteRef resource = sprite_test::makeSprite(threeFrames());
    // other makes frame 1's texture resident before sprite selects it.
    BillboardNewSprite other(resource);
    other.setFrame(1);
    BillboardNewSprite sprite(resource);  // frame 0: an 8 x 8 texture
    ASSERT_EQ(sprite.m_texWidth, 8u);
    {
        ScopedSkipAutoUpload skip;
        // The frame changes with no upload, and the size is not taken yet.
        sprite.setFrame(1);
    }
    sprite.render(at(100, 50), 0);
    ASSERT_EQ(entryCount(), 1u);
    // 20 / 32 = 0.625; keeping frame 0's 8 x 8 size would give 20 / 8 = 2.5.
    EXPECT_EQ(lastEntry().vertices[1].u, 0.625f);
    EXPECT_EQ(lastEntry().vertices[1].v, 0.625f);
    EXPECT_EQ(sprite.m_texWidth, 32u);
}

TEST_F(NewSpriteTest, FinishedTexturesAreUploadedAsTheyStand)
{
    SpriteSource source = threeFrames();
    source.compressed = false;
    BillboardNewSprite sprite(hold(source));
    sprite.setFrame(1);
    sprite.render(at(100, 50), 0);
    // Two uploads: frame 0 at construction and frame 1 at setFrame.
    EXPECT_EQ(gl::counters().textureUploads, 2u);
    ASSERT_EQ(entryCount(), 1u);
    // Vertex 0 is the bottom left: 50 + 10 = 60.
    EXPECT_EQ(lastEntry().vertices[0].y, 60.0f);
    EXPECT_EQ(lastEntry().vertices[1].u, 0.625f);
}

TEST_F(NewSpriteTest, NothingToDrawDrawsNothing)
{
    BillboardNewSprite none;
    none.render(at(10, 10), 0);
    EXPECT_EQ(entryCount(), 0u);

    // A null handle drops the resource: the sprite draws nothing from then on.
    BillboardNewSprite dropped(hold(threeFrames()));
    dropped.setResource(sprite_test::SpriteRef());
    EXPECT_FALSE(dropped.getResource());
    // Frame -1 marks a sprite with no resource.
    EXPECT_EQ(dropped.getFrame(), -1);
    dropped.render(at(10, 10), 0);
    EXPECT_EQ(entryCount(), 0u);

    // A resource without frames, and a frame past the last one.
    BillboardNewSprite empty(hold(SpriteSource{}));
    empty.render(at(10, 10), 0);
    BillboardNewSprite past(hold(threeFrames()));
    // Frames 0 to 2 exist, so 3 is past the end.
    past.setFrame(3);
    past.render(at(10, 10), 0);
    EXPECT_EQ(entryCount(), 0u);

    // A damaged block uploads nothing and draws nothing.
    auto* loader = new sprite_test::TestSpriteLoader(threeFrames());
    titlekit::Bytes& block = loader->block(1);
    // Halving frame 1's block leaves it too short to decode.
    block.resize(block.size() / 2);
    LoadedSpriteRef damaged(loader);
    BillboardNewSprite broken(damaged);
    // Counted after construction, so only frame 1's upload attempt can change it.
    const uint32_t uploads = gl::counters().textureUploads;
    broken.setFrame(1);
    broken.render(at(10, 10), 0);
    EXPECT_EQ(gl::counters().textureUploads, uploads);
    EXPECT_EQ(entryCount(), 0u);
}

TEST_F(NewSpriteTest, ReleasingTheSpriteReleasesTheResource)
{
    auto* loader = new sprite_test::TestSpriteLoader(threeFrames());
    sprite_test::SpriteRef handle(loader);
    // Loaded here explicitly, and unloaded at the end to balance it.
    loader->load();
    {
        BillboardNewSprite sprite(handle);
        // The sprite holds a second handle besides the local one.
        EXPECT_EQ(loader->getHandleCount(), 2u);
        sprite.setResource(handle);  // the same resource again starts over at frame 0
        EXPECT_EQ(sprite.getFrame(), 0);
        EXPECT_EQ(loader->getHandleCount(), 2u);
    }
    // Destroying the sprite drops its handle, leaving only the local one.
    EXPECT_EQ(loader->getHandleCount(), 1u);
    loader->unload();
}

// ---- The sprite-table variant ----

class TestParamsLoader : public dslib::ResourceLoader {
public:
    // A params loader whose data is an empty parameter set, enough to give a sprite resource a
    // parameter sub-resource.
    TestParamsLoader() : ResourceLoader(dslib::ResourceData::KIND_PARAMS) {}
    // Frees the loaded data when the loader goes.
    ~TestParamsLoader() override { deleteData(); }
    dslib::ResourceData* loadData() const override { return new dslib::ParamsResourceData(); }
};

TEST_F(NewSpriteTest, SpriteTableVariantKeepsItsFrameAndDrawsNothing)
{
    const LoadedSpriteRef resource = sprite_test::makeSprite(threeFrames());
    dslib::OamNewSprite sprite(resource);
    EXPECT_EQ(sprite.m_frame, 0);
    sprite.setFrame(2);
    sprite.setResource(resource);  // the same resource: nothing
    EXPECT_EQ(sprite.m_frame, 2);
    // This variant queues no entry and uploads nothing.
    sprite.render(at(10, 10), 0);
    EXPECT_EQ(entryCount(), 0u);
    EXPECT_EQ(gl::counters().textureUploads, 0u);

    // With a parameter sub-resource only texture formats 3 and 5 are taken; anything else clears.
    SpriteSource source;
    source.format = titlekit::kSprite5551;
    source.frames.push_back(sprite_test::solidFrame(8, 8));
    const LoadedSpriteRef withParams = sprite_test::makeSprite(source);
    // getData yields a mutable pointer even through a const handle, so the sub-resource is
    // attached after loading.
    withParams.getData()->m_params = dslib::ResourceRef<dslib::ParamsResourceData, 0>(new TestParamsLoader());
    sprite.setResource(withParams);
    // The resource is refused: the handle is cleared and the frame set to -1.
    EXPECT_FALSE(sprite.m_resource);
    EXPECT_EQ(sprite.m_frame, -1);

    sprite.setResource(resource);
    EXPECT_EQ(sprite.m_frame, 0);
    // A null handle clears the sprite the same way.
    sprite.setResource(sprite_test::SpriteRef());
    EXPECT_FALSE(sprite.m_resource);
    EXPECT_EQ(sprite.m_frame, -1);
}

}  // namespace
