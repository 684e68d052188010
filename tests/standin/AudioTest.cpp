#include "Kelm/AudioMPI.h"
#include "StandinTestSupport.h"
#include "standin/AudioPlayback.h"
#include "standin/FrameStats.h"
#include "standin/MissingData.h"

#include "support/AllocationCounter.h"
#include "titlekit/clip.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

using namespace Carvossa::Kelm;
using standin::Clock;
using standin_test::makeWav;
using standin_test::readLines;
using standin_test::writeFile;

namespace {

constexpr uint64_t kMs = 1000000;

struct AudioTest : standin_test::StandinTest {
    void SetUp() override {
        StandinTest::SetUp();
        wav = m_folder.path() + "half.wav";
        writeFile(wav, makeWav(8000, 4000));  // 0.5 s
        ogg = m_folder.path() + "clip.ogg";
        standin_test::writeOgg(ogg, 22050, 33075);  // 1.5 s
    }
    void TearDown() override {
        audio.StopAllAudio();
        StandinTest::TearDown();
    }
    tAudioID start(const std::string& path, unsigned long options = 0) {
        return audio.StartAudio(path, 100, 1, 0, nullptr, options, 0);
    }
    // A clip of that name in an audio folder of the settings (the report names clips by their path
    // under it), with the report emptied; its path.
    std::string writeAudioClip(const std::string& name, const std::string& bytes) {
        const std::string folder = m_folder.path() + "audio/";
        if (m_settings.audioPaths != std::vector<std::string>{folder}) {
            m_settings.audioPaths = {folder};
            apply(m_settings);
            standin_test::makeFolder(m_settings.audioPaths[0]);
        }
        const std::string path = m_settings.audioPaths[0] + name;
        writeFile(path, bytes);
        standin::MissingData::reset();
        return path;
    }
    // The report's lines: the clip's, with that reason, or none for no reason.
    std::vector<std::string> reported(const std::string& name, const std::string& reason) {
        return reason.empty() ? std::vector<std::string>()
                              : std::vector<std::string>{"{\"kind\":\"clip\",\"name\":\"" + name +
                                                         "\",\"reason\":\"" + reason + "\",\"frame\":0}"};
    }

    CAudioMPI audio;
    std::string wav;
    std::string ogg;
};

}  // namespace

TEST_F(AudioTest, ClipLengthsFromWavHeaderAndVorbisStream) {
    standin::ClipInfo info;
    ASSERT_TRUE(standin::probeClip(wav, info));
    EXPECT_EQ(info.lengthNanos, 500 * kMs);
    EXPECT_EQ(info.sampleRate, 8000);
    ASSERT_TRUE(standin::probeClip(ogg, info));
    EXPECT_EQ(info.lengthNanos, 1500 * kMs);
    EXPECT_EQ(info.channels, 1);
    const std::string stereo = m_folder.path() + "stereo.wav";
    writeFile(stereo, makeWav(44100, 44100 / 3, 2, 16));
    ASSERT_TRUE(standin::probeClip(stereo, info));
    EXPECT_EQ(info.lengthNanos, 333333333u);

    standin::DecodedClip decoded;
    ASSERT_TRUE(standin::decodeClip(ogg, decoded));
    EXPECT_EQ(decoded.samples.size(), 33075u);
    ASSERT_TRUE(standin::decodeClip(wav, decoded));
    EXPECT_EQ(decoded.samples.size(), 4000u);
    EXPECT_EQ(decoded.sampleRate, 8000);
}

