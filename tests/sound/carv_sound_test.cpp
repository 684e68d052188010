// The sound channel over the stand-in's audio module, on the virtual clock: voice-over order and
// timing, music, effects, the per-frame update, and names the engine's hash cannot tell apart.
#include "Kelm/AudioMPI.h"
#include "SoundFixture.h"
#include "support/AllocationCounter.h"
#include "support/MissingReports.h"

#include <cmath>
#include <filesystem>

namespace soundtest {
namespace {

// Frames of the 60 Hz loop until a clip of that length has ended.
int framesFor(uint32_t ms) { return static_cast<int>((ms * kMs + kFrameNanos - 1) / kFrameNanos); }

using SoundChannel = SoundFixture;

TEST_F(SoundChannel, QueuedVoiceOverPlaysInOrderEachForItsLength) {
    const struct {
        const char* key;
        uint32_t ms;
    } clips[] = {{"VO_A", 500}, {"VO_B", 300}, {"VO_C", 200}};
    for (const auto& c : clips) clip(std::string(c.key) + ".ogg", c.ms);
    for (const auto& c : clips) sound().queueVO((std::string(c.key) + ".ogg").c_str(), false);

    // Which clip the channel reports, frame by frame; never two at once.
    std::vector<std::string> speaking;
    for (int k = 0; k <= 90; ++k) {
        if (k > 0) frame();
        std::string now;
        for (const auto& c : clips) {
            if (sound().isVOPlaying(c.key)) {
                EXPECT_TRUE(now.empty()) << "two clips at frame " << k;
                now = c.key;
            }
        }
        EXPECT_EQ(sound().isVOPlaying(), !now.empty()) << k;
        speaking.push_back(now);
    }
    // Runs of the same answer: each clip for exactly its length in frames, no silent frame between.
    std::vector<std::pair<std::string, int>> runs;
    for (const std::string& s : speaking) {
        if (runs.empty() || runs.back().first != s) runs.emplace_back(s, 0);
        ++runs.back().second;
    }
    ASSERT_EQ(runs.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(runs[i].first, clips[i].key);
        EXPECT_EQ(runs[i].second, framesFor(clips[i].ms)) << clips[i].key;
    }
    EXPECT_EQ(runs[3].first, "");

    // The first clip starts at volume 100, the ones from the queue at 128; all at priority 255, once.
    const auto starts = callsOf(trace(), "StartAudio");
    ASSERT_EQ(starts.size(), 3u);
    const int64_t volumes[] = {100, 128, 128};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(starts[i].text("path"), folder() + clips[i].key + ".ogg");
        EXPECT_EQ(starts[i].number("volume"), volumes[i]);
        EXPECT_EQ(starts[i].number("priority"), 255);
        EXPECT_EQ(starts[i].text("loop"), "false");
        EXPECT_EQ(starts[i].number("flags"), 0);
    }
    EXPECT_EQ(starts[1].number("t") - starts[0].number("t"), 500);
    EXPECT_EQ(starts[2].number("t") - starts[1].number("t"), 300);
}

// A narration of clips heard before starts, queues, follows on and is interrupted without a heap
// allocation: the names keep their storage and the audio module its clips' (without a trace).
TEST_F(SoundChannel, NarrationsOfClipsHeardBeforeAllocateNothing) {
    if (!test_support::countAllocations()) GTEST_SKIP() << "no allocation counter in this build";
    // Names past what a string holds in place, as the title's are.
    const char* const names[] = {"HOME_NAR_FIRST_LINE_OF_THE_NARRATION.ogg", "HOME_NAR_SECOND_LINE_OF_IT.ogg",
                                 "HOME_NAR_THIRD_LINE.ogg"};
    for (const char* name : names) clip(name, 100);
    standin::Settings untraced = standin::Settings::current();
    untraced.tracePath.clear();
    untraced.finish();
    standin::Settings::set(untraced);
    auto narrate = [&](bool interruptHalfway) {
        for (const char* name : names) sound().queueVO(name, false);
        for (int k = 0; k < 30; ++k) {
            if (interruptHalfway && k == 3) sound().queueVO(names[2], true);
            frame();
        }
        EXPECT_FALSE(sound().isVOPlaying());
    };
    narrate(false);  // heard once: the paths are found, the clips probed
    const uint64_t before = test_support::allocationsSoFar();
    narrate(false);
    narrate(true);
    narrate(false);
    EXPECT_EQ(test_support::allocationsSoFar(), before);
}

TEST_F(SoundChannel, InterruptDropsTheQueueAndStartsAtOnce) {
    clip("VO_A.ogg", 400);
    clip("VO_B.ogg", 400);
    clip("VO_C.ogg", 400);
    clip("VO_D.ogg", 100);
    sound().queueVO("VO_A.ogg", false);
    sound().queueVO("VO_B.ogg", false);
    sound().queueVO("VO_C.ogg", false);
    frame();
    ASSERT_TRUE(sound().isVOPlaying("VO_A"));

    sound().queueVO("VO_D.ogg", true);
    EXPECT_TRUE(sound().isVOPlaying("VO_D"));
    for (int k = 0; k < framesFor(1200); ++k) frame();
    EXPECT_FALSE(sound().isVOPlaying());

    const auto lines = trace();
    const auto starts = callsOf(lines, "StartAudio");
    ASSERT_EQ(starts.size(), 2u) << "the waiting clips must not start";
    EXPECT_EQ(starts[1].text("path"), folder() + "VO_D.ogg");
    EXPECT_EQ(starts[1].number("volume"), 100);
    const auto stops = callsOf(lines, "StopAudio");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].text("id"), starts[0].text("id"));
}

