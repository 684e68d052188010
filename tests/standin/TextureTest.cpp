/*
 * Checks that CTexturePNG decodes every PNG colour type into RGB or RGBA bytes, rows top first,
 * and that any file it cannot read leaves it with null pixels. Only CBillboard, not CTexturePNG,
 * adds an entry to the missing-data report, which MissingReports collects. CDrawManager tracks
 * every live drawable until deleteAll() drops the registrations; the drawables themselves remain
 * owned by their holders. Inputs are written with libpng's simplified writer, or its low-level
 * writer for a 16-bit image.
 */
#include "Graphics2D.h"
#include "StandinTestSupport.h"
#include "support/MissingReports.h"

#include <boost/make_shared.hpp>
#include <png.h>
#include <zlib.h>

#include <cstring>

using standin_test::TempFolder;
using standin_test::writeFile;

namespace {

// Writes a PNG of the given simplified-API format from pixels (and a colour map for palettes).
void writePng(const std::string& path, png_uint_32 format, unsigned width, unsigned height,
              const std::vector<uint8_t>& pixels, const std::vector<uint8_t>& colormap = {}) {
    // The simplified API needs a zeroed png_image with its version set. A colour map is four bytes
    // per entry (RGBA), so its entry count is the byte size divided by 4.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = format;
    image.colormap_entries = static_cast<png_uint_32>(colormap.size() / 4);
    // Row stride 0 lets libpng derive the stride from width and format. The colour map is passed
    // only for palette formats.
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0,
                                        colormap.empty() ? nullptr : colormap.data()))
        << image.message;
}

}  // namespace

