// Helpers of the stand-in's tests: a private folder per test, settings pointing into it, a virtual
// clock, and small file writers.
#pragma once
#include "standin/Clock.h"
#include "standin/Settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace standin_test {

// A fresh folder under $BOWSHOP_TEST_TMP (or /tmp), removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    // The folder, ending in "/".
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Settings whose title, data and trace folders lie in a private folder (with a fresh missing-data
// report); a virtual clock at monotonic 100 s and epoch 1,700,000,000 s. Both are put back to the
// defaults afterwards.
class StandinTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Applies changed settings (finish() runs on them).
    void apply(const standin::Settings& settings);

    TempFolder m_folder;
    standin::Settings m_settings;
};

void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
std::vector<std::string> readLines(const std::string& path);
void makeFolder(const std::string& path);

// A mono 16-bit PCM WAV of the given number of samples.
std::string makeWav(uint32_t sampleRate, uint32_t samples, uint16_t channels = 1, uint16_t bits = 16);
// A WAV of the given sample format (1 integer PCM, 3 float) holding the given sample bytes.
std::string makeWavWith(uint16_t format, uint16_t channels, uint16_t bits, uint32_t sampleRate,
                        const std::string& data);
// An OGG Vorbis clip (a quiet tone) of the given number of samples.
void writeOgg(const std::string& path, long sampleRate, long samples);

}  // namespace standin_test