TEST_F(SoundChannel, VoiceEndIsNoticedOnlyByTheUpdate) {
    clip("VO_A.ogg", 200);
    clip("VO_B.ogg", 200);
    sound().queueVO("VO_A.ogg", false);
    advance(300 * kMs);
    // Ended, but no update has run: still speaking, and a new clip goes to the queue.
    EXPECT_TRUE(sound().isVOPlaying());
    sound().queueVO("VO_B.ogg", false);
    EXPECT_TRUE(sound().isVOPlaying("VO_A"));
    EXPECT_FALSE(sound().isVOPlaying("VO_B"));

    sound().update();
    EXPECT_TRUE(sound().isVOPlaying("VO_B"));
    const auto starts = callsOf(trace(), "StartAudio");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1].number("volume"), 128);
}

TEST_F(SoundChannel, QueuedClipThatFailsToStartIsSkippedAtTheNextUpdate) {
    clip("VO_A.ogg", 100);
    clip("VO_C.ogg", 100);
    sound().queueVO("VO_A.ogg", false);
    sound().queueVO("VO_MISSING.ogg", false);
    sound().queueVO("VO_C.ogg", false);
    advance(150 * kMs);
    sound().update();  // A ended; the missing clip does not start
    EXPECT_FALSE(sound().isVOPlaying());
    EXPECT_FALSE(sound().isVOPlaying("VO_MISSING"));
    sound().update();
    EXPECT_TRUE(sound().isVOPlaying("VO_C"));
}

TEST_F(SoundChannel, FailedFirstStartLeavesTheChannelIdle) {
    clip("VO_B.ogg", 100);
    sound().queueVO("NOPE.ogg", false);
    EXPECT_FALSE(sound().isVOPlaying());
    sound().queueVO("VO_B.ogg", false);  // idle, so it starts at once
    EXPECT_TRUE(sound().isVOPlaying("VO_B"));
}

// isVOPlaying(name): ".ogg" is added unless the name is longer than 4 characters and already ends in
// ".ogg" or ".wav", compared case-sensitively; the result must equal the playing clip's name exactly.
TEST_F(SoundChannel, VoiceNameMatchingFollowsTheExtensionRule) {
    clip("VO_A.ogg", 1000);
    clip("ab.ogg", 1000);
    clip(".ogg", 1000);
    wavClip("TALK.wav", 1000);
    wavClip("SPEAK.WAV", 1000);
    const struct {
        const char* playing;
        const char* asked;
        bool expected;
    } cases[] = {
        {"VO_A.ogg", "VO_A", true},       {"VO_A.ogg", "VO_A.ogg", true},
        {"VO_A.ogg", "VO_A.OGG", false},  {"VO_A.ogg", "vo_a", false},
        {"VO_A.ogg", "VO_A.wav", false},  {"VO_A.ogg", "", false},
        {"ab.ogg", "ab", true},           {"ab.ogg", "ab.ogg", true},
        {".ogg", ".ogg", false},          {".ogg", "", true},
        {"TALK.wav", "TALK.wav", true},   {"TALK.wav", "TALK", false},
        {"SPEAK.WAV", "SPEAK.WAV", false}, {"SPEAK.WAV", "SPEAK", false},
    };
    for (const auto& c : cases) {
        sound().queueVO(c.playing, true);
        ASSERT_TRUE(sound().isVOPlaying()) << c.playing;
        EXPECT_EQ(sound().isVOPlaying(c.asked), c.expected) << c.playing << " asked as '" << c.asked << "'";
    }
    sound().stopVO();
    EXPECT_FALSE(sound().isVOPlaying("VO_A"));
}

