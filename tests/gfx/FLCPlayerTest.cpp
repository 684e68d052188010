// The FLC player without GL: the chunk kinds decoded frame by frame, the palette, the texture the
// picture turns into, frame timing, looping and ending, the ways to open an animation, and damaged
// files treated as missing.
#include "BackgroundTestSupport.h"
#include "FlcTestSupport.h"

#include "dslib/gfx/FLCPlayer.h"
#include "dslib/resource/ResourceManager.h"
#include "standin/Clock.h"
#include "titlekit/archive.h"

#include <cstring>
#include <functional>

namespace {

using flc_test::Bytes;
using flc_test::Picture;
using titlekit::FlcChunk;
using titlekit::Rgb;

// Delays are in OS ticks, so a 100 ms frame delay reads back as 100 * kMs.
constexpr uint64_t kMs = 1000;  // OS ticks are microseconds

// Keeps the top 5 bits of each channel at bits 11, 6 and 1 and sets bit 0. For (255, 128, 8) that
// gives 31, 16 and 1.
uint16_t texel(const Rgb& c)
{
    return uint16_t(((c.r >> 3) << 11) | ((c.g >> 3) << 6) | ((c.b >> 3) << 1) | 1);
}

// An FLC of the given frames of raw chunks, every delay 0.
Bytes rawAnimation(uint16_t width, uint16_t height, const std::vector<std::vector<FlcChunk>>& frames, bool fli = false)
{
    titlekit::FlcAnimation flc;
    flc.fli = fli;
    flc.width = width;
    flc.height = height;
    for (const auto& chunks : frames) flc.frames.push_back(titlekit::FlcFrame{0, chunks});
    return titlekit::writeFlc(flc);
}

// Little-endian: low byte first. set32 writes its low half before its high half.
void set16(Bytes& bytes, size_t at, uint32_t v)
{
    bytes[at] = uint8_t(v);
    bytes[at + 1] = uint8_t(v >> 8);
}

void set32(Bytes& bytes, size_t at, uint32_t v)
{
    set16(bytes, at, v & 0xFFFF);
    set16(bytes, at + 2, v >> 16);
}

// SetUp starts a virtual clock, so only advanceMs and Clock::advance move time. TearDown puts the
// real clock back.
class FLCPlayerTest : public bg_test::BackgroundFixture {
protected:
    void SetUp() override { standin::Clock::useVirtual(timespec{1000, 0}, 1700000000u); }
    void TearDown() override { standin::Clock::useReal(); }

    // Clock::advance takes 1000000 units per millisecond.
    static void advanceMs(uint64_t ms) { standin::Clock::advance(ms * 1000000u); }

    // The picture is width * height palette indices. When the player has no picture, it is an
    // empty vector.
    static Picture picture(const FLCPlayer& player)
    {
        const uint8_t* p = player.getPicture();
        return p ? Picture(p, p + size_t(player.getWidth()) * player.getHeight()) : Picture();
    }

