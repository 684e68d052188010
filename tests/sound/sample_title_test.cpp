// The sample title's clips: each is a playable clip of its own length, found where the audio module
// looks for the title's audio.
#include "BuildPaths.h"
#include "dslib/sound/CarvSound.h"
#include "standin/AudioPlayback.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(SampleTitleAudio, ClipsPlayForTheirLengths) {
    const std::string audio = std::string(BOWSHOP_TITLE_DIR) + "audio/";
    if (!std::filesystem::is_directory(audio)) GTEST_SKIP() << "the sample title is not built";
    const struct {
        const char* name;
        uint64_t ms;
    } clips[] = {{"Global_Mus_UI.ogg", 4000}, {"h_KROM_MenuSelectSfx_6.ogg", 150},
                 {"h_KROM_HomeSfx_6.ogg", 400}, {"h_KROM_LimitSfx_6.ogg", 250},
                 {"L_KROM_LimitSfx_6.ogg", 120}, {"QTA_QZ_0008.ogg", 1800}};
    for (const auto& c : clips) {
        standin::ClipInfo info;
        ASSERT_TRUE(standin::probeClip(audio + c.name, info)) << c.name;
        // Lengths are whole samples at 22050 Hz: within one sample of the milliseconds asked.
        EXPECT_NEAR(static_cast<double>(info.lengthNanos), c.ms * 1e6, 1e9 / 22050) << c.name;
        EXPECT_EQ(info.channels, 1) << c.name;
    }
}

// Every clip's name fits the sound channel's kept name storage, so no narration grows it.
TEST(SampleTitleAudio, ClipNamesFitTheVoiceNameStorage) {
    const std::string audio = std::string(BOWSHOP_TITLE_DIR) + "audio/";
    if (!std::filesystem::is_directory(audio)) GTEST_SKIP() << "the sample title is not built";
    size_t clips = 0;
    for (const auto& entry : std::filesystem::directory_iterator(audio)) {
        const std::string name = entry.path().filename().string();
        EXPECT_LE(name.size(), dslib::CarvSound::kVoiceNameCapacity) << name;
        ++clips;
    }
    EXPECT_GT(clips, 100u);
}

}  // namespace