TEST_F(SoundChannel, MusicLoopsUntilStoppedAndIsNotRestartedForTheSameName) {
    clip("MUS_LOOP.ogg", 250);
    EXPECT_EQ(sound().getMusicVolume(), 0);
    EXPECT_FALSE(sound().isMusicPlaying());

    sound().playMusic("MUS_LOOP.ogg", 51, true);
    EXPECT_TRUE(sound().isMusicPlaying());
    EXPECT_EQ(sound().getMusicVolume(), 51);
    for (int k = 0; k < framesFor(1000); ++k) frame();
    EXPECT_TRUE(sound().isMusicPlaying()) << "a looping track repeats";

    sound().setMusicVolume(30);
    sound().playMusic("MUS_LOOP.ogg", 65, true);  // same name: nothing happens
    EXPECT_EQ(sound().getMusicVolume(), 30);
    sound().playMusic(nullptr, 65, true);  // ignored: the track goes on
    EXPECT_TRUE(sound().isMusicPlaying());

    sound().stopMusic();
    EXPECT_FALSE(sound().isMusicPlaying());
    sound().getMusicVolume();  // still asks about the old track

    const auto lines = trace();
    const auto starts = callsOf(lines, "StartAudio");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].number("priority"), 224);
    EXPECT_EQ(starts[0].number("options"), 0x40000000);
    EXPECT_EQ(starts[0].number("flags"), 2);
    const auto volumeQueries = callsOf(lines, "GetAudioVolume");
    ASSERT_FALSE(volumeQueries.empty());
    EXPECT_EQ(volumeQueries.back().text("id"), starts[0].text("id"));

    sound().playMusic("MUS_LOOP.ogg", 65, true);  // forgotten by stopMusic: starts again
    EXPECT_TRUE(sound().isMusicPlaying());
    EXPECT_EQ(sound().getMusicVolume(), 65);
}

TEST_F(SoundChannel, OneShotMusicEndsAndStaysEndedForTheSameName) {
    clip("MUS_ONCE.ogg", 300);
    clip("MUS_OTHER.ogg", 300);
    sound().playMusic("MUS_ONCE.ogg", 51, false);
    EXPECT_TRUE(sound().isMusicPlaying());
    advance(299 * kMs);
    EXPECT_TRUE(sound().isMusicPlaying());
    advance(2 * kMs);
    EXPECT_FALSE(sound().isMusicPlaying());
    sound().playMusic("MUS_ONCE.ogg", 51, false);
    EXPECT_FALSE(sound().isMusicPlaying()) << "the remembered name blocks a restart";

    sound().playMusic("MUS_OTHER.ogg", 51, false);  // another name replaces it
    EXPECT_TRUE(sound().isMusicPlaying());
    sound().stopMusic();
    sound().playMusic("MUS_ONCE.ogg", 51, false);
    EXPECT_TRUE(sound().isMusicPlaying());

    const auto starts = callsOf(trace(), "StartAudio");
    ASSERT_EQ(starts.size(), 3u);
    for (const auto& s : starts) {
        EXPECT_EQ(s.number("options"), 0);
        EXPECT_EQ(s.number("flags"), 2);  // music always asks for streaming
    }
}