// A clip played again is not probed again, unless its file changed in between; the frame statistics
// count the probes that go to the file as loads.
TEST_F(AudioTest, ProbesAreKeptUntilTheFileChanges) {
    const uint32_t probes = standin::FrameStats::clipProbes();
    standin::ClipInfo info;
    ASSERT_TRUE(standin::probeClip(ogg, info));
    EXPECT_EQ(info.lengthNanos, 1500 * kMs);
    EXPECT_EQ(standin::FrameStats::clipProbes(), probes + 1);
    ASSERT_TRUE(standin::probeClip(ogg, info));
    EXPECT_EQ(info.lengthNanos, 1500 * kMs);
    EXPECT_EQ(standin::FrameStats::clipProbes(), probes + 1) << "a kept probe reads no file";
    standin_test::writeOgg(ogg, 22050, 11025);  // replaced: 0.5 s
    ASSERT_TRUE(standin::probeClip(ogg, info));
    EXPECT_EQ(info.lengthNanos, 500 * kMs);
    EXPECT_EQ(standin::FrameStats::clipProbes(), probes + 2);
    writeFile(ogg, "OggS but cut");
    EXPECT_FALSE(standin::probeClip(ogg, info)) << "a damaged replacement is not taken for the old clip";
    std::remove(ogg.c_str());
    EXPECT_FALSE(standin::probeClip(ogg, info));
    EXPECT_EQ(standin::FrameStats::clipProbes(), probes + 4) << "a bad clip is tried every time";
}

// A title has more clips than the table of kept probes: once it is full, a new clip takes the oldest
// one's place, and every other kept clip is still found without reading its file.
TEST_F(AudioTest, AFullTableOfKeptProbesStillKeepsTheNewestClips) {
    constexpr int kClips = 300;  // more than the table holds
    std::vector<std::string> clips;
    for (int i = 0; i < kClips; ++i) {
        clips.push_back(m_folder.path() + "many" + std::to_string(i) + ".wav");
        writeFile(clips.back(), makeWav(8000, 80));
    }
    standin::ClipInfo info;
    for (const std::string& clip : clips) ASSERT_TRUE(standin::probeClip(clip, info));
    const uint32_t probes = standin::FrameStats::clipProbes();
    for (int i = kClips - 200; i < kClips; ++i) ASSERT_TRUE(standin::probeClip(clips[i], info));
    EXPECT_EQ(standin::FrameStats::clipProbes(), probes) << "the newest 200 clips are all kept";
}

namespace {

// What the decoder makes of a clip: its length in nanoseconds, or nothing for a clip it refuses.
bool decoderLength(const std::string& path, uint64_t& nanos) {
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) {
        return false;
    }
    const ogg_int64_t samples = ov_pcm_total(&file, -1);
    const long rate = ov_info(&file, 0)->rate;
    ov_clear(&file);
    nanos = static_cast<uint64_t>(samples) * 1000000000ull / static_cast<uint64_t>(rate);
    return samples > 0;
}

// The clip with each page's granule position replaced by change(the page's place counted from the
// last page, 0 for it; its granule position), the pages' checksums made good again.
std::string regranuled(const std::string& bytes,
                       const std::function<ogg_int64_t(size_t fromLast, ogg_int64_t granule)>& change) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    std::memcpy(buffer, bytes.data(), bytes.size());
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
    std::vector<ogg_page> pages;
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        pages.push_back(page);
    }
    std::string out;
    for (size_t at = 0; at < pages.size(); ++at) {
        ogg_page& p = pages[at];
        const ogg_int64_t granule = change(pages.size() - 1 - at, ogg_page_granulepos(&p));
        for (int i = 0; i < 8; ++i) {
            p.header[6 + i] = static_cast<unsigned char>(static_cast<uint64_t>(granule) >> (8 * i));
        }
        ogg_page_checksum_set(&p);
        out.append(reinterpret_cast<const char*>(p.header), static_cast<size_t>(p.header_len));
        out.append(reinterpret_cast<const char*>(p.body), static_cast<size_t>(p.body_len));
    }
    ogg_sync_clear(&sync);
    return out;
}

// The clip with every granule position after the headers moved on by `by`, as in a stream cut from
// a longer one.
std::string startingLater(const std::string& bytes, ogg_int64_t by) {
    return regranuled(bytes, [by](size_t, ogg_int64_t granule) { return granule > 0 ? granule + by : granule; });
}

std::string flipped(std::string bytes, size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
    return bytes;
}

}  // namespace

