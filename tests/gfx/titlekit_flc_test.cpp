// titlekit's FLC writer against its own reader and dumper, and the pictures it refuses.
#include <gtest/gtest.h>

#include "titlekit/flc.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Red cycles through 0, 80 and 160 by pixel index while green is shade and blue 7, so each picture
// uses three colours.
titlekit::Image picture(uint32_t w, uint32_t h, uint8_t shade)
{
    titlekit::Image image;
    image.width = w;
    image.height = h;
    for (uint32_t i = 0; i < w * h; ++i) image.rgba.insert(image.rgba.end(), {uint8_t(i % 3 * 80), shade, 7, 255});
    return image;
}

TEST(TitlekitFlcTest, WritesHeaderFramesAndChunksThatReadBack)
{
    // Runs once per format; the flag chooses the magic number and the kind of delta chunk.
    for (bool fli : {false, true}) {
        SCOPED_TRACE(fli ? "FLI" : "FLC");
        titlekit::FlcAnimation animation;
        std::string error;
        ASSERT_TRUE(titlekit::flcFromImages({picture(6, 4, 10), picture(6, 4, 90)}, 40, fli, animation, &error))
            << error;
        const Bytes file = titlekit::writeFlc(animation);
        // The first four bytes hold the file's total size, lowest byte first, and the next two the
        // format's magic number.
        EXPECT_EQ(file[0] | file[1] << 8 | file[2] << 16 | file[3] << 24, int(file.size()));
        EXPECT_EQ(file[4] | file[5] << 8, fli ? 0xAF11 : 0xAF12);
        if (!fli) {
            // Only FLC records the first frame's offset in its header, here 128.
            EXPECT_EQ(file[80] | file[81] << 8, 128) << "the first frame's offset";
        }

        titlekit::FlcAnimation back;
        ASSERT_TRUE(titlekit::readFlc(file, back, &error)) << error;
        EXPECT_EQ(back.fli, fli);
        EXPECT_EQ(back.width, 6);
        EXPECT_EQ(back.height, 4);
        ASSERT_EQ(back.frames.size(), 2u);
        EXPECT_EQ(back.frames[1].delayMs, 40);
        // The first frame carries a 256-colour palette chunk and a byte-run image; the second
        // starts with a delta chunk, byte-wise for FLI and word-wise for FLC, whose payload must
        // survive the round trip.
        ASSERT_EQ(back.frames[0].chunks.size(), 2u);
        EXPECT_EQ(back.frames[0].chunks[0].type, titlekit::kFlcColour256);
        EXPECT_EQ(back.frames[0].chunks[1].type, titlekit::kFlcByteRun);
        EXPECT_EQ(back.frames[1].chunks[0].type, fli ? titlekit::kFlcByteDelta : titlekit::kFlcWordDelta);
        EXPECT_EQ(back.frames[1].chunks[0].payload, animation.frames[1].chunks[0].payload);
        const std::string text = titlekit::describeFlc(back);
        EXPECT_NE(text.find(std::string(fli ? "FLI" : "FLC") + " 6x4, 2 frames"), std::string::npos) << text;
        EXPECT_NE(text.find("frame 1: 40 ms,"), std::string::npos) << text;

        Bytes cut = file;
        cut.resize(cut.size() - 1);
        EXPECT_FALSE(titlekit::readFlc(cut, back, &error));
    }
}

TEST(TitlekitFlcTest, RefusesWhatItCannotWrite)
{
    titlekit::FlcAnimation animation;
    std::string error;
    titlekit::Image many;
    many.width = 17;
    many.height = 16;
    // 17 x 16 = 272 pixels, each a different red and green pair, exceed 256 colours.
    for (uint32_t i = 0; i < 17 * 16; ++i) many.rgba.insert(many.rgba.end(), {uint8_t(i), uint8_t(i >> 8), 0, 255});
    EXPECT_FALSE(titlekit::flcFromImages({many}, 0, false, animation, &error));
    EXPECT_EQ(error, "more than 256 colours");
    // Pictures of different sizes, and no pictures at all, must both be refused.
    EXPECT_FALSE(titlekit::flcFromImages({picture(4, 4, 0), picture(4, 5, 0)}, 0, false, animation, &error));
    EXPECT_FALSE(titlekit::flcFromImages({}, 0, false, animation, &error));
    EXPECT_FALSE(titlekit::flcFromPictures(2, 2, {}, {{0, 0, 0}}, {0}, false, animation, &error));
}

}  // namespace