    // The texture holds exactly this picture through the player's palette, upside down.
    static bool shows(const FLCPlayer& player, const Picture& expected)
    {
        const uint16_t* texture = player.getTexture();
        if (texture == nullptr) return false;
        const unsigned w = player.getWidth(), h = player.getHeight();
        for (unsigned r = 0; r < h; ++r) {
            for (unsigned c = 0; c < w; ++c) {
                const FLCPlayer::Colour& colour = player.getColour(expected[r * w + c]);
                const uint16_t want = texel(Rgb{colour.r, colour.g, colour.b});
                if (texture[(h - 1 - r) * player.getTextureWidth() + c] != want) return false;
            }
        }
        return true;
    }
};

// Each case is decoded by a fresh player. After the n-th update the frame counter reads n, and the
// picture must equal the n-th expected one. The byte-delta cases are written as FLI files.
TEST_F(FLCPlayerTest, EachChunkKindDecodesIntoThePicture)
{
    const uint16_t w = 7, h = 5;  // an odd width: word deltas set the last pixel on its own
    const Picture p0 = flc_test::pattern(w, h, 0), p1 = flc_test::pattern(w, h, 1), p2 = flc_test::pattern(w, h, 2);
    Picture lastPixel = p0;
    lastPixel[w - 1] = 0x2A;
    Picture byteDeltaEmpty = p0;
    byteDeltaEmpty[w + 1] = 5;
    const Picture black(size_t(w) * h, 0);

    struct Case {
        const char* what;
        bool fli;
        std::vector<std::vector<FlcChunk>> frames;
        std::vector<Picture> expected;  // the picture after each frame
    };
    const std::vector<Case> cases = {
        {"byte run", false, {{{15, titlekit::flcByteRunPayload(p0, w, h)}}}, {p0}},
        {"copy", false, {{{16, p0}}}, {p0}},
        {"black", false, {{{16, p0}}, {{13, {}}}}, {p0, black}},
        {"word delta",
         false,
         {{{16, p0}},
          {{7, titlekit::flcWordDeltaPayload(p0, p1, w, h)}},
          {{7, titlekit::flcWordDeltaPayload(p1, p2, w, h)}}},
         {p0, p1, p2}},
        {"word delta, 01 word sets the last pixel", false, {{{16, p0}}, {{7, {1, 0, 0x2A, 0x40, 0, 0}}}}, {p0, lastPixel}},
        {"byte delta",
         true,
         {{{15, titlekit::flcByteRunPayload(p0, w, h)}},
          {{12, titlekit::flcByteDeltaPayload(p0, p1, w, h)}},
          {{12, titlekit::flcByteDeltaPayload(p1, p2, w, h)}}},
         {p0, p1, p2}},
        {"byte delta, size 0 takes its byte", true, {{{16, p0}}, {{12, {1, 0, 1, 0, 2, 1, 0, 9, 0, 1, 5}}}},
         {p0, byteDeltaEmpty}},
        {"unknown chunk skipped by its size", false, {{{18, {16, 0, 0, 0, 13, 0}}, {16, p0}}}, {p0}},
        {"chunks in order", false, {{{16, p1}, {7, titlekit::flcWordDeltaPayload(p1, p0, w, h)}}}, {p0}},
    };
    // A single update decodes and shows one frame here because every delay is 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes file = rawAnimation(w, h, c.frames, c.fli);
        FLCPlayer player(0, nullptr);
        ASSERT_TRUE(player.openFLC(file.data(), unsigned(file.size()), FLCPlayer::kNoLoop));
        for (size_t f = 0; f < c.expected.size(); ++f) {
            player.update();
            EXPECT_EQ(player.getFrame(), f + 1);
            EXPECT_EQ(picture(player), c.expected[f]) << "frame " << f;
        }
    }
}

// Six frames of the test pattern are used, at widths from 1 up to 300, for both FLC and FLI. Both
// the indices and the converted texture are checked.
TEST_F(FLCPlayerTest, LongerAnimationsRoundTripThroughTheWriter)
{
    for (bool fli : {false, true}) {
        for (uint16_t w : {uint16_t(1), uint16_t(8), uint16_t(33), uint16_t(300)}) {
            SCOPED_TRACE(::testing::Message() << (fli ? "FLI " : "FLC ") << w);
            const uint16_t h = 9;
            const Bytes file = flc_test::animation(w, h, std::vector<uint16_t>(6, 0), fli);
            FLCPlayer player(0, nullptr);
            ASSERT_TRUE(player.openFLC(file.data(), unsigned(file.size()), FLCPlayer::kNoLoop));
            for (unsigned f = 0; f < 6; ++f) {
                player.update();
                EXPECT_EQ(picture(player), flc_test::pattern(w, h, f)) << "frame " << f;
                EXPECT_TRUE(shows(player, flc_test::pattern(w, h, f))) << "frame " << f;
            }
        }
    }
}