// A clip's length is read from its pages, without a decoder, and comes out as the decoder's; where
// the pages leave doubt the decoder still decides, a damaged page included.
TEST_F(AudioTest, OggLengthsFromThePagesAgreeWithTheDecoder) {
    const std::string tiny = m_folder.path() + "tiny.ogg";
    standin_test::writeOgg(tiny, 8000, 50);
    const std::string longer = m_folder.path() + "longer.ogg";
    standin_test::writeOgg(longer, 44100, 44100 * 30 + 17);
    const std::string clip = standin_test::readFile(ogg);
    const std::string many = standin_test::readFile(longer);
    std::vector<size_t> pages;
    for (size_t at = many.find("OggS"); at != std::string::npos; at = many.find("OggS", at + 4)) {
        pages.push_back(at);
    }
    ASSERT_GE(pages.size(), 8u) << "the long clip spans pages";
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"short", standin_test::readFile(tiny)},
        {"one page of audio", clip},
        {"many pages", many},
        {"starting at a later sample", startingLater(clip, 100000)},
        {"a damaged page in the middle", flipped(many, pages[pages.size() / 2] + 100)},
        {"a damaged first audio page", flipped(many, pages[2] + 100)},
        {"a damaged last page", flipped(many, many.size() - 5)},
        {"a damaged setup header", flipped(many, pages[1] + 200)},
        {"a damaged identification header", flipped(many, 40)},
    };
    int index = 0;
    for (const Case& c : cases) {
        // A new name each time: a kept probe would answer for the file it replaced.
        const std::string path = m_folder.path() + "case" + std::to_string(index++) + ".ogg";
        writeFile(path, c.bytes);
        uint64_t expected = 0;
        const bool decodes = decoderLength(path, expected);
        standin::ClipInfo info;
        ASSERT_EQ(standin::probeClip(path, info), decodes) << c.name;
        if (decodes) {
            EXPECT_EQ(info.lengthNanos, expected) << c.name;
            EXPECT_EQ(info.channels, 1) << c.name;
        }
    }
    standin::ClipInfo info;
    ASSERT_TRUE(standin::probeClip(longer, info));
    EXPECT_EQ(info.sampleRate, 44100);
    EXPECT_EQ(info.lengthNanos, (44100ull * 30 + 17) * 1000000000ull / 44100);
}

// A clip with a damaged page still plays as the decoder makes it out (cut short when the page is its
// last), and is named in the missing-data report by the name it was played by, with the page.
TEST_F(AudioTest, ClipsWithADamagedPageAreNamedAndPlayAsTheDecoderMakesThemOut) {
    const std::string longer = m_folder.path() + "longer.ogg";
    standin_test::writeOgg(longer, 44100, 44100 * 20);
    const std::string many = standin_test::readFile(longer);
    std::vector<size_t> pages;
    for (size_t at = many.find("OggS"); at != std::string::npos; at = many.find("OggS", at + 4)) {
        pages.push_back(at);
    }
    ASSERT_GE(pages.size(), 6u) << "the clip spans pages";
    const size_t middle = pages[pages.size() / 2];
    std::string junk = many;
    junk.insert(middle, "junk");
    struct Case {
        const char* name;
        std::string bytes;
        std::string reason;  // empty: not reported
    };
    const Case cases[] = {
        {"whole", many, ""},
        {"a damaged page in the middle", flipped(many, middle + 100),
         "damaged: the page at byte " + std::to_string(middle) + " fails its checksum"},
        {"a damaged last page", flipped(many, many.size() - 5),
         "damaged: the page at byte " + std::to_string(pages.back()) + " fails its checksum"},
        {"a damaged first audio page", flipped(many, pages[2] + 100),
         "damaged: the page at byte " + std::to_string(pages[2]) + " fails its checksum"},
        {"bytes between pages", junk, "damaged: no whole page at byte " + std::to_string(middle)},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "case" + std::to_string(index++) + ".ogg";
        const std::string path = writeAudioClip(name, c.bytes);
        uint64_t expected = 0;
        const bool decodes = decoderLength(path, expected);
        standin::ClipInfo info;
        ASSERT_EQ(standin::probeClip(path, info), decodes);
        if (decodes) {
            EXPECT_EQ(info.lengthNanos, expected);
        }
        EXPECT_EQ(readLines(m_settings.tracePath + "missing.jsonl"), reported(name, c.reason));
    }
}