TEST(TexturePNG, DecodesRgbaRgbPaletteAndGrey) {
    TempFolder folder;
    struct Case {
        const char* name;
        png_uint_32 format;
        std::vector<uint8_t> pixels;  // 2 x 1 image
        std::vector<uint8_t> colormap;
        int expectedFormat;
        std::vector<uint8_t> expected;
    };
    // Grey becomes RGB by repeating the level, so {0, 255} becomes black then white. Grey with
    // alpha becomes RGBA: {255, 0} becomes white with alpha 0. The palette images hold indices {1,
    // 0}, so the first pixel takes entry 1 (40, 50, 60) and the second takes entry 0. A palette
    // entry with alpha below 255 turns the result into RGBA.
    const Case cases[] = {
        {"rgba", PNG_FORMAT_RGBA, {1, 2, 3, 4, 250, 251, 252, 253}, {}, CTexturePNG::kFormatRGBA,
         {1, 2, 3, 4, 250, 251, 252, 253}},
        {"rgb", PNG_FORMAT_RGB, {1, 2, 3, 200, 201, 202}, {}, CTexturePNG::kFormatRGB, {1, 2, 3, 200, 201, 202}},
        {"grey", PNG_FORMAT_GRAY, {0, 255}, {}, CTexturePNG::kFormatRGB, {0, 0, 0, 255, 255, 255}},
        {"grey-alpha", PNG_FORMAT_GA, {255, 0, 0, 255}, {}, CTexturePNG::kFormatRGBA, {255, 255, 255, 0, 0, 0, 0, 255}},
        {"palette", PNG_FORMAT_RGBA_COLORMAP, {1, 0}, {10, 20, 30, 255, 40, 50, 60, 255}, CTexturePNG::kFormatRGB,
         {40, 50, 60, 10, 20, 30}},
        {"palette-alpha", PNG_FORMAT_RGBA_COLORMAP, {1, 0}, {10, 20, 30, 255, 40, 50, 60, 0},
         CTexturePNG::kFormatRGBA, {0, 0, 0, 0, 10, 20, 30, 255}},
    };
    for (const Case& c : cases) {
        const std::string path = folder.path() + c.name + ".png";
        writePng(path, c.format, 2, 1, c.pixels, c.colormap);
        CTexturePNG texture(path, false, true, true);
        ASSERT_NE(texture.getPixels(), nullptr) << c.name;
        EXPECT_EQ(texture.getFormat(), c.expectedFormat) << c.name;
        EXPECT_EQ(texture.getWidth(), 2u);
        EXPECT_EQ(texture.getHeight(), 1u);
        // RGBA is 4 bytes per pixel and RGB is 3, so the 2 x 1 image holds 8 or 6 bytes.
        const size_t bytes = texture.getFormat() == CTexturePNG::kFormatRGBA ? 8 : 6;
        std::vector<uint8_t> got(texture.getPixels(), texture.getPixels() + bytes);
        // A fully transparent palette entry may come back with any colour: compare its alpha only.
        if (std::string(c.name) == "palette-alpha") {
            EXPECT_EQ(got[3], 0);
            got[0] = got[1] = got[2] = 0;
        }
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

// The image is 1 x 2: a red top row and a blue bottom row. Byte 0 is the top row's red, and byte 5
// is the second row's blue, only if rows are not flipped.
TEST(TexturePNG, RowsComeTopFirst) {
    TempFolder folder;
    const std::string path = folder.path() + "rows.png";
    writePng(path, PNG_FORMAT_RGB, 1, 2, {255, 0, 0, 0, 0, 255});
    CTexturePNG texture(path, false, true, true);
    ASSERT_NE(texture.getPixels(), nullptr);
    EXPECT_EQ(texture.getPixels()[0], 255) << "the first row of the file is the top row";
    EXPECT_EQ(texture.getPixels()[5], 255);
}

// Each of these must leave null pixels: a missing file, a folder, a text file, a truncated PNG and
// an oversized header.
TEST(TexturePNG, FailuresGiveNoPixels) {
    TempFolder folder;
    std::vector<std::string> paths = {folder.path() + "missing.png", folder.path()};
    writeFile(folder.path() + "text.png", "not a png at all");
    paths.push_back(folder.path() + "text.png");
    // A valid header whose data is cut off.
    writePng(folder.path() + "whole.png", PNG_FORMAT_RGB, 64, 64, std::vector<uint8_t>(64 * 64 * 3, 7));
    const std::string whole = standin_test::readFile(folder.path() + "whole.png");
    // The signature (8 bytes) and IHDR chunk (25 bytes) end at byte 33, so 60 bytes keep a valid
    // header but cut the data that follows.
    writeFile(folder.path() + "cut.png", whole.substr(0, 60));
    paths.push_back(folder.path() + "cut.png");
    // A header claiming a huge image.
    std::string huge = whole;
    // IHDR width is a big-endian 32-bit field at bytes 16 to 19. For the original width of 64,
    // bytes 16 and 17 are zero, so bytes 18 and 19 set the whole width.
    huge[18] = 0x23;  // a width of 9000, with the header's checksum made right again
    huge[19] = 0x28;
    // The chunk CRC covers the type and data (17 bytes from byte 12) and is stored big-endian at
    // bytes 29 to 32. Without rewriting it, the file would fail on its checksum before its size is
    // ever judged.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(huge.data() + 12), 17);
    for (int i = 0; i < 4; ++i) {
        huge[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    }
    writeFile(folder.path() + "huge.png", huge);
    paths.push_back(folder.path() + "huge.png");
    // The collector is made after the inputs are written, so only what the textures and billboards
    // report is seen.
    test_support::MissingReports reports;
    for (const std::string& path : paths) {
        CTexturePNG texture(path, false, true, true);
        EXPECT_EQ(texture.getPixels(), nullptr) << path;
    }
    // A texture may be a probe (system art is looked for before the title's files): no report. A
    // billboard is a picture the module asked to show: one that is not had is named.
    EXPECT_TRUE(reports.items().empty());
    for (const std::string& path : {paths[0], paths[1], paths[2]}) {
        CBillboard billboard(path);
    }
    // Reports come in construction order, each reason matching the way the file failed.
    EXPECT_EQ(reports.summary(), (std::vector<std::string>{"file " + paths[0] + ": not found",
                                                           "file " + paths[1] + ": damaged: a folder, not a file",
                                                           "file " + paths[2] + ": damaged: not a readable PNG image"}));
}

// deleteAll() at the start drops drawables left by earlier tests, so the counts start from zero.
// Constructing a billboard or a text registers it with the manager.
TEST(DrawManager, DeleteAllOnlyForgetsTheDrawables) {
    CDrawManager* manager = CDrawManager::Instance();
    manager->deleteAll();
    auto billboard = boost::make_shared<CBillboard>("/nonexistent/bg.png");
    auto text = boost::make_shared<CText>("Ramblet Sample Project", "/fonts/font.ttf", 12);
    EXPECT_EQ(manager->count(), 2u);
    EXPECT_FALSE(billboard->hasTexture());
    billboard->setVisible(true);
    EXPECT_TRUE(billboard->isVisible());
    manager->deleteAll();
    EXPECT_EQ(manager->count(), 0u);
    // After deleteAll() the shared pointers still own their objects, which remain usable.
    EXPECT_EQ(text->getText().raw(), "Ramblet Sample Project") << "the owner's object is alive";
    {
        CText temporary("x", "", 8);
        EXPECT_EQ(manager->count(), 1u);
    }
    EXPECT_EQ(manager->count(), 0u) << "a destroyed drawable leaves the manager";
    billboard.reset();
    text.reset();
}

// Each 16-bit sample repeats its byte (0x4040, 0x8080, 0xC0C0). Both dropping the low byte and
// dividing by 257 give 0x40, 0x80, 0xC0, so the check needs no gamma or colour conversion.
TEST(TexturePNG, SixteenBitArtIsReducedAsItStands) {
    TempFolder folder;
    const std::string path = folder.path() + "deep.png";
    // 16-bit RGB, 1 x 1, without gamma information, written by hand.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_init_io(png, file);
    // Bit depth 16 with RGB makes each pixel 6 bytes. Leaving out gAMA and sRGB chunks gives the
    // decoder no gamma to apply.
    png_set_IHDR(png, info, 1, 1, 16, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_byte row[6] = {0x40, 0x40, 0x80, 0x80, 0xC0, 0xC0};
    png_write_row(png, row);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    CTexturePNG texture(path, false, true, true);
    ASSERT_NE(texture.getPixels(), nullptr);
    EXPECT_EQ(texture.getFormat(), CTexturePNG::kFormatRGB);
    EXPECT_EQ(std::vector<uint8_t>(texture.getPixels(), texture.getPixels() + 3), (std::vector<uint8_t>{0x40, 0x80, 0xC0}));
}
