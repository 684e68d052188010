// The background manager without GL: mode choice and slot claiming per screen layout, the emulated
// control word, positions, and loading named background files (damaged ones treated as missing).
#include "BackgroundTestSupport.h"

#include "dslib/gfx/BGSpec.h"
#include "dslib/gfx/Screens.h"
#include "dslib/resource/Localization.h"
#include "dslib/resource/Strings.h"
#include "support/MissingReports.h"
#include "titlekit/tiledbg.h"

#include <cstring>

namespace {

using dslib::BGLayer;
using dslib::BGManager;
using dslib::BGSpec;
using dslib::Screens;
using bg_test::Bytes;

// Builds a tiled-preset spec for the top screen when top is true, otherwise the bottom screen.
// screenSize returns the spec, so the size is applied to the returned copy. When no size is given
// it is 256 by 256.
BGSpec tiled(bool top, uint16_t w = 256, uint16_t h = 256)
{
    BGSpec spec(top ? dslib::SCREEN_TOP : dslib::SCREEN_BOTTOM, BGSpec::PRESET_TILED);
    return spec.screenSize(w, h);
}

// Bitmap-preset spec with the preset's own size, on the top screen unless false is passed.
BGSpec bitmap(bool top = true) { return BGSpec(top ? dslib::SCREEN_TOP : dslib::SCREEN_BOTTOM, BGSpec::PRESET_BITMAP); }

// Fixture whose own Screens object stands in for the library's, so each case can pick the screen
// layout the manager configures against.
class BGManagerTest : public bg_test::BackgroundFixture {
protected:
    // The manager reads the screen layout from the screens manager.
    void useLayout(Screens::ScreensConfig layout) { m_screens.m_config = layout; }

    // Configures the specs; the (mode, slot) of each entry, or empty when configuring failed.
    std::vector<std::pair<uint32_t, uint32_t>> claim(const std::vector<BGSpec>& specs)
    {
        // Clearing first means each call claims slots from an empty manager, and cases in one test
        // cannot see each other's entries.
        m_manager.clear();
        for (const BGSpec& spec : specs) EXPECT_GE(m_manager.addSpec(spec), 0);
        std::vector<std::pair<uint32_t, uint32_t>> out;
        // A failed configure gives an empty vector, which is how the case table spells "fails".
        if (!m_manager.configure()) return out;
        for (unsigned i = 0; i < m_manager.getEntryCount(); ++i) {
            const BGLayer& layer = m_manager.getEntry(i)->layer;
            // Each pair is the numeric mode the layer was given and the slot it claimed, in the
            // order the specs were added.
            out.emplace_back(layer.m_mode, layer.m_layerIndex);
        }
        return out;
    }