TEST_F(SoundChannel, MusicThatFailsIsTriedAgainAndReplacesTheOldTrack) {
    clip("MUS_A.ogg", 1000);
    sound().playMusic("MUS_A.ogg", 51, true);
    ASSERT_TRUE(sound().isMusicPlaying());
    sound().playMusic("MUS_LATE.ogg", 51, true);  // no such file yet: the old track stopped anyway
    EXPECT_FALSE(sound().isMusicPlaying());
    EXPECT_EQ(sound().getMusicVolume(), 0);

    clip("MUS_LATE.ogg", 1000);
    sound().playMusic("MUS_LATE.ogg", 51, true);  // music asks the platform on every start
    EXPECT_TRUE(sound().isMusicPlaying());
}

// The remembered track name is the channel's own copy: a caller's buffer reused for the next name
// must not make that name look like the track already playing.
TEST_F(SoundChannel, MusicNameIsCopiedNotKeptAsThePointer) {
    clip("MUS_A.ogg", 1000);
    clip("MUS_B.ogg", 1000);
    char name[16] = "MUS_A.ogg";
    sound().playMusic(name, 51, true);
    name[4] = 'B';
    sound().playMusic(name, 65, true);
    EXPECT_EQ(sound().getMusicVolume(), 65);
    const auto starts = callsOf(trace(), "StartAudio");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1].text("path"), folder() + "MUS_B.ogg");
}

TEST_F(SoundChannel, EffectHandlesAndQueries) {
    clip("SFX_SHORT.ogg", 100);
    clip("SFX_LONG.ogg", 400);
    const uint32_t a = sound().playSFX("SFX_SHORT.ogg", 80, true, false);
    const uint32_t b = sound().playSFX("SFX_LONG.ogg", 40, false, false);
    const uint32_t loop = sound().playSFX("SFX_SHORT.ogg", 65, false, true);
    for (uint32_t h : {a, b, loop}) {
        EXPECT_NE(h, kNoHandle);
        EXPECT_NE(h, 0u);
        EXPECT_TRUE(sound().isSFXPlaying(h));
    }
    EXPECT_NE(a, b);
    EXPECT_NE(a, loop);
    EXPECT_FALSE(sound().isSFXPlaying(0));
    EXPECT_FALSE(sound().isSFXPlaying(kNoHandle));
    EXPECT_EQ(sound().playSFX("SFX_NONE.ogg", 80, true, false), kNoHandle);
    EXPECT_EQ(sound().playSFX(nullptr, 80, true, false), kNoHandle);

    advance(200 * kMs);
    EXPECT_FALSE(sound().isSFXPlaying(a));
    EXPECT_TRUE(sound().isSFXPlaying(b));
    EXPECT_TRUE(sound().isSFXPlaying(loop));
    sound().stopSFX(b);
    EXPECT_FALSE(sound().isSFXPlaying(b));
    sound().stopSFX(0);
    sound().stopSFX(kNoHandle);
    advance(1000 * kMs);
    EXPECT_TRUE(sound().isSFXPlaying(loop));
    sound().stopAllSFX();
    EXPECT_FALSE(sound().isSFXPlaying(loop));

    const auto starts = callsOf(trace(), "StartAudio");
    ASSERT_EQ(starts.size(), 4u);  // the null name never reaches the module
    const struct {
        int64_t volume, priority, options, flags;
    } expected[] = {{80, 192, 0, 0}, {40, 128, 0, 0}, {65, 128, 0x40000000, 2}, {80, 192, 0, 0}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(starts[i].number("volume"), expected[i].volume) << i;
        EXPECT_EQ(starts[i].number("priority"), expected[i].priority) << i;
        EXPECT_EQ(starts[i].number("options"), expected[i].options) << i;
        EXPECT_EQ(starts[i].number("flags"), expected[i].flags) << i;
        EXPECT_EQ(starts[i].number("pan"), 0) << i;
    }
}

TEST_F(SoundChannel, EffectHandlesFromElsewhereAreAskedAndStopped) {
    clip("SFX.ogg", 500);
    // The module is one for the process: a handle started outside the channel is known to it.
    Carvossa::Kelm::CAudioMPI module;
    const auto outside = module.StartAudio(folder() + "SFX.ogg", 80, 128, 0, nullptr, 0, 0);
    ASSERT_NE(outside, Carvossa::Kelm::kNoAudioID);
    EXPECT_TRUE(sound().isSFXPlaying(static_cast<uint32_t>(outside)));
    sound().stopSFX(static_cast<uint32_t>(outside));
    EXPECT_FALSE(module.IsAudioPlaying(outside));
}