// A voice clip heard for the first time is measured, and kept, without a heap allocation.
TEST_F(AudioTest, ProbingANewClipAllocatesNothing) {
    if (!test_support::countAllocations()) GTEST_SKIP() << "no allocation counter in this build";
    const std::string wavPath = m_folder.path() + "fresh.wav";
    writeFile(wavPath, makeWav(8000, 800));
    standin::ClipInfo info;
    const uint64_t before = test_support::allocationsSoFar();
    ASSERT_TRUE(standin::probeClip(ogg, info));
    ASSERT_TRUE(standin::probeClip(wavPath, info));
    ASSERT_TRUE(standin::probeClip(ogg, info));
    EXPECT_EQ(test_support::allocationsSoFar(), before);
}

// Without a trace folder the calls a scene makes every frame build no trace lines.
TEST_F(AudioTest, UntracedQueriesAllocateNothing) {
    if (!test_support::countAllocations()) GTEST_SKIP() << "no allocation counter in this build";
    const tAudioID id = start(ogg);
    ASSERT_NE(id, kNoAudioID);
    standin::Settings untraced = m_settings;
    untraced.tracePath.clear();
    apply(untraced);
    const uint64_t before = test_support::allocationsSoFar();
    for (int frame = 0; frame < 10; ++frame) {
        EXPECT_TRUE(audio.IsAudioPlaying(id));
        audio.SetAudioVolume(id, 50);
        EXPECT_EQ(audio.GetAudioVolume(id), 50);
    }
    EXPECT_EQ(test_support::allocationsSoFar(), before);
    apply(m_settings);
}

TEST_F(AudioTest, DamagedWavFilesAreNotClips) {
    const std::string good = makeWav(8000, 100);
    auto patched = [&](size_t at, const std::string& bytes) {
        std::string copy = good;
        copy.replace(at, bytes.size(), bytes);
        return copy;
    };
    const std::string cases[] = {
        good.substr(0, 11),                              // shorter than a RIFF header
        patched(0, "RIFX"),                              // not RIFF
        patched(8, "WAVF"),                              // not WAVE
        patched(16, std::string("\x0e\0\0\0", 4)),       // format chunk too short
        patched(40, std::string("\xff\xff\xff\x7f", 4)),  // data runs past the end
        patched(20, std::string("\x02\0", 2)),           // ADPCM
        patched(22, std::string("\0\0", 2)),             // no channels
        patched(24, std::string("\0\0\0\0", 4)),         // no sample rate
        patched(32, std::string("\x04\0", 2)),           // block size that does not fit the samples
        patched(36, "junk"),                             // no data chunk (only an unknown one)
        patched(12, "data"),                             // data before format
        good.substr(0, 40),                              // data header cut short
    };
    int index = 0;
    for (const std::string& bytes : cases) {
        const std::string path = m_folder.path() + "bad" + std::to_string(index++) + ".wav";
        writeFile(path, bytes);
        standin::ClipInfo info;
        EXPECT_FALSE(standin::probeClip(path, info)) << "case " << index - 1;
        EXPECT_EQ(start(path), kNoAudioID) << "case " << index - 1;
    }
    writeFile(m_folder.path() + "text.ogg", "OggS but not really a Vorbis stream at all");
    EXPECT_EQ(start(m_folder.path() + "text.ogg"), kNoAudioID);
    EXPECT_EQ(start(m_folder.path() + "missing.ogg"), kNoAudioID);
    EXPECT_EQ(start(m_folder.path()), kNoAudioID) << "a folder";
}