    // Declared before the slot below so it is built first and destroyed last, outliving the
    // pointer installed into theDSLib.
    Screens m_screens;
    // Points theDSLib's screens pointer at m_screens for the fixture's lifetime, so useLayout
    // changes what the manager reads.
    gfx_test::ScopedSlot<Screens> m_screensSlot{theDSLib.m_pScreens, &m_screens};
};

using Claims = std::vector<std::pair<uint32_t, uint32_t>>;

TEST_F(BGManagerTest, ModesAndSlotsPerLayout)
{
    // One configuration attempt: the layout, the specs in adding order, and the expected (mode,
    // slot) pairs, empty when configure must fail.
    struct Case {
        const char* what;
        Screens::ScreensConfig layout;
        std::vector<BGSpec> specs;
        Claims expected;
    };
    // screenSize raises the width 600 to the next power of two, 1024, and keeps the height 300.
    // The BGSpec tests show the same rule with 300 becoming 512. These specs count as large here.
    const BGSpec wide = tiled(true, 600, 300);
    // Forcing slot 2 lets the next unforced spec on the same screen still take slot 0, as the
    // "forced slot" case expects.
    const BGSpec forced = tiled(true).forceLayerIndex(2);
    const Case cases[] = {
        {"bitmaps take slots 0 to 3 in order", Screens::CONFIG_SINGLE, {bitmap(), bitmap(), bitmap(), bitmap()},
         {{6, 0}, {6, 1}, {6, 2}, {6, 3}}},
        {"a fifth bitmap finds no slot", Screens::CONFIG_SINGLE, {bitmap(), bitmap(), bitmap(), bitmap(), bitmap()},
         {}},
        {"large tiled specs take slot 3, then 2", Screens::CONFIG_SINGLE, {wide, wide}, {{3, 3}, {3, 2}}},
        {"a third large tiled spec fails", Screens::CONFIG_SINGLE, {wide, wide, wide}, {}},
        {"an affine spec takes the extended mode", Screens::CONFIG_SINGLE, {tiled(true).affine(true)}, {{3, 3}}},
        {"each screen has its own slots", Screens::CONFIG_SINGLE, {tiled(true), tiled(false)}, {{1, 0}, {1, 0}}},
        {"layout 2 blocks slot 0 of both screens", Screens::CONFIG_2, {tiled(true), tiled(false)}, {{1, 1}, {1, 1}}},
        {"layout 1 blocks the top screen's slot 0", Screens::CONFIG_1, {tiled(true), tiled(false)}, {{1, 1}, {1, 0}}},
        {"layout 0 blocks the bottom screen's slot 0", Screens::CONFIG_0, {tiled(true), tiled(false)},
         {{1, 0}, {1, 1}}},
        {"a forced slot is taken as it is", Screens::CONFIG_SINGLE, {forced, tiled(true)}, {{1, 2}, {1, 0}}},
        {"a forced slot already taken fails", Screens::CONFIG_SINGLE,
         {tiled(true).forceLayerIndex(0), tiled(true).forceLayerIndex(0)}, {}},
    };
    // The layout is set before claim because configure reads it from the screens object at that
    // point.
    for (const Case& c : cases) {
        useLayout(c.layout);
        EXPECT_EQ(claim(c.specs), c.expected) << c.what;
        // A failure clears everything back to unconfigured.
        EXPECT_EQ(m_manager.isConfigured(), !c.expected.empty()) << c.what;
        // A zero entry count after a failure shows the added specs were dropped, not only the
        // slots.
        if (c.expected.empty()) {
            EXPECT_EQ(m_manager.getEntryCount(), 0u) << c.what;
        }
    }

    // The engines follow the layout: in layout 0 the bottom screen is on the main engine.
    useLayout(Screens::CONFIG_0);
    // In layout 0 the top spec gets slot 0 and the bottom spec slot 1, matching the table case
    // above.
    claim({tiled(true), tiled(false)});
    // Entry 0 is on the top screen and entry 1 on the bottom, so main-engine 1 on the bottom entry
    // shows the swap.
    EXPECT_EQ(m_manager.getEntry(0)->layer.m_mainEngine, 0);
    EXPECT_EQ(m_manager.getEntry(1)->layer.m_mainEngine, 1);
    // Bottom slot 0 is held by the layout itself and reports kBlocked. Slot 1 reports the text
    // mode of the layer that took it.
    EXPECT_EQ(m_manager.getLayerUse(false, 0), BGManager::kBlocked);
    EXPECT_EQ(m_manager.getLayerUse(false, 1), uint32_t(dslib::BG_MODE_TEXT));
    // clear also releases the layout's block, so slot 0 reads kFree until the next configure.
    m_manager.clear();
    EXPECT_EQ(m_manager.getLayerUse(false, 0), BGManager::kFree);
    // The engine pair still follows the layout after clear: top on engine 1, bottom on engine 0.
    EXPECT_EQ(m_manager.getTopEngine(), 1);
    EXPECT_EQ(m_manager.getBottomEngine(), 0);
}

// addSpec returns the new entry's index or -1. Sharing a tileset needs an index below the new one,
// and adding stops once configured.
TEST_F(BGManagerTest, AddSpecRefusals)
{
    // With no entries, index 0 does not yet exist, so sharing it is refused.
    EXPECT_EQ(m_manager.addSpec(tiled(true).shareTileset(0)), -1) << "no spec 0 yet";
    EXPECT_EQ(m_manager.addSpec(tiled(true)), 0);
    EXPECT_EQ(m_manager.addSpec(tiled(true).shareTileset(0)), 1);
    // The third spec would itself get index 2, so sharing 2 points at no earlier entry.
    EXPECT_EQ(m_manager.addSpec(tiled(true).shareTileset(2)), -1) << "not an earlier spec";
    // Indices 2 to 8 make nine entries, one more than the eight hardware slots, and all are
    // accepted before configuring.
    for (int i = 2; i < 9; ++i) EXPECT_EQ(m_manager.addSpec(bitmap(false)), i) << "the entries grow past 8";
    m_manager.clear();
    EXPECT_EQ(m_manager.addSpec(tiled(true)), 0);
    ASSERT_TRUE(m_manager.configure());
    // A second configure on a configured manager reports success rather than reclaiming slots.
    EXPECT_TRUE(m_manager.configure()) << "configured stays configured";
    EXPECT_EQ(m_manager.addSpec(tiled(true)), -1) << "refused once configured";
}

TEST_F(BGManagerTest, ControlWordAfterConfiguring)
{
    struct Case {
        BGSpec spec;
        unsigned sizeClass;
        uint32_t characterBytes;
        unsigned bpp;
    };
    // Byte counts are tile limit times bytes per tile: 100 tiles at the default 8 bits is 100 x
    // 64, and 10 tiles at 4 bits is 10 x 32. Size classes here: 256 square is 0, 512 wide is 1 (a
    // height of 200 still counts as 256), 512 high is 2, and both 512 is 3.
    const Case cases[] = {
        {tiled(true, 256, 256).priority(2).screenTileLimit(100), 0, 100 * 64, 4},
        {tiled(true, 512, 200).bpp(4).screenTileLimit(10), 1, 10 * 32, 4},
        {tiled(true, 256, 512), 2, 0, 4},  // the default limit is set below
        {tiled(true, 512, 512), 3, 0, 4},
        {tiled(true, 600, 300).bpp(16), 3, 0, 8},  // extended mode: 1024 x 1024 class; 8 bits per pixel there
        {bitmap().screenSize(256, 192), 0, 0, 16},
    };
    for (const Case& c : cases) {
        BGSpec spec = c.spec;
        // A characterBytes of 0 marks the cases whose character size is not checked; they get a
        // tile limit of 1 before being added.
        if (c.characterBytes == 0) spec.screenTileLimit(1);
        m_manager.clear();
        m_manager.addSpec(tiled(true).forceLayerIndex(0));  // keeps slots 0 and 1 apart from the layer tested
        m_manager.addSpec(tiled(true).forceLayerIndex(1));
        m_manager.addSpec(spec);
        ASSERT_TRUE(m_manager.configure());
        // The spec under test was added third, so it is entry 2.
        const BGLayer& layer = m_manager.getEntry(2)->layer;
        EXPECT_EQ(layer.getScreenSize(), c.sizeClass) << spec.m_width << "x" << spec.m_height;
        // Priority is compared with the spec's own value, so cases that never set one check the
        // default passes through.
        EXPECT_EQ(layer.getPriority(), spec.m_priority);
        EXPECT_EQ(layer.getCharacterBase(), 0u) << "no video memory is laid out";
        EXPECT_EQ(layer.getScreenBase(), 0u);
        EXPECT_EQ(layer.getBPP(), c.bpp);
        // Only the cases with an explicit limit check the character size; the others had their
        // limit replaced above.
        if (c.characterBytes != 0) {
            EXPECT_EQ(layer.m_characterDataSize, c.characterBytes);
        }
    }

    // Repeat: ignored in slots 0 and 1 (always on there), a control bit elsewhere.
    m_manager.clear();
    // Both specs ask for no repeat. The first lands in slot 0 because it is free, and the second
    // is forced into slot 3.
    m_manager.addSpec(tiled(true).repeat(false));
    m_manager.addSpec(tiled(true).repeat(false).forceLayerIndex(3));
    ASSERT_TRUE(m_manager.configure());
    // The slot-0 layer reports repeat on despite repeat(false), while the slot-3 layer keeps it
    // off.
    EXPECT_TRUE(m_manager.getEntry(0)->layer.getRepeat());
    EXPECT_FALSE(m_manager.getEntry(1)->layer.getRepeat());
}

// Checks which mode and extended-mode pairs count as text, affine or bitmap. A 16-bit affine
// extended layer counts as text and affine, extended bitmaps as affine and bitmap, the picture
// mode as text only, and an unset mode as none.
TEST(BGLayerTest, ClassesAndBitsOfTheControlWord)
{
    struct Case {
        dslib::BGMode mode;
        dslib::BGAffineExtendedMode extended;
        bool text, affine, bmp;
    };
    const Case cases[] = {
        {dslib::BG_MODE_TEXT, dslib::BG_EXT_UNSET, true, false, false},
        {dslib::BG_MODE_AFFINE, dslib::BG_EXT_UNSET, true, true, false},
        {dslib::BG_MODE_AFFINE_EXTENDED, dslib::BG_EXT_AFFINE_16, true, true, false},
        {dslib::BG_MODE_AFFINE_EXTENDED, dslib::BG_EXT_BMP_8, false, true, true},
        {dslib::BG_MODE_AFFINE_EXTENDED, dslib::BG_EXT_BMP_16, false, true, true},
        {dslib::BG_MODE_LARGE_BMP, dslib::BG_EXT_UNSET, false, true, true},
        {dslib::BG_MODE_GL_PICTURE, dslib::BG_EXT_UNSET, true, false, false},
        {dslib::BG_MODE_GL_BMP, dslib::BG_EXT_UNSET, false, false, true},
        {dslib::BG_MODE_UNSET, dslib::BG_EXT_UNSET, false, false, false},
    };
    for (const Case& c : cases) {
        // A fresh layer each time, so only the two mode fields differ between cases.
        BGLayer layer(0);
        layer.m_mode = c.mode;
        layer.m_extendedMode = c.extended;
        EXPECT_EQ(layer.isText(), c.text) << c.mode << "/" << c.extended;
        EXPECT_EQ(layer.isAffine(), c.affine) << c.mode << "/" << c.extended;
        EXPECT_EQ(layer.isBmp(), c.bmp) << c.mode << "/" << c.extended;
    }

    // The checks below build on each other in order, starting from a fresh layer in slot 3.
    BGLayer layer(3);
    EXPECT_EQ(layer.getTextureKey(), 0x44455503u);
    EXPECT_EQ(layer.m_changedBits, 0xFFBF);
    // Cleared so the next call's marks can be read on their own.
    layer.m_changedBits = 0;
    layer.setBitsShifted(0x1F00u, 0x3F);  // shifted up to bit 8 and cut to the mask
    // 0x3F shifted up 8 is 0x3F00, and masked with 0x1F00 it leaves 0x1F00. The changed bits equal
    // exactly the bits that flipped from 0.
    EXPECT_EQ(layer.m_control, 0x1F00);
    EXPECT_EQ(layer.m_changedBits, 0x1F00);
    layer.m_changedBits = 0;
    // 0x1F shifted up 8 is 0x1F00, the word already held, so nothing is marked changed.
    layer.setBitsShifted(0x1F00u, 0x1F);
    EXPECT_EQ(layer.m_changedBits, 0) << "an unchanged word marks nothing";
    layer.priority(4);
    // The stored priority stays at its earlier 0 rather than being cut to two bits.
    EXPECT_EQ(layer.getPriority(), 0u) << "priorities above 3 are ignored";
    // A zero width has no size class, so the call reports failure.
    EXPECT_FALSE(layer.calcScreenSize(0, 8));
    // In the large bitmap mode a 1024 by 512 layer is class 1, and 1024 by 1024 is refused.
    layer.m_mode = dslib::BG_MODE_LARGE_BMP;
    EXPECT_TRUE(layer.calcScreenSize(1024, 512));
    EXPECT_EQ(layer.getScreenSize(), 1u);
    EXPECT_FALSE(layer.calcScreenSize(1024, 1024));
    // All three texture sizes passed as zero; the texture coordinate limit stays 0 instead of
    // dividing by zero.
    layer.switchToiPhoneBGMode(0, 0, 0, 10, 10);
    EXPECT_EQ(layer.m_uMax, 0.0f) << "a texture of no size divides nothing";
}

// Positions are fixed point with 12 fraction bits, hence the shifts by 12 and factors of 4096.
TEST_F(BGManagerTest, PositionsOfNamedBackgroundLayers)
{
    initManager(tiled(true), tiled(false));
    // Writes to entry 0, the top-screen tiled layer.
    m_manager.setPosition(0, dslib::basic_sVector<int>(-8 * 4096, 20 * 4096, 0));
    // -8 kept in 16 bits reads back as 65536 - 8 = 65528 and is shifted up again.
    EXPECT_EQ(m_manager.getPosition(0).x, 65528 << 12) << "16-bit positions read back unsigned";
    EXPECT_EQ(m_manager.getPosition(0).y, 20 << 12);
    // Scrolling to a position reads back the same as setting it.
    m_manager.scrollToPosition(1, dslib::basic_sVector<int>(3 << 12, 4 << 12, 0));
    EXPECT_EQ(m_manager.getPosition(1).x, 3 << 12);
    // Only entries 0 and 1 exist, so index 2 is ignored and reads back as zero.
    m_manager.setPosition(2, dslib::basic_sVector<int>(1 << 12, 1 << 12, 0));
    EXPECT_EQ(m_manager.getPosition(2).x, 0) << "out of range";
    // Specs made without level data carry no layer record, and an index past the entries also
    // gives null.
    EXPECT_EQ(m_manager.getBGLayerData(0), nullptr);
    EXPECT_EQ(m_manager.getBGLayerData(5), nullptr);
}

class BGManagerFilesTest : public BGManagerTest {
protected:
    // Writes a 16 by 16 solid image as a tiled screen, character and palette trio, then adds only
    // the parts asked for under base plus the .nbfs, .nbfc and .nbfp extensions.
    void addTrio(const std::string& base, bool screen, bool character, bool palette)
    {
        titlekit::TiledBackground trio;
        ASSERT_TRUE(titlekit::writeTiledBackground(bg_test::solid(16, 16, 200, 100, 50), trio));
        if (screen) addFile(base + ".nbfs", trio.screen);
        if (character) addFile(base + ".nbfc", trio.character);
        if (palette) addFile(base + ".nbfp", trio.palette);
    }
    // Shortcut to an entry's layer for the assertions below.
    const BGLayer& layer(unsigned index) { return m_manager.getEntry(index)->layer; }
};

TEST_F(BGManagerFilesTest, BitmapFileTurnsATiledLayerIntoAPicture)
{
    // A 48 by 20 image, so width and height both need rounding up to a power of two.
    addFile("/bg/sky.ibit", bg_test::ibitOf(bg_test::solid(48, 20, 0, 0, 255)));
    BGSpec named = tiled(true);
    // The loader is named without the leading slash or extension used for the file itself.
    named.m_loader = dslib::BGLoader::create(std::string("bg/sky"));
    ::testing::internal::CaptureStdout();
    // Stdout is captured across init because the bitmap load happens while the manager is set up.
    initManager(named, bitmap(false));
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("BGManager::loadBitmapData .. SUCCESS!\n"), std::string::npos) << printed;