// Colour 0 onwards starts black, and each case checks all 256 entries. A skip moves the write
// position on from where the last packet ended, so skips 1 and 2 write colours 1 and 4.
TEST_F(FLCPlayerTest, ColourChunksWriteThePalette)
{
    const Rgb a{10, 20, 30}, b{200, 100, 50}, dim{63, 10, 0};
    auto packet = [](uint8_t skip, std::vector<Rgb> colours) { return titlekit::FlcColourPacket{skip, colours}; };
    struct Case {
        const char* what;
        uint16_t type;
        std::vector<titlekit::FlcColourPacket> packets;
        std::vector<std::pair<unsigned, Rgb>> expected;  // every other colour stays black
    };
    std::vector<Rgb> all(256, b);
    all[0] = a;
    const std::vector<Case> cases = {
        {"skip then count", 4, {packet(2, {a, b})}, {{2, a}, {3, b}}},
        {"skips add up", 4, {packet(1, {a}), packet(2, {b})}, {{1, a}, {4, b}}},
        {"count 0 rewrites all from colour 0", 4, {packet(5, all)}, {}},
        {"64-level colours kept as they stand", 11, {packet(0, {dim})}, {{0, dim}}},
        {"past colour 255 is dropped", 4, {packet(254, {a, b, a, b})}, {{254, a}, {255, b}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes file = rawAnimation(4, 4, {{{c.type, titlekit::flcColourPayload(c.packets)}}});
        FLCPlayer player(0, nullptr);
        ASSERT_TRUE(player.openFLC(file.data(), unsigned(file.size()), FLCPlayer::kNoLoop));
        player.update();
        std::vector<Rgb> expected(256, Rgb{});
        // In the case with a count of 0, the whole expected palette is the 256-colour list
        // written.
        if (c.expected.empty()) expected = all;
        for (const auto& e : c.expected) expected[e.first] = e.second;
        for (unsigned i = 0; i < 256; ++i) {
            const FLCPlayer::Colour& got = player.getColour(i);
            EXPECT_TRUE(got.r == expected[i].r && got.g == expected[i].g && got.b == expected[i].b) << "colour " << i;
        }
    }
}

// Each texture side is the next power of two that is at least 8: 320 becomes 512, 200 becomes 256,
// 9 becomes 16, and 3 and 4 become 8.
TEST_F(FLCPlayerTest, TextureAreaAndConversion)
{
    struct Case {
        uint16_t w, h;
        unsigned textureWidth, textureHeight;
    };
    for (const Case& c : {Case{320, 200, 512, 256}, Case{4, 4, 8, 8}, Case{9, 3, 16, 8}, Case{256, 192, 256, 256}}) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        const Bytes file = flc_test::animation(c.w, c.h, {0});
        FLCPlayer player(0, nullptr);
        ASSERT_TRUE(player.openFLC(file.data(), unsigned(file.size()), FLCPlayer::kNoLoop));
        EXPECT_EQ(player.getTextureWidth(), c.textureWidth);
        EXPECT_EQ(player.getTextureHeight(), c.textureHeight);
        player.update();
        EXPECT_TRUE(shows(player, flc_test::pattern(c.w, c.h, 0)));
        // Texels beyond the picture keep their contents: zero.
        if (c.w < c.textureWidth) {
            EXPECT_EQ(player.getTexture()[c.textureWidth - 1], 0);
        }
    }
    // The colour formula: 5 bits a channel, alpha set; the top picture row is the last texture row.
    const Rgb colour{255, 128, 8};
    // The first chunk sets palette entry 3. The second copies a 2 by 2 picture whose top-left
    // pixel is index 3 and whose other pixels are index 0.
    const Bytes file = rawAnimation(2, 2, {{{4, titlekit::flcColourPayload({{3, {colour}}})}, {16, {3, 0, 0, 0}}}});
    FLCPlayer player(0, nullptr);
    ASSERT_TRUE(player.openFLC(file.data(), unsigned(file.size()), FLCPlayer::kNoLoop));
    player.update();
    const uint16_t* texture = player.getTexture();
    // The picture's top-left pixel sits in texture row 1 of the 2 rows in use, 8 texels per row.
    EXPECT_EQ(texture[1 * 8 + 0], (31 << 11) | (16 << 6) | (1 << 1) | 1);
    EXPECT_EQ(texture[0 * 8 + 0], 1);  // colour 0, black with its alpha bit
}

// A frame is decoded as soon as the one before is shown, but it is not shown until that frame's
// delay has run out. The last frame counts as playing until strictly after its own delay.
TEST_F(FLCPlayerTest, FramesWaitForTheDelayOfTheFrameBefore)
{
    const uint16_t w = 6, h = 4;
    const Bytes file = flc_test::animation(w, h, {100, 0, 0, 50});
    FLCPlayer player(0, nullptr);
    ASSERT_TRUE(player.openFLC(file.data(), unsigned(file.size()), FLCPlayer::kNoLoop));
    EXPECT_TRUE(player.isAnimPlaying());

    player.update();  // frame 0 shows at the first update
    EXPECT_TRUE(shows(player, flc_test::pattern(w, h, 0)));
    EXPECT_EQ(player.getCurrentDelay(), 100 * kMs);

    player.update();  // frame 1 decoded, waiting
    EXPECT_TRUE(player.isFrameDecoded());
    EXPECT_EQ(player.getFrame(), 2u);
    advanceMs(99);
    player.update();
    EXPECT_TRUE(shows(player, flc_test::pattern(w, h, 0)));
    EXPECT_EQ(player.getFrame(), 2u);  // nothing more is decoded while one waits
    // 99 ms is one short of frame 0's 100 ms. The extra millisecond lets frame 1 appear.
    advanceMs(1);
    player.update();
    EXPECT_TRUE(shows(player, flc_test::pattern(w, h, 1)));

    // Delays of 0 follow each other at the update rate.
    player.update();
    EXPECT_TRUE(shows(player, flc_test::pattern(w, h, 2)));
    player.update();
    EXPECT_TRUE(shows(player, flc_test::pattern(w, h, 3)));
    EXPECT_EQ(player.getCurrentDelay(), 50 * kMs);

    // The last frame plays until its delay has passed.
    EXPECT_TRUE(player.isAnimPlaying());
    advanceMs(50);
    EXPECT_TRUE(player.isAnimPlaying());
    standin::Clock::advance(1000);
    EXPECT_FALSE(player.isAnimPlaying());
    player.update();
    EXPECT_TRUE(shows(player, flc_test::pattern(w, h, 3)));
}

// With a loop start of 2, eight updates show 0, 1, 2, 3 and then repeat 2, 3. The same holds from
// memory, from an FLI file and from a streamed file.
TEST_F(FLCPlayerTest, LoopsBackToTheLoopStartOrStops)
{
    // Whole pictures in every frame: a delta would apply to whatever the last frame left.
    const uint16_t w = 5, h = 3;
    std::vector<std::vector<FlcChunk>> frames;
    for (unsigned f = 0; f < 4; ++f) frames.push_back({{15, titlekit::flcByteRunPayload(flc_test::pattern(w, h, f), w, h)}});
    frames[0].insert(frames[0].begin(), FlcChunk{4, titlekit::flcColourPayload({{0, flc_test::palette()}})});
    const Bytes flc = rawAnimation(w, h, frames);
    const Bytes fli = rawAnimation(w, h, frames, true);
    addFile("/anim/loop.flc", flc);
    struct Case {
        const char* what;
        std::function<bool(FLCPlayer&, unsigned char)> open;
    };
    const std::vector<Case> sources = {
        {"memory", [&](FLCPlayer& p, unsigned char s) { return p.openFLC(flc.data(), unsigned(flc.size()), s); }},
        {"FLI", [&](FLCPlayer& p, unsigned char s) { return p.openFLC(fli.data(), unsigned(fli.size()), s); }},
        {"streamed", [&](FLCPlayer& p, unsigned char s) { return p.openFLC(std::string("/anim/loop.flc"), s); }},
    };
    for (const Case& source : sources) {
        SCOPED_TRACE(source.what);
        FLCPlayer looping(0, nullptr);
        ASSERT_TRUE(source.open(looping, 2));
        EXPECT_TRUE(looping.isLooping());
        std::vector<int> shown;
        for (int i = 0; i < 8; ++i) {
            looping.update();
            for (unsigned f = 0; f < 4; ++f) {
                if (shows(looping, flc_test::pattern(w, h, f))) shown.push_back(int(f));
            }
        }
        EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 2, 3, 2, 3}));
        EXPECT_TRUE(looping.isAnimPlaying());

        FLCPlayer once(0, nullptr);
        ASSERT_TRUE(source.open(once, FLCPlayer::kNoLoop));
        EXPECT_FALSE(once.isLooping());
        // Without looping, the last frame stays on show and the frame counter stays at 4, however
        // many more updates come.
        for (int i = 0; i < 8; ++i) once.update();
        EXPECT_TRUE(shows(once, flc_test::pattern(w, h, 3)));
        EXPECT_EQ(once.getFrame(), 4u);
        standin::Clock::advance(1000);
        EXPECT_FALSE(once.isAnimPlaying());
    }
    // Looping switched on later loops back once the loop frame has been seen.
    FLCPlayer later(0, nullptr);
    ASSERT_TRUE(later.openFLC(flc.data(), unsigned(flc.size()), FLCPlayer::kNoLoop));
    // Loop start 1 set after opening: five updates show 0, 1, 2, 3 and then 1 again.
    later.setLooping(true, 1);
    for (int i = 0; i < 5; ++i) later.update();
    EXPECT_TRUE(shows(later, flc_test::pattern(w, h, 1)));
}