// A writer that cannot seek back (one writing to a pipe) leaves the sizes unknown: all ones, or 0
// with the sound after it. That sound runs to the end of the file, in whole frames, and is probed,
// decoded and played for as long as it is; a real data size past the end is a file cut short.
TEST_F(AudioTest, AWavOfUnknownSizeRunsToTheEndOfItsFile) {
    constexpr uint32_t kRate = 22050, kFrames = 13230;  // 0.6 s of stereo
    const std::string whole = makeWav(kRate, kFrames, 2, 16);
    standin::DecodedClip expected;
    const std::string wholePath = m_folder.path() + "whole.wav";
    writeFile(wholePath, whole);
    ASSERT_TRUE(standin::decodeClip(wholePath, expected));
    auto sized = [&](uint32_t riff, uint32_t data, size_t keep, const std::string& tail) {
        std::string bytes = whole.substr(0, keep) + tail;
        for (const auto& field : {std::make_pair(4, riff), std::make_pair(40, data)}) {
            for (int i = 0; i < 4; ++i) bytes[size_t(field.first + i)] = char(field.second >> (8 * i));
        }
        return bytes;
    };
    const uint32_t dataSize = kFrames * 4;
    const std::string partFrame = "\x01\x02\x03";
    const struct {
        const char* name;
        std::string bytes;
        uint32_t frames;  // 0: not a clip
    } cases[] = {
        {"unknown sizes", sized(0xFFFFFFFF, 0xFFFFFFFF, whole.size(), ""), kFrames},
        {"RIFF size 0, data size unknown", sized(0, 0xFFFFFFFF, whole.size(), ""), kFrames},
        {"sizes 0, sound after", sized(0, 0, whole.size(), ""), kFrames},
        {"sox's sizes for a pipe", sized(0x7FFFF024, 0x7FFFF000, whole.size(), ""), kFrames},
        {"unknown size, a part frame at the end", sized(0xFFFFFFFF, 0xFFFFFFFF, whole.size(), partFrame), kFrames},
        {"size 0, a part frame at the end", sized(0, 0, whole.size(), partFrame), kFrames},
        {"unknown size, less than a frame of sound", sized(0xFFFFFFFF, 0xFFFFFFFF, 44, partFrame), 0},
        {"a real size one frame past the end", sized(36 + dataSize + 4, dataSize + 4, whole.size(), ""), 0},
        {"a real size one byte past the end", sized(0xFFFFFFFF, dataSize + 1, whole.size(), ""), 0},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A file of its own: a probe is kept by the file's size and change time, which a rewrite of the
        // same size within one tick of the file system's clock keeps.
        const std::string path = m_folder.path() + "streamed" + std::to_string(index++) + ".wav";
        writeFile(path, c.bytes);
        standin::ClipInfo info;
        standin::DecodedClip decoded;
        if (c.frames == 0) {
            EXPECT_FALSE(standin::probeClip(path, info));
            EXPECT_EQ(start(path), kNoAudioID);
            continue;
        }
        ASSERT_TRUE(standin::probeClip(path, info));
        EXPECT_EQ(info.lengthNanos, 600 * kMs);
        ASSERT_TRUE(standin::decodeClip(path, decoded));
        EXPECT_EQ(decoded.samples, expected.samples);
        const tAudioID id = start(path);
        ASSERT_NE(id, kNoAudioID);
        Clock::advance(600 * kMs - 1);
        EXPECT_TRUE(audio.IsAudioPlaying(id));
        Clock::advance(1);
        EXPECT_FALSE(audio.IsAudioPlaying(id));
    }
}