    // The tiled layer is switched to the picture mode by the bitmap file.
    EXPECT_EQ(layer(0).m_mode, dslib::BG_MODE_GL_PICTURE);
    // Texture size is the image rounded up to powers of two: 48 to 64 and 20 to 32.
    EXPECT_EQ(layer(0).m_textureWidth, 64u);
    EXPECT_EQ(layer(0).m_textureHeight, 32u);
    EXPECT_EQ(layer(0).m_imageWidth, 48u);
    EXPECT_EQ(layer(0).m_imageHeight, 20u);
    // uMax is 48/64 = 0.75 and vMax is 20/32 = 0.625, the share of the texture the image covers.
    EXPECT_FLOAT_EQ(layer(0).m_uMax, 0.75f);
    EXPECT_FLOAT_EQ(layer(0).m_vMax, 0.625f);
    EXPECT_EQ(m_manager.getReleaseCount(), 1u) << "the file's buffer lives until the next pre-frame step";
    // preFrame frees the held buffer, taking the count back to 0.
    m_manager.preFrame();
    EXPECT_EQ(m_manager.getReleaseCount(), 0u);

    // A bitmap layer takes nothing from setBg.
    m_manager.setBg(1, "bg/sky", false);
    // Entry 1 keeps the bitmap mode with no image size, and no buffer is held.
    EXPECT_EQ(layer(1).m_mode, dslib::BG_MODE_GL_BMP);
    EXPECT_EQ(layer(1).m_imageWidth, 0u);
    EXPECT_EQ(m_manager.getReleaseCount(), 0u);