// Frame 0 of a waits with 100 ms. After it, frame 1 of a must report its own 30 ms, not b's 7 ms,
// even though b decoded in between.
TEST_F(FLCPlayerTest, AnotherPlayerLeavesThisPlayersDelayAlone)
{
    const Bytes slow = flc_test::animation(4, 4, {100, 30});
    const Bytes fast = flc_test::animation(4, 4, {7, 7});
    FLCPlayer a(0, nullptr), b(1, nullptr);
    ASSERT_TRUE(a.openFLC(slow.data(), unsigned(slow.size()), FLCPlayer::kNoLoop));
    ASSERT_TRUE(b.openFLC(fast.data(), unsigned(fast.size()), FLCPlayer::kNoLoop));
    a.update();
    a.update();  // a's second frame decoded, waiting with its delay
    b.update();
    b.update();  // b decodes between a's decode and show
    advanceMs(100);
    a.update();
    EXPECT_EQ(a.getCurrentDelay(), 30 * kMs);
}

// The same three-frame file is opened four ways. Only the plain file is streamed: the compressed
// archive member and the resource are read whole.
TEST_F(FLCPlayerTest, OpensFromMemoryAFileAResourceOrACompressedArchiveMember)
{
    const uint16_t w = 12, h = 6;
    const Bytes file = flc_test::animation(w, h, {0, 0, 0});
    addFile("/anim/plain.flc", file);
    std::vector<titlekit::ArchiveMember> members = {{"anim/packed.flc", file, titlekit::MemberMode::Compressed}};
    Bytes archive;
    std::string error;
    ASSERT_TRUE(titlekit::buildArchive(members, titlekit::ArchiveOptions(), archive, &error)) << error;
    addFile("/anim.arc", archive);
    ASSERT_TRUE(m_files.registerArchive("/anim.arc", true));

    struct Case {
        const char* what;
        bool streams;
        std::function<bool(FLCPlayer&)> open;
    };
    const std::vector<Case> cases = {
        {"memory", false, [&](FLCPlayer& p) { return p.openFLC(file.data(), unsigned(file.size()), 255); }},
        {"streamed file", true, [&](FLCPlayer& p) { return p.openFLC(std::string("anim/plain.flc"), 255); }},
        {"resource", false,
         [&](FLCPlayer& p) {
             return p.openFLC(dslib::ResourceRef<dslib::BinaryResourceData, 0>(m_resources.getNonSafe("anim/plain.flc")), 255);
         }},
        {"compressed member, loaded whole", false, [&](FLCPlayer& p) { return p.openFLC(std::string("anim/packed.flc"), 255); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FLCPlayer player(0, nullptr);
        ASSERT_TRUE(c.open(player));
        EXPECT_EQ(player.isStreaming(), c.streams);
        EXPECT_EQ(player.getFrameCount(), 3u);
        for (unsigned f = 0; f < 3; ++f) {
            player.update();
            EXPECT_EQ(picture(player), flc_test::pattern(w, h, f));
        }
    }
    m_files.unregisterArchive("/anim.arc");
}

// Each case first plays frame 0 of a good file, then attempts a failing open. The old picture
// stays but no further frame follows, and the animation stops playing.
TEST_F(FLCPlayerTest, AFailedOpenKeepsThePictureAndPlaysNothingMore)
{
    const Bytes good = flc_test::animation(4, 4, {0, 0, 0});
    Bytes wrongMagic = good;
    set16(wrongMagic, 4, 0x1234);
    addFile("/anim/bad.flc", wrongMagic);
    struct Case {
        const char* what;
        std::function<bool(FLCPlayer&)> open;
    };
    const std::vector<Case> cases = {
        {"missing file", [](FLCPlayer& p) { return p.openFLC(std::string("/anim/none.flc"), 255); }},
        {"wrong magic, streamed", [](FLCPlayer& p) { return p.openFLC(std::string("/anim/bad.flc"), 255); }},
        {"wrong magic, memory",
         [&](FLCPlayer& p) { return p.openFLC(wrongMagic.data(), unsigned(wrongMagic.size()), 255); }},
        {"missing resource",
         [](FLCPlayer& p) { return p.openFLC(dslib::ResourceRef<dslib::BinaryResourceData, 0>(), 255); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FLCPlayer player(0, nullptr);
        ASSERT_TRUE(player.openFLC(good.data(), unsigned(good.size()), FLCPlayer::kNoLoop));
        player.update();  // frame 0 on show, two more to come
        EXPECT_FALSE(c.open(player));
        EXPECT_EQ(player.getFrame(), 1u);
        EXPECT_EQ(picture(player), flc_test::pattern(4, 4, 0));
        player.update();
        EXPECT_EQ(player.getFrame(), 1u);
        EXPECT_TRUE(shows(player, flc_test::pattern(4, 4, 0)));
        standin::Clock::advance(1000);
        EXPECT_FALSE(player.isAnimPlaying());
    }
    // A player never opened does nothing.
    FLCPlayer idle(0, nullptr);
    idle.update();
    EXPECT_FALSE(idle.isAnimPlaying());
    EXPECT_EQ(idle.getPicture(), nullptr);
}

// The header is 128 bytes, so frame 0 starts at 128 and its first chunk 16 bytes later. frame0Size
// is read from the low 16 bits of the frame's size field.
TEST_F(FLCPlayerTest, DamagedFilesAreTreatedAsMissing)
{
    const Bytes good = rawAnimation(4, 4, {{{16, flc_test::pattern(4, 4, 0)}, {13, {}}}, {{13, {}}}});
    const size_t frame0 = 128, chunk0 = frame0 + 16;
    const uint32_t frame0Size = uint32_t(good[frame0] | good[frame0 + 1] << 8);
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    const std::vector<Case> cases = {
        {"shorter than the header", [](Bytes& b) { b.resize(100); }},
        {"no picture", [](Bytes& b) { set16(b, 8, 0); }},
        {"a picture too large", [](Bytes& b) { set16(b, 10, 2000); }},
        {"first frame past the end", [](Bytes& b) { set32(b, 80, uint32_t(b.size())); }},
        {"frame shorter than its header", [&](Bytes& b) { set32(b, frame0, 8); }},
        {"last frame cut short", [](Bytes& b) { b.resize(b.size() - 3); }},
        {"more frames than the file holds", [](Bytes& b) { set16(b, 6, 3); }},
        {"chunk shorter than its header", [&](Bytes& b) { set32(b, chunk0, 3); }},
        {"chunk past its frame", [&](Bytes& b) { set32(b, chunk0, frame0Size); }},
        {"more chunks than the frame holds", [&](Bytes& b) { set16(b, frame0 + 6, 3); }},
    };
    // Each damage is tried from memory and as a streamed file. Both opens must fail and leave no
    // picture, even after an update.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = good;
        c.damage(bad);
        FLCPlayer memory(0, nullptr);
        EXPECT_FALSE(memory.openFLC(bad.data(), unsigned(bad.size()), FLCPlayer::kNoLoop));
        memory.update();
        EXPECT_EQ(memory.getPicture(), nullptr);
        addFile("/anim/damaged.flc", bad);
        FLCPlayer streamed(0, nullptr);
        EXPECT_FALSE(streamed.openFLC(std::string("/anim/damaged.flc"), FLCPlayer::kNoLoop));
        streamed.update();
        EXPECT_EQ(streamed.getPicture(), nullptr);
    }
}

// Frame 0 copies a picture of ones, and frame 1 applies one malformed chunk. Writing stops at the
// picture's or chunk's edge, and every pixel beyond it keeps its one.
TEST_F(FLCPlayerTest, PacketsThatOverrunThePictureOrTheirChunkStopAtTheEdge)
{
    const uint16_t w = 4, h = 2;
    const Picture ones(size_t(w) * h, 1);
    Picture shortCopy = ones;
    shortCopy[0] = 7;
    shortCopy[1] = 8;
    Picture longRun = ones;
    std::fill(longRun.begin(), longRun.begin() + 4, uint8_t(9));
    struct Case {
        const char* what;
        FlcChunk chunk;
        Picture expected;  // over a picture of ones
    };
    const std::vector<Case> cases = {
        {"copy shorter than the picture", {16, {7, 8}}, shortCopy},
        {"byte run longer than its line", {15, {1, 127, 9, 0x80}}, longRun},
        {"byte run cut short", {15, {1, 0xFE}}, ones},
        {"word delta below the last line", {7, {2, 0, 0x00, 0xC0, 1, 0, 0, 0xFF, 3, 3}}, ones},
        {"word delta past the line's end", {7, {1, 0, 1, 0, 3, 0x81, 9, 9}}, [&] { Picture p = ones; p[3] = 9; return p; }()},
        {"byte delta below the picture", {12, {0xE8, 3, 1, 0, 1, 0, 2, 5, 5}}, ones},
        {"colour packets past the chunk", {4, {9, 0, 0, 3, 1, 2}}, ones},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes file = rawAnimation(w, h, {{{16, ones}}, {c.chunk}});
        FLCPlayer player(0, nullptr);
        ASSERT_TRUE(player.openFLC(file.data(), unsigned(file.size()), FLCPlayer::kNoLoop));
        player.update();
        player.update();
        EXPECT_EQ(picture(player), c.expected);
    }
}

// The bottom-screen layer for an animation is a 256 by 192 bitmap, not tiled, at 16 bits a pixel.
TEST_F(FLCPlayerTest, AnimationLayerSpec)
{
    const dslib::BGSpec spec = FLCPlayer::getFLCSpec(dslib::SCREEN_BOTTOM);
    EXPECT_EQ(spec.m_tiled, 0);
    EXPECT_EQ(spec.m_topScreen, 0);
    EXPECT_EQ(spec.m_width, 256);
    EXPECT_EQ(spec.m_height, 192);
    EXPECT_EQ(spec.m_bpp, 16);
}

}  // namespace