// Cut and empty clips used to play as silence (a cut music loop as a looping clip of 0 ms): none
// of them is a clip now, looping or not.
TEST_F(AudioTest, CutAndEmptyClipsAreNotClips) {
    const std::string whole = standin_test::readFile(ogg);
    const size_t lastPage = whole.rfind("OggS");
    ASSERT_NE(lastPage, std::string::npos);
    ASSERT_GT(lastPage, 0u);
    const std::string silentOgg = m_folder.path() + "silent.ogg";
    standin_test::writeOgg(silentOgg, 22050, 0);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty file", ""},
        {"cut inside the headers", whole.substr(0, 40)},
        {"cut in the middle", whole.substr(0, whole.size() / 2)},
        {"cut inside the last page", whole.substr(0, whole.size() - 3)},
        {"cut at a page boundary", whole.substr(0, lastPage)},
        {"no samples", standin_test::readFile(silentOgg)},
        {"WAV without samples", makeWav(8000, 0)},
    };
    for (const Case& c : cases) {
        const std::string path = m_folder.path() + "case.ogg";
        writeFile(path, c.bytes);
        standin::ClipInfo info;
        EXPECT_FALSE(standin::probeClip(path, info)) << c.name;
        EXPECT_EQ(start(path), kNoAudioID) << c.name;
        EXPECT_EQ(start(path, kAudioRepeat), kNoAudioID) << c.name << ", looping";
    }
    // The whole file still is one.
    writeFile(m_folder.path() + "case.ogg", whole);
    EXPECT_NE(start(m_folder.path() + "case.ogg"), kNoAudioID);
}

TEST_F(AudioTest, ClipsPlayForTheirLengthOnTheClock) {
    const tAudioID shortClip = start(wav);
    const tAudioID longClip = start(ogg);
    ASSERT_NE(shortClip, kNoAudioID);
    ASSERT_NE(longClip, kNoAudioID);
    EXPECT_TRUE(audio.IsAudioPlaying(shortClip));
    Clock::advance(500 * kMs - 1);
    EXPECT_TRUE(audio.IsAudioPlaying(shortClip));
    Clock::advance(1);
    EXPECT_FALSE(audio.IsAudioPlaying(shortClip));
    EXPECT_TRUE(CAudioMPI().IsAudioPlaying(longClip)) << "every module object knows every clip";
    Clock::advance(1000 * kMs);
    EXPECT_FALSE(audio.IsAudioPlaying(longClip));
    EXPECT_FALSE(audio.IsAudioPlaying(kNoAudioID));
    EXPECT_FALSE(audio.IsAudioPlaying(0));
    EXPECT_FALSE(audio.IsAudioPlaying(static_cast<tAudioID>(UINT64_C(0x1FFFFFFFF))));
}

TEST_F(AudioTest, LoopsUntilStoppedAndStopAll) {
    const tAudioID loop = start(wav, kAudioRepeat);
    const tAudioID once = start(ogg);
    const tAudioID other = start(ogg);
    Clock::advance(3600ull * 1000 * kMs);
    EXPECT_TRUE(audio.IsAudioPlaying(loop));
    EXPECT_FALSE(audio.IsAudioPlaying(once));
    audio.StopAudio(loop, 0);
    EXPECT_FALSE(audio.IsAudioPlaying(loop));

    const tAudioID again = start(wav, kAudioRepeat);
    const tAudioID fresh = start(ogg);
    audio.StopAudio(fresh, 0);
    audio.StopAudio(fresh, 0);  // twice is harmless
    audio.StopAudio(kNoAudioID, 0);
    EXPECT_TRUE(audio.IsAudioPlaying(again));
    CAudioMPI().StopAllAudio();
    EXPECT_FALSE(audio.IsAudioPlaying(again));
    EXPECT_FALSE(audio.IsAudioPlaying(other));
}

TEST_F(AudioTest, VolumeAndUniqueHandles) {
    const tAudioID id = audio.StartAudio(ogg, 80, 128, 0, nullptr, 0, 0);
    EXPECT_EQ(audio.GetAudioVolume(id), 80);
    audio.SetAudioVolume(id, 30);
    EXPECT_EQ(audio.GetAudioVolume(id), 30);
    audio.SetAudioVolume(kNoAudioID, 30);
    EXPECT_EQ(audio.GetAudioVolume(kNoAudioID), 0);
    std::set<tAudioID> handles{id};
    for (int i = 0; i < 50; ++i) {
        const tAudioID next = start(wav);
        EXPECT_NE(next, 0u);
        EXPECT_NE(next, kNoAudioID);
        EXPECT_LE(next, 0xFFFFFFFFul);
        EXPECT_TRUE(handles.insert(next).second) << "handle " << next << " given twice";
    }
}