    // An index at the end of the entries is refused with the manager's line.
    ::testing::internal::CaptureStdout();
    // With two entries, index 2 is one past the end; the printed line gives both the index and the
    // entry count.
    m_manager.loadBitmapData(2, nullptr, 0, 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "BGManager::loadBitmapData .. FAILED! h = 2, layersize = 2\n");
}

TEST_F(BGManagerFilesTest, TiledFilesNeedAllThree)
{
    // half lacks its palette and whole has all three parts, so the two calls below take different
    // paths.
    addTrio("/bg/half", true, true, false);
    addTrio("/bg/whole", true, true, true);
    initManager(tiled(true));
    // Created here so only the reports raised by the setBg calls below are collected.
    test_support::MissingReports reports;
    m_manager.setBg(0, "bg/half", false);
    // An incomplete trio keeps nothing: the two parts that were read are released straight away.
    EXPECT_EQ(m_manager.getReleaseCount(), 0u) << "the two that were read are freed at once";
    m_manager.setBg(0, "bg/whole", false);
    // A complete trio holds its three buffers until the next preFrame.
    EXPECT_EQ(m_manager.getReleaseCount(), 3u);
    EXPECT_EQ(layer(0).m_mode, dslib::BG_MODE_TEXT) << "nothing of a tiled trio is drawn here";
    // Nothing named bg/none exists in either form; no buffer is held, so the count stays at 3.
    m_manager.setBg(0, "bg/none", false);
    EXPECT_EQ(m_manager.getReleaseCount(), 3u);
    // Releases the three held buffers. The loadScreenData below therefore leaves a count of
    // exactly 1.
    m_manager.preFrame();
    // What was not had goes to the missing-data report: the part of a tiled set that is missing, or
    // the bitmap when nothing of the background is there.
    EXPECT_EQ(reports.summary(), (std::vector<std::string>{
                                     "file bg/half.nbfp: not found",
                                     "file bg/none.ibit: not found (nor a tiled .nbfs/.nbfc/.nbfp set)",
                                 }));

    // Screen data takes the layer's palette number into a copy of its own; an odd size is left alone.
    const Bytes entries = {0x01, 0x70, 0x02, 0xF0};
    // Set directly on the layer so the screen data below has a palette number to take.
    m_manager.getEntry(0)->layer.m_paletteNumber = 5;
    // Four bytes are two 16-bit screen entries. The modified copy is held for release, giving a
    // count of 1.
    m_manager.loadScreenData(0, entries.data(), 4, 0);
    EXPECT_EQ(m_manager.getReleaseCount(), 1u);
    // Three bytes is not a whole number of entries, so no copy is made and the count stays at 1.
    m_manager.loadScreenData(0, entries.data(), 3, 0);
    EXPECT_EQ(m_manager.getReleaseCount(), 1u);
}

