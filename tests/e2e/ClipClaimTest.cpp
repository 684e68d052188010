// A voice clip whose last page claims far more samples than its audio holds (its page checksum made
// good again): the game waits on the clip only as long as its audio plays, and the clip is named.
#include "BuildPaths.h"
#include "HostProcess.h"
#include "MissingReport.h"
#include "TourScript.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace e2e {
namespace {

// The clip with its last page's granule position set to granule, the page's checksum made good.
std::string withLastGranule(const std::string& bytes, ogg_int64_t granule) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    std::memcpy(buffer, bytes.data(), bytes.size());
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
    std::string out;
    ogg_page page;
    size_t lastAt = 0;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        lastAt = out.size();
        out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    }
    ogg_sync_clear(&sync);
    ogg_page last;
    last.header = reinterpret_cast<unsigned char*>(&out[lastAt]);
    last.header_len = 27 + static_cast<unsigned char>(out[lastAt + 26]);
    last.body = last.header + last.header_len;
    last.body_len = static_cast<long>(out.size() - lastAt) - last.header_len;
    for (int i = 0; i < 8; ++i) last.header[6 + i] = static_cast<unsigned char>(static_cast<uint64_t>(granule) >> (8 * i));
    ogg_page_checksum_set(&last);
    return out;
}

// The clip's sample rate and the samples its pages claim.
bool clipLayout(const std::string& path, long& rate, ogg_int64_t& samples) {
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) return false;
    rate = ov_info(&file, -1)->rate;
    samples = ov_pcm_total(&file, -1);
    ov_clear(&file);
    return rate > 0 && samples > 0;
}

// The first StartAudio line of the sound trace that plays the clip, or empty.
std::string startOf(const std::vector<std::string>& trace, const std::string& clip) {
    for (const std::string& line : trace) {
        if (line.find("\"call\":\"StartAudio\"") != std::string::npos && line.find("/" + clip + "\"") != std::string::npos) {
            return line;
        }
    }
    return std::string();
}

long lengthOf(const std::string& start) {
    const std::string key = "\"length_ms\":";
    const size_t at = start.find(key);
    return at == std::string::npos ? -1 : std::stol(start.substr(at + key.size()));
}

TEST(MissingData, AClipClaimingAnHourPlaysForItsAudioAndIsNamed) {
    const std::string dir = makeTempFolder();
    fs::copy(BOWSHOP_TITLE_DIR, dir + "/title", fs::copy_options::recursive);
    // The story introduction's first line, which cannot be skipped on a first showing.
    const std::string clip = "CS_INTRO_NA_1.ogg";
    const std::string path = dir + "/title/audio/" + clip;
    long rate = 0;
    ogg_int64_t real = 0;
    ASSERT_TRUE(clipLayout(path, rate, real));
    const ogg_int64_t claimed = 3000 * static_cast<ogg_int64_t>(rate);
    const std::string damaged = withLastGranule(readFile(path), claimed);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
    ogg_int64_t claimedNow = 0;
    ASSERT_TRUE(clipLayout(path, rate, claimedNow));
    ASSERT_EQ(claimedNow, claimed) << "the damaged clip's pages claim what they should";

    constexpr int kPlay = 400;
    std::ofstream(dir + "/intro.input") << tourBlockAt("story introduction", kPlay);
    const HostResult run = runHost({"--title", "title", "--frames", std::to_string(kPlay + 1200), "--input",
                                    "intro.input", "--trace", "trace", "--data", "data"},
                                   dir);
    ASSERT_EQ(run.status, 0) << run.err;

    const std::vector<std::string> trace = readLines(dir + "/trace/sound.jsonl");
    const long realMs = static_cast<long>(real * 1000 / rate);
    const long played = lengthOf(startOf(trace, clip));
    // What the audio holds: its decoded length, within the one block that the end of a stream
    // trims off.
    EXPECT_GE(played, realMs) << startOf(trace, clip);
    EXPECT_LE(played, realMs + 50) << startOf(trace, clip);
    EXPECT_FALSE(startOf(trace, "CS_INTRO_ORLET_1.ogg").empty()) << "the introduction waited on the first line";

    const std::vector<std::string> lines = reportLines(dir);
    EXPECT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_NE(lineOf(lines, "clip", clip)
                  .find("\"reason\":\"damaged: its last page claims " + std::to_string(claimed) +
                        " samples but the audio holds "),
              std::string::npos)
        << ::testing::PrintToString(lines);
}

}  // namespace
}  // namespace e2e