TEST_F(SoundChannel, UpdateAsksOncePerVoiceAndListedEffectAndDropsEndedOnes) {
    clip("VO_A.ogg", 1000);
    clip("SFX_SHORT.ogg", 100);
    clip("SFX_LONG.ogg", 500);
    sound().queueVO("VO_A.ogg", false);
    const uint32_t shortOne = sound().playSFX("SFX_SHORT.ogg", 80, true, false);
    sound().playSFX("SFX_LONG.ogg", 80, true, false);
    sound().playSFX("SFX_MISSING.ogg", 80, true, false);  // not listed

    auto queriesOfOneUpdate = [&] {
        const size_t before = trace().size();
        frame();
        const auto lines = trace();
        const std::vector<TraceLine> added(lines.begin() + static_cast<long>(before), lines.end());
        return callsOf(added, "IsAudioPlaying").size();
    };
    EXPECT_EQ(queriesOfOneUpdate(), 3u);  // voice, two effects
    advance(150 * kMs);
    EXPECT_EQ(queriesOfOneUpdate(), 3u);  // the short effect is found ended and dropped here
    EXPECT_EQ(queriesOfOneUpdate(), 2u);
    sound().stopSFX(shortOne);  // no longer listed: only asked, nothing to remove
    EXPECT_EQ(queriesOfOneUpdate(), 2u);
    advance(1000 * kMs);
    EXPECT_EQ(queriesOfOneUpdate(), 2u);  // voice and long effect found ended
    EXPECT_EQ(queriesOfOneUpdate(), 0u);
    EXPECT_FALSE(sound().isVOPlaying());
}

// The engine's string hash skips the first character, so these two clips of the title hash alike;
// each must still play its own file.
TEST_F(SoundChannel, NamesDifferingOnlyInTheirFirstCharacterPlayTheirOwnFiles) {
    clip("L_KROM_LimitSfx_6.ogg", 100);
    clip("h_KROM_LimitSfx_6.ogg", 700);
    for (bool hFirst : {false, true}) {
        const char* first = hFirst ? "h_KROM_LimitSfx_6.ogg" : "L_KROM_LimitSfx_6.ogg";
        const char* second = hFirst ? "L_KROM_LimitSfx_6.ogg" : "h_KROM_LimitSfx_6.ogg";
        const uint32_t a = sound().playSFX(first, 80, true, false);
        const uint32_t b = sound().playSFX(second, 80, true, false);
        advance(300 * kMs);
        EXPECT_EQ(sound().isSFXPlaying(a), hFirst);
        EXPECT_EQ(sound().isSFXPlaying(b), !hFirst);
        sound().stopAllSFX();

        sound().queueVO(second, true);
        sound().queueVO(first, false);
        EXPECT_TRUE(sound().isVOPlaying(second));
        advance(300 * kMs);
        sound().update();
        EXPECT_EQ(sound().isVOPlaying(second), !hFirst) << "voice-over shares the same cache";
        sound().stopVO();
        destroySound();  // the next round starts with an empty cache
    }
    std::vector<std::string> paths;
    for (const auto& s : callsOf(trace(), "StartAudio")) paths.push_back(s.text("path"));
    const std::string l = folder() + "L_KROM_LimitSfx_6.ogg";
    const std::string h = folder() + "h_KROM_LimitSfx_6.ogg";
    // First round: two effects and one voice-over (still playing at the update); second round: two
    // effects, the voice-over, and the queued one that follows it.
    EXPECT_EQ(paths, (std::vector<std::string>{l, h, h, h, l, l, h}));
}

TEST_F(SoundChannel, NullVoiceNameIsIgnoredButTheInterruptStillStops) {
    clip("VO_A.ogg", 500);
    clip("VO_B.ogg", 500);
    sound().queueVO(nullptr, false);
    EXPECT_FALSE(sound().isVOPlaying());
    sound().queueVO("VO_A.ogg", false);
    sound().queueVO("VO_B.ogg", false);
    sound().queueVO(nullptr, false);
    sound().queueVO(nullptr, true);
    EXPECT_FALSE(sound().isVOPlaying());
    for (int k = 0; k < framesFor(1200); ++k) frame();
    EXPECT_EQ(callsOf(trace(), "StartAudio").size(), 1u);
}