TEST_F(AudioTest, EveryCallIsTracedWithTheClockTime) {
    const tAudioID id = audio.StartAudio(ogg, 100, 255, -3, nullptr, kAudioRepeat, 2);
    Clock::advance(250 * kMs);
    audio.IsAudioPlaying(id);
    audio.SetAudioVolume(id, 64);
    audio.GetAudioVolume(id);
    audio.StopAudio(id, 0);
    audio.StartAudio(m_folder.path() + "a \"quoted\" name.ogg", 100, 1, 0, nullptr, 0, 0);
    audio.StopAllAudio();
    const std::vector<std::string> lines = readLines(m_settings.tracePath + "sound.jsonl");
    const std::string ids = std::to_string(id);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "{\"t\":100000,\"call\":\"StartAudio\",\"path\":\"" + ogg +
                            "\",\"volume\":100,\"priority\":255,\"pan\":-3,\"loop\":true,\"options\":1073741824,"
                            "\"flags\":2,\"id\":" + ids + ",\"length_ms\":1500}");
    EXPECT_EQ(lines[1], "{\"t\":100250,\"call\":\"IsAudioPlaying\",\"id\":" + ids + ",\"playing\":true}");
    EXPECT_EQ(lines[2], "{\"t\":100250,\"call\":\"SetAudioVolume\",\"id\":" + ids + ",\"volume\":64}");
    EXPECT_EQ(lines[3], "{\"t\":100250,\"call\":\"GetAudioVolume\",\"id\":" + ids + ",\"volume\":64}");
    EXPECT_EQ(lines[4], "{\"t\":100250,\"call\":\"StopAudio\",\"id\":" + ids + ",\"suppress\":0,\"was_playing\":true}");
    EXPECT_EQ(lines[5], "{\"t\":100250,\"call\":\"StartAudio\",\"path\":\"" + m_folder.path() +
                            "a \\\"quoted\\\" name.ogg\",\"volume\":100,\"priority\":1,\"pan\":0,\"loop\":false,"
                            "\"options\":0,\"flags\":0,\"id\":4294967295}");
    EXPECT_EQ(lines[6], "{\"t\":100250,\"call\":\"StopAllAudio\"}");
}

namespace {
struct RecordingPlayback : standin::AudioPlayback {
    std::vector<std::string> calls;
    void start(uint32_t id, const std::string& path, uint8_t volume, bool loop) override {
        calls.push_back("start " + std::to_string(volume) + (loop ? " loop" : ""));
    }
    void stop(uint32_t id) override { calls.push_back("stop"); }
    void setVolume(uint32_t id, uint8_t volume) override { calls.push_back("volume " + std::to_string(volume)); }
};
}  // namespace

TEST_F(AudioTest, PlaybackHookHearsStartsStopsAndVolumes) {
    RecordingPlayback playback;
    standin::AudioPlayback::set(&playback);
    const tAudioID id = audio.StartAudio(wav, 90, 1, 0, nullptr, kAudioRepeat, 0);
    start(m_folder.path() + "missing.wav");
    audio.SetAudioVolume(id, 10);
    audio.StopAudio(id, 0);
    standin::AudioPlayback::set(nullptr);
    EXPECT_EQ(playback.calls, (std::vector<std::string>{"start 90 loop", "volume 10", "stop"}));
}

TEST_F(AudioTest, WavSampleFormatsDecodeToSixteenBits) {
    const float floats[] = {1.0f, -0.5f, 2.0f};
    struct Case {
        uint16_t format, channels, bits;
        std::string data;
        std::vector<int16_t> expected;
    };
    const Case cases[] = {
        {1, 1, 8, std::string("\x80\xff\x00", 3), {0, 127 << 8, -32768}},
        {1, 2, 16, std::string("\x01\x00\xff\xff", 4), {1, -1}},
        {1, 1, 24, std::string("\x12\x34\x56\xff\xff\x80", 6), {0x5634, -32513}},
        {1, 1, 32, std::string("\x00\x00\x00\x80", 4), {-32768}},
        {3, 1, 32, std::string(reinterpret_cast<const char*>(floats), sizeof floats), {32767, -16383, 32767}},
    };
    int index = 0;
    for (const Case& c : cases) {
        const std::string path = m_folder.path() + "format" + std::to_string(index++) + ".wav";
        writeFile(path, standin_test::makeWavWith(c.format, c.channels, c.bits, 1000, c.data));
        standin::DecodedClip decoded;
        ASSERT_TRUE(standin::decodeClip(path, decoded)) << "case " << index - 1;
        EXPECT_EQ(decoded.samples, c.expected) << "case " << index - 1;
        EXPECT_EQ(decoded.channels, c.channels);
    }
}