TEST_F(BGManagerFilesTest, LocalisedFileComesFirst)
{
    // Both objects are installed into theDSLib so the manager's file lookup can reach the language
    // suffix.
    dslib::Strings strings(1);
    dslib::Localization localization;
    gfx_test::ScopedSlot<dslib::Strings> stringsSlot{theDSLib.m_pStrings, &strings};
    gfx_test::ScopedSlot<dslib::Localization> localizationSlot{theDSLib.m_pLocalization, &localization};
    ASSERT_TRUE(localization.setLanguage(dslib::LANGUAGE_ENGLISH));
    localization.cacheStrings();
    // The "_en" suffix is what the manager tries in front of the extension before the plain name.
    ASSERT_STREQ(localization.getFileSuffix(), "_en");

    // The three widths differ so the image width shows which file was read.
    addFile("/bg/title.ibit", bg_test::ibitOf(bg_test::solid(8, 8, 1, 1, 1)));
    addFile("/bg/title_en.ibit", bg_test::ibitOf(bg_test::solid(16, 8, 1, 1, 1)));
    addFile("/bg/plain.ibit", bg_test::ibitOf(bg_test::solid(32, 8, 1, 1, 1)));
    initManager(tiled(true));
    m_manager.setBg(0, "bg/title", false);
    // Width 16 means title_en.ibit was read ahead of title.ibit.
    EXPECT_EQ(layer(0).m_imageWidth, 16u);
    m_manager.setBg(0, "bg/plain", false);
    // No plain_en.ibit exists, so the plain file's 32-wide image is used.
    EXPECT_EQ(layer(0).m_imageWidth, 32u) << "without a localised file the plain one";
}