TEST_F(SoundChannel, StopAllStopsEverythingAndTheModule) {
    clip("MUS.ogg", 1000);
    clip("SFX.ogg", 1000);
    clip("VO_A.ogg", 1000);
    clip("VO_B.ogg", 1000);
    sound().playMusic("MUS.ogg", 51, true);
    const uint32_t sfx = sound().playSFX("SFX.ogg", 80, false, true);
    sound().queueVO("VO_A.ogg", false);
    sound().queueVO("VO_B.ogg", false);
    Carvossa::Kelm::CAudioMPI module;
    const auto outside = module.StartAudio(folder() + "SFX.ogg", 80, 128, 0, nullptr, 0, 0);

    sound().stopAll();
    EXPECT_FALSE(sound().isMusicPlaying());
    EXPECT_FALSE(sound().isSFXPlaying(sfx));
    EXPECT_FALSE(sound().isVOPlaying());
    EXPECT_FALSE(module.IsAudioPlaying(outside));
    frame();
    EXPECT_FALSE(sound().isVOPlaying()) << "the queue was emptied";
    // The music is forgotten, so the same track starts again.
    sound().playMusic("MUS.ogg", 51, true);
    EXPECT_TRUE(sound().isMusicPlaying());
}

TEST_F(SoundChannel, DestructionStopsWhatTheChannelStarted) {
    clip("MUS.ogg", 1000);
    clip("SFX.ogg", 1000);
    clip("VO_A.ogg", 1000);
    sound().playMusic("MUS.ogg", 51, true);
    const uint32_t sfx = sound().playSFX("SFX.ogg", 80, false, true);
    sound().queueVO("VO_A.ogg", false);
    destroySound();
    Carvossa::Kelm::CAudioMPI module;
    for (const auto& s : callsOf(trace(), "StartAudio")) {
        EXPECT_FALSE(module.IsAudioPlaying(static_cast<Carvossa::Kelm::tAudioID>(s.number("id"))))
            << s.text("path");
    }
    EXPECT_NE(sfx, kNoHandle);
}

// Every clip the channel could not start is named once in the missing-data report: missing, or there
// but not playable (empty, or cut short, which once played as silence or as a looping clip of 0 ms).
TEST_F(SoundChannel, ClipsThatDoNotStartAreReportedOnce) {
    clip("WHOLE.ogg", 500);
    std::string whole;
    {
        std::FILE* file = std::fopen((folder() + "WHOLE.ogg").c_str(), "rb");
        ASSERT_NE(file, nullptr);
        char buffer[4096];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) whole.append(buffer, got);
        std::fclose(file);
    }
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::FILE* file = std::fopen((folder() + name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    };
    write("EMPTY.ogg", "");
    write("CUT.ogg", whole.substr(0, whole.size() / 2));
    ASSERT_TRUE(std::filesystem::create_directory(folder() + "FOLDER.ogg"));

    test_support::MissingReports reports;
    sound().queueVO("WHOLE.ogg", false);
    sound().queueVO("VO_MISSING.ogg", true);
    sound().queueVO("VO_MISSING.ogg", true);
    EXPECT_EQ(sound().playSFX("EMPTY.ogg", 80, false, false), kNoHandle);
    sound().playMusic("CUT.ogg", 51, true);
    EXPECT_FALSE(sound().isMusicPlaying()) << "a cut loop does not play at all";
    sound().playMusic("MUS_MISSING.ogg", 51, true);
    EXPECT_EQ(sound().playSFX("FOLDER.ogg", 80, false, false), kNoHandle);
    EXPECT_EQ(reports.summary(), (std::vector<std::string>{
                                     "clip VO_MISSING.ogg: not found",
                                     "clip EMPTY.ogg: damaged: not a playable OGG Vorbis or WAV clip",
                                     "clip CUT.ogg: damaged: not a playable OGG Vorbis or WAV clip",
                                     "clip MUS_MISSING.ogg: not found",
                                     "clip FOLDER.ogg: damaged: a folder, not a file",
                                 }));
}

}  // namespace
}  // namespace soundtest
