// bowshop-host --frame-stats over the sample title's menu: the figures scripts/bench frames reads, and
// what the frame budget holds the settled title menu to (loading nothing included).
#include "HostProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace e2e;

namespace {

// The number after "name": in a JSON line; -1 when absent.
long field(const std::string& line, const std::string& name) {
    const size_t at = line.find("\"" + name + "\":");
    if (at == std::string::npos) return -1;
    return std::stol(line.substr(at + name.size() + 3));
}

bool flag(const std::string& line, const std::string& name) {
    return line.find("\"" + name + "\":true") != std::string::npos;
}

TEST(FrameStats, TheSettledTitleMenuDrawsOncePerTextureAndClearsOnce) {
    const std::string dir = makeTempFolder();
    const HostResult run = runHost({"--frames", "720", "--data", "data", "--frame-stats", "frames.jsonl"}, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = readLines(dir + "/frames.jsonl");
    ASSERT_EQ(lines.size(), 721u) << "a start-up line and one line per host frame";
    EXPECT_NE(lines[0].find("{\"startup\":{\"wall_ms\":"), std::string::npos) << lines[0];
    EXPECT_EQ(field(lines[0], "first_frame"), 0);

    int engineFrames = 0;
    long resourceLoads = 0;
    long clipProbes = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        ASSERT_EQ(field(line, "frame"), static_cast<long>(i - 1)) << line;
        ASSERT_GE(field(line, "clip_probes"), 0) << "the stand-in's probes count in every Update: " << line;
        clipProbes += field(line, "clip_probes");
        if (!flag(line, "engine")) {
            EXPECT_EQ(field(line, "draws"), -1) << "no GL figures without an engine frame: " << line;
            EXPECT_EQ(field(line, "resource_loads"), -1) << line;
            continue;
        }
        ++engineFrames;
        ASSERT_GE(field(line, "resource_loads"), 0) << line;
        resourceLoads += field(line, "resource_loads");
        EXPECT_EQ(field(line, "clears"), 1) << "each engine frame clears to black once: " << line;
        EXPECT_NE(line.find("\"fading\":"), std::string::npos) << line;
        EXPECT_GE(field(line, "allocs"), 0) << "the sanitizer's hook counts allocations: " << line;
        // Frames 600 on show the title menu, settled since its wipe: one draw per texture change.
        if (i - 1 >= 600) {
            EXPECT_FALSE(flag(line, "fading")) << line;
            EXPECT_GT(field(line, "draws"), 0) << line;
            EXPECT_EQ(field(line, "draws"), field(line, "binds")) << line;
            EXPECT_EQ(field(line, "uploads"), 0) << line;
            EXPECT_EQ(field(line, "resource_loads"), 0) << line;
            EXPECT_EQ(field(line, "clip_probes"), 0) << line;
        }
    }
    EXPECT_EQ(engineFrames, 720 - 29) << "every host frame after the warm-up runs the engine";
    // The way to the menu reads its sprites and starts its first clips in engine frames.
    EXPECT_GT(resourceLoads, 0);
    EXPECT_GT(clipProbes, 0);
}

}  // namespace