TEST_F(BGManagerFilesTest, DamagedBitmapIsTreatedAsMissing)
{
    const Bytes good = bg_test::ibitOf(bg_test::solid(16, 16, 9, 9, 9));
    // Copies the valid file and overwrites one 32-bit word at the given byte offset, so each case
    // differs from a good file in one place.
    auto withWord = [&](size_t at, uint32_t value) {
        Bytes bytes = good;
        std::memcpy(&bytes[at], &value, 4);
        return bytes;
    };
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Each case is a valid 16 by 16 file either cut short or with one word overwritten. Its what
    // string is also the text expected in the printed output.
    const Case cases[] = {
        {"shorter than its header", Bytes(good.begin(), good.begin() + 40)},
        {"a texture of no size", withWord(8, 0)},
        {"an image larger than its texture", withWord(20, 17)},
        {"pixels past the end of the file", Bytes(good.begin(), good.end() - 1)},
        {"pixels past the end of the file", withWord(12, 0x10000)},
        {"pixels past the end of the file", withWord(8, 0x80000000u)},
    };
    // A complete tiled set under another name, used only at the end.
    addTrio("/bg/fallback", true, true, true);
    // Two tiled entries: entry 0 takes the named files and entry 1 the bytes handed in directly.
    initManager(tiled(true), tiled(true));
    test_support::MissingReports reports;
    std::vector<std::string> reported;
    int n = 0;
    for (const Case& c : cases) {
        // A fresh name per case, so each setBg reads a new file and adds one report line.
        const std::string name = "bg/broken" + std::to_string(n++);
        // The report expected for this file, collected for the single comparison at the end.
        reported.push_back("file " + name + ".ibit: damaged: not a readable bitmap background");
        addFile("/" + name + ".ibit", c.bytes);
        ::testing::internal::CaptureStdout();
        m_manager.setBg(0, name, false);
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find(c.what), std::string::npos) << printed;
        EXPECT_EQ(layer(0).m_mode, dslib::BG_MODE_TEXT) << c.what;
        // A damaged file holds no buffer, and the layer keeps the text mode.
        EXPECT_EQ(m_manager.getReleaseCount(), 0u) << c.what;

        // The same damage handed in directly changes nothing either.
        ::testing::internal::CaptureStdout();
        // Passes the same damaged bytes directly, bypassing the file lookup.
        m_manager.loadBitmapData(1, c.bytes.data(), unsigned(c.bytes.size()), 0);
        EXPECT_EQ(::testing::internal::GetCapturedStdout().find("SUCCESS"), std::string::npos) << c.what;
        EXPECT_EQ(layer(1).m_mode, dslib::BG_MODE_TEXT) << c.what;
    }

    // A damaged bitmap beside a complete tiled set: the tiled set is taken.
    addFile("/bg/fallback.ibit", cases[1].bytes);
    // The tiled trio is taken instead, holding its three buffers.
    m_manager.setBg(0, "bg/fallback", false);
    EXPECT_EQ(m_manager.getReleaseCount(), 3u);
    // No line is added for fallback, so the summary holds only the broken files.
    EXPECT_EQ(reports.summary(), reported) << "a background had in its other form is not missing";
}

}  // namespace
