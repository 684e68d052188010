// titlekit's skeletal animation writer against its own reader and its plain source.
#include <gtest/gtest.h>

#include "titlekit/skelanim.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Two joints over three frames give six poses of nine values. Pose 1 mixes fractions, negatives
// and large angles, and the last value of the last pose needs more than 16 bits.
titlekit::SkeletalAnimation sample() {
    titlekit::SkeletalAnimation animation = titlekit::restingAnimation(2, 3);
    animation.poses[1] = {4096, -6144, 1, 90 * 4096, -45 * 4096, 0, 2048, 4096, -4096};
    animation.poses[5][8] = 123456789;
    return animation;
}

TEST(TitlekitSkelAnimTest, FileRoundTripsAndIsLaidOutAsDocumented) {
    const titlekit::SkeletalAnimation animation = sample();
    Bytes file;
    std::string error;
    ASSERT_TRUE(titlekit::writeSkeletalAnimation(animation, file, &error)) << error;
    // A 12-byte header plus six poses of nine 4-byte values: 12 + 6 * 36 = 228 bytes.
    ASSERT_EQ(file.size(), 12u + 6 * 36);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "SKAN");
    // After the four magic bytes come the total size (4 bytes), the joint count (2 bytes) and the
    // frame count (2 bytes), all little-endian.
    EXPECT_EQ(file[4] | file[5] << 8 | file[6] << 16 | file[7] << 24, int(file.size()));
    EXPECT_EQ(file[8] | file[9] << 8, 2);
    EXPECT_EQ(file[10] | file[11] << 8, 3);
    // The second pose's y translation, -1.5, little-endian.
    EXPECT_EQ(uint32_t(file[12 + 36 + 4] | file[12 + 36 + 5] << 8 | file[12 + 36 + 6] << 16 |
                       uint32_t(file[12 + 36 + 7]) << 24),
              uint32_t(-6144));

    titlekit::SkeletalAnimation back;
    ASSERT_TRUE(titlekit::readSkeletalAnimation(file, back, &error)) << error;
    EXPECT_EQ(back.joints, 2);
    EXPECT_EQ(back.frames, 3);
    EXPECT_EQ(back.poses, animation.poses);

    // The writer refuses what the reader would.
    titlekit::SkeletalAnimation empty;
    EXPECT_FALSE(titlekit::writeSkeletalAnimation(empty, file, &error));
    titlekit::SkeletalAnimation short_ = sample();
    // Five poses where 2 * 3 are needed.
    short_.poses.pop_back();
    EXPECT_FALSE(titlekit::writeSkeletalAnimation(short_, file, &error));
}

TEST(TitlekitSkelAnimTest, ReaderChecksEverySize) {
    Bytes good;
    ASSERT_TRUE(titlekit::writeSkeletalAnimation(sample(), good));
    struct Case {
        const char* what;
        size_t at;       // byte to change, or past the end to cut the file there
        uint8_t value;
        size_t cutTo;
    };
    // Changing frames to 4 asks for eight poses where the file holds six. In the cut cases the
    // byte at 0 is set back to the 'S' it already holds, so only the cut differs from the good
    // file. The cut to 11 leaves the 12-byte header incomplete.
    for (const Case& c : {Case{"magic", 1, 'X', 0}, Case{"size field", 4, 0, 0}, Case{"no joints", 8, 0, 0},
                          Case{"no frames", 10, 0, 0}, Case{"more frames", 10, 4, 0}, Case{"cut", 0, 'S', 100},
                          Case{"header cut", 0, 'S', 11}}) {
        SCOPED_TRACE(c.what);
        Bytes bytes = good;
        bytes[c.at] = c.value;
        if (c.cutTo != 0) bytes.resize(c.cutTo);
        titlekit::SkeletalAnimation animation;
        std::string error;
        EXPECT_FALSE(titlekit::readSkeletalAnimation(bytes, animation, &error));
        // Every rejection must also say why.
        EXPECT_FALSE(error.empty());
    }
}

TEST(TitlekitSkelAnimTest, PlainSourceRoundTripsAndReportsItsLine) {
    const titlekit::SkeletalAnimation animation = sample();
    const std::string text = titlekit::formatSkeletalAnimationSource(animation);
    titlekit::SkeletalAnimation back;
    std::string error;
    ASSERT_TRUE(titlekit::parseSkeletalAnimationSource(text, back, error)) << error << "\n" << text;
    EXPECT_EQ(back.poses, animation.poses);
    // The source skips comments and blank lines and scales decimals by 4096: 0.5 gives 2048, 90
    // gives 368640 and 1 gives 4096.
    ASSERT_TRUE(titlekit::parseSkeletalAnimationSource("# a wave\njoints 1\n\nframes 1\npose 0 0.5 0 0 90 0 1 1 1\n",
                                                       back, error))
        << error;
    EXPECT_EQ(back.poses[0], (titlekit::SkeletalPose{0, 2048, 0, 0, 90 * 4096, 0, 4096, 4096, 4096}));

    struct Case {
        const char* source;
        const char* error;
    };
    // The messages are compared exactly, including the line prefix, and the pose-count and
    // no-joints errors carry none. 600000 * 4096 is 2457600000, which no signed 32-bit value
    // holds.
    for (const Case& c : {Case{"joints 1\nframes 1\npose 1 2 3\n", "line 3: a pose needs nine numbers"},
                          Case{"joints 0\n", "line 1: joints needs a count of 1 to 65535"},
                          Case{"joints 1\nframes 2\npose 0 0 0 0 0 0 1 1 1\n", "1 poses for 1 joints and 2 frames"},
                          Case{"frames 1\nbones 2\n", "line 2: unknown keyword 'bones'"},
                          Case{"joints 1 2\n", "line 1: unexpected '2'"},
                          Case{"joints 1\nframes 1\npose 0 0 0 0 0 0 1 1 600000\n", "line 3: a number out of the 20.12 range"},
                          Case{"", "the source gives no joints or no frames"}}) {
        EXPECT_FALSE(titlekit::parseSkeletalAnimationSource(c.source, back, error)) << c.source;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
