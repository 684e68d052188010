// A sound channel over the stand-in's audio module, with clips of known lengths in a temporary audio
// folder, the virtual clock and the sound trace in the same folder.
#pragma once
#include "SoundTrace.h"
#include "TempFolder.h"
#include "dslib/sound/CarvSound.h"
#include "standin/Clock.h"
#include "standin/Settings.h"
#include "titlekit/clip.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace soundtest {

constexpr uint64_t kMs = 1000000ull;
// One host frame of the 60 Hz loop.
constexpr uint64_t kFrameNanos = 16666667ull;
constexpr uint32_t kNoHandle = dslib::CarvSound::kNoHandle;

class SoundFixture : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_tmp.path().empty());
        standin::Settings settings;
        settings.titlePath = m_tmp.path();
        settings.audioPaths = {m_tmp.path()};
        settings.tracePath = m_tmp.path();
        settings.finish();
        standin::Settings::set(settings);
        standin::Clock::useVirtual(timespec{1000, 0}, 1700000000u);
    }

    void TearDown() override {
        m_sound.reset();
        standin::Clock::useReal();
        standin::Settings defaults;
        defaults.finish();
        standin::Settings::set(defaults);
    }

    dslib::CarvSound& sound() {
        if (!m_sound) m_sound = std::make_unique<dslib::CarvSound>();
        return *m_sound;
    }
    void destroySound() { m_sound.reset(); }

    const std::string& folder() const { return m_tmp.path(); }

    void clip(const std::string& name, uint32_t ms, double hz = 440.0) {
        std::string error;
        ASSERT_TRUE(titlekit::writeClip(folder() + name, {ms, hz}, error)) << error;
    }

    // A 16-bit mono PCM WAV file of that length at 22050 Hz (silence).
    void wavClip(const std::string& name, uint32_t ms) {
        const uint32_t samples = static_cast<uint32_t>(titlekit::clipSampleCount(ms));
        const uint32_t dataBytes = samples * 2;
        std::string header = "RIFF";
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) header += static_cast<char>((v >> (8 * i)) & 0xFF);
        };
        auto u16 = [&](uint16_t v) {
            header += static_cast<char>(v & 0xFF);
            header += static_cast<char>(v >> 8);
        };
        u32(36 + dataBytes);
        header += "WAVEfmt ";
        u32(16);
        u16(1);
        u16(1);
        u32(titlekit::kClipSampleRate);
        u32(titlekit::kClipSampleRate * 2);
        u16(2);
        u16(16);
        header += "data";
        u32(dataBytes);
        FILE* f = std::fopen((folder() + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(header.data(), 1, header.size(), f);
        const std::string silence(dataBytes, '\0');
        std::fwrite(silence.data(), 1, silence.size(), f);
        std::fclose(f);
    }

    static void advance(uint64_t nanos) { standin::Clock::advance(nanos); }
    // One host frame: the clock moves on, then the channel's per-frame update.
    void frame() {
        advance(kFrameNanos);
        sound().update();
    }

    std::vector<TraceLine> trace() const { return readTrace(folder() + "sound.jsonl"); }

private:
    TempFolder m_tmp;
    std::unique_ptr<dslib::CarvSound> m_sound;
};

}  // namespace soundtest