// A clip's last page may claim far more samples than its audio holds, its checksum made good again.
// It plays for what the audio holds (the decoder's samples), and is named by the name it was played
// by; the pages before the last cannot vouch for the claim by claiming as much themselves.
TEST_F(AudioTest, AClipWhoseLastPageClaimsMoreThanItsAudioPlaysForItsAudioAndIsNamed) {
    const std::vector<uint8_t> encoded = titlekit::encodeClip({8000, 440.0});
    const std::string clip(encoded.begin(), encoded.end());
    const ogg_int64_t real = static_cast<ogg_int64_t>(titlekit::clipSampleCount(8000));
    size_t pages = 0;
    for (size_t at = clip.find("OggS"); at != std::string::npos; at = clip.find("OggS", at + 4)) ++pages;
    // Two header pages, then audio: the last two pages are not the first audio page, which could
    // start a stream cut from a longer one.
    ASSERT_GE(pages, 5u);
    const ogg_int64_t rate = titlekit::kClipSampleRate;
    auto lastPages = [](size_t count, ogg_int64_t by) {
        return [count, by](size_t fromLast, ogg_int64_t granule) { return fromLast < count ? granule + by : granule; };
    };
    struct Case {
        const char* name;
        std::string bytes;
        bool named;
    };
    const Case cases[] = {
        {"whole", clip, false},
        {"its last page claims 3000 s", regranuled(clip, lastPages(1, 3000 * rate - real)), true},
        {"its last two pages claim 3000 s", regranuled(clip, lastPages(2, 3000 * rate - real)), true},
        {"its last page claims two hours", regranuled(clip, lastPages(1, 7200 * rate)), true},
        {"starting later, its last page claims 3000 s",
         regranuled(startingLater(clip, 100000), lastPages(1, 3000 * rate)), true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "long" + std::to_string(index++) + ".ogg";
        const std::string path = writeAudioClip(name, c.bytes);
        // What the decoder makes of the audio, and what the pages claim.
        OggVorbis_File file;
        ASSERT_EQ(ov_fopen(path.c_str(), &file), 0);
        const ogg_int64_t claimed = ov_pcm_total(&file, -1);
        ov_clear(&file);
        standin::DecodedClip decoded;
        ASSERT_TRUE(standin::decodeClip(path, decoded));
        const ogg_int64_t held = static_cast<ogg_int64_t>(decoded.samples.size());
        EXPECT_GE(held, real);
        EXPECT_LT(held, real + 2048) << "no more than the encoder's last block";
        EXPECT_EQ(claimed > held, c.named);

        standin::ClipInfo info;
        ASSERT_TRUE(standin::probeClip(path, info));
        const uint64_t played = c.named ? static_cast<uint64_t>(held) : static_cast<uint64_t>(real);
        const uint64_t length = played * 1000000000ull / static_cast<uint64_t>(rate);
        EXPECT_EQ(info.lengthNanos, length);
        const tAudioID id = start(path);
        Clock::advance(length);
        EXPECT_FALSE(audio.IsAudioPlaying(id)) << "the clip ends with its audio";
        EXPECT_EQ(readLines(m_settings.tracePath + "missing.jsonl"),
                  reported(name, !c.named ? "" : "damaged: its last page claims " + std::to_string(claimed) +
                                                     " samples but the audio holds " + std::to_string(held)));
    }
}
