// bowshop-host's command line.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace runner {

// The window shows the display this many times larger unless --scale says otherwise.
constexpr unsigned kDefaultScale = 2;
constexpr unsigned kMaxScale = 8;

constexpr uint64_t kDefaultHeadlessFrames = 600;

// The exit status of bad use: a missing or unreadable file or folder, an option it cannot take.
constexpr int kBadUseStatus = 2;

struct ShotRequest {
    uint64_t frame = 0;
    std::string file;
};

struct Options {
    std::string module;
    std::optional<uint64_t> frames;
    std::string inputFile;
    std::vector<ShotRequest> shots;
    uint64_t shotsEvery = 0;  // 0: no periodic screenshots
    std::string shotsDir;
    std::string settingsFile;
    std::optional<std::string> title;
    std::optional<std::string> data;
    std::optional<std::string> trace;
    std::string frameStats;  // empty: no per-frame figures
    std::optional<uint32_t> epoch;
    bool drawOnlyShots = false;  // headless: frames without a screenshot are not drawn
    bool window = false;
    unsigned scale = kDefaultScale;  // window pixels per display pixel
    bool help = false;
    // Options given that the run's mode (headless or --window) has no use for, one line each.
    std::vector<std::string> ignored;
};

// Fills options from argv. On bad use returns false and says why in error.
bool parseOptions(int argc, char** argv, Options& options, std::string& error);

void printUsage(std::FILE* out);

// The run's length as a message names it: "a run of 600 frames (the default; see --frames)". Not for a
// window without --frames, which runs until it is closed.
std::string runLength(const Options& options);

}  // namespace runner
