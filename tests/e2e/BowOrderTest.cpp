// One whole bow order as the sample title's tour plays it from a fresh data folder: the phone's order,
// the bow designer from the ribbon choice to the result, and the pickup scene. The save then holds the
// delivered order with its bow as designed, the next ribbon and the story scenes seen; the sound trace
// ends with the pickup scene; and the title lacked nothing the game asked for.
#include "HostProcess.h"
#include "TourScript.h"
#include "UsageLog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

namespace fs = std::filesystem;

namespace e2e {
namespace {

// The save slot's fields read here, at their offsets in the slot (which starts at byte 1024 of the file).
constexpr size_t kSlot = 1024;
constexpr size_t kCustomersServed = 1;
constexpr size_t kOrderCustomers = 2;
constexpr size_t kBows = 8;
constexpr size_t kBowSize = 328;
constexpr size_t kBowDesignerPlaythroughs = 1684 + 3 * 5 + 2;
constexpr size_t kRibbonJustUnlocked = 1724;
constexpr size_t kMaxUnlockedRibbonId = 1728;
constexpr size_t kStoryScenesSeen = 1778;

uint32_t word(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
    return v;
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

TEST(BowOrder, DeliversOneDesignedBowFromAFreshDataFolder) {
    // Up to the home key that ends the pickup block: the order round is over, nothing after it has begun.
    const int frames = tourBlockFrame("bow pickup");
    ASSERT_GT(frames, 0);
    const std::string dir = makeTempFolder();
    const HostResult run = runHost(
        {"--frames", std::to_string(frames), "--input", tourFile(), "--trace", "trace", "--data", "data"}, dir);
    ASSERT_EQ(run.status, 0) << run.err;

    EXPECT_TRUE(fs::exists(dir + "/trace/missing.jsonl"));
    EXPECT_EQ(readFile(dir + "/trace/missing.jsonl"), "") << "the title lacks what the game asked for";

    std::string save;
    for (const auto& entry : fs::recursive_directory_iterator(dir + "/data")) {
        if (entry.path().filename() == "SAVE.DAT") save = readFile(entry.path());
    }
    ASSERT_EQ(save.size(), 2804u);
    const std::string slot = save.substr(kSlot);
    EXPECT_EQ(uint8_t(slot[kCustomersServed]), 1u) << "one order delivered";
    const unsigned customer = uint8_t(slot[kOrderCustomers]);
    ASSERT_LT(customer, 4u);

    // The bow of the order's customer, as the tour designs it: the orange ribbon, gold glitter and
    // three gems in placement order, each at its pixel offset from the bow's corner.
    const size_t bow = kBows + kBowSize * customer;
    EXPECT_EQ(word(slot, bow), 1u) << "ribbon";
    EXPECT_EQ(word(slot, bow + 4), 0u) << "glitter";
    struct Gem {
        int32_t x, y;
        uint32_t kind, order;
    } const gems[] = {{15, 25, 0, 0}, {40, 20, 1, 1}, {85, 65, 3, 2}};
    for (size_t i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const size_t at = bow + 8 + 16 * i;
        if (i < 3) {
            EXPECT_EQ(int32_t(word(slot, at)), gems[i].x);
            EXPECT_EQ(int32_t(word(slot, at + 4)), gems[i].y);
            EXPECT_EQ(word(slot, at + 8), gems[i].kind);
            EXPECT_EQ(word(slot, at + 12), gems[i].order);
        } else {
            EXPECT_EQ(word(slot, at + 8), 7u) << "empty";
        }
    }
    EXPECT_EQ(uint8_t(slot[kBowDesignerPlaythroughs]), 1u);
    EXPECT_EQ(word(slot, kMaxUnlockedRibbonId), 3u) << "the next ribbon";
    EXPECT_EQ(uint8_t(slot[kRibbonJustUnlocked]), 1u) << "to be announced at the next ribbon choice";
    EXPECT_EQ(uint8_t(slot[kStoryScenesSeen]), 0x07u) << "the opening, the order and the pickup seen";

    // The designer's result, then the pickup scene: the customer, the host's gift, the customer's
    // thanks and the host's goodbye; no designer line after them.
    const std::vector<std::string> clips = clipsStarted(dir + "/trace");
    size_t result = clips.size();
    for (size_t i = 0; i < clips.size(); ++i) {
        if (startsWith(clips[i], "MG_BDS_PELLINE_COMPLETE")) result = i;
    }
    ASSERT_LT(result, clips.size()) << "no completion line";
    std::vector<std::string> pickup_lines;
    for (size_t i = result + 1; i < clips.size(); ++i) {
        EXPECT_FALSE(startsWith(clips[i], "MG_BDS_")) << clips[i];
        if (startsWith(clips[i], "CS_CUST_")) pickup_lines.push_back(clips[i]);
    }
    ASSERT_EQ(pickup_lines.size(), 4u);
    EXPECT_NE(pickup_lines[0].find("_4.ogg"), std::string::npos) << pickup_lines[0];
    EXPECT_TRUE(startsWith(pickup_lines[1], "CS_CUST_PELLINE_")) << pickup_lines[1];
    EXPECT_NE(pickup_lines[2].find("_5.ogg"), std::string::npos) << pickup_lines[2];
    EXPECT_TRUE(startsWith(pickup_lines[3], "CS_CUST_PELLINE_")) << pickup_lines[3];
}

}  // namespace
}  // namespace e2e
