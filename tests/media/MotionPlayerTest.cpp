// The motion-video player's frame clock and record walk over a clip handed to it in memory (no clip
// loads from a file on this platform).
#include "dslib/media/MotionPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dslib::MotionPlayer;

// A player that takes its clip from the test.
struct ClipPlayer : MotionPlayer {
    using MotionPlayer::setClipData;
};

// The callback handed to the player is a plain function pointer with no context, so the payloads
// it gets are kept in this function-local static list, which SetUp empties before each test.
std::vector<std::string>& reported()
{
    static std::vector<std::string> payloads;
    return payloads;
}

void record(const void* payload)
{
    // Exactly three bytes are copied from wherever the payload points, with no search for a
    // terminator; this matches the three payload bytes of kEvent.
    reported().emplace_back(static_cast<const char*>(payload), 3);
}

// A 4-byte header with the frame count at byte 2, then the records.
std::vector<uint8_t> clip(uint16_t frames, const std::vector<std::vector<uint8_t>>& records)
{
    // The frame count is stored low byte first at bytes 2 and 3, so clip(100, ...) starts {0, 0,
    // 100, 0}; the records start at offset 4, which is why the tests pass 4 as the first record.
    std::vector<uint8_t> out = {0, 0, uint8_t(frames), uint8_t(frames >> 8)};
    for (const auto& r : records) out.insert(out.end(), r.begin(), r.end());
    return out;
}

// Seven bytes: a four-byte record header whose third byte, 3, matches the three payload bytes
// after it, so stepping past it moves the current record from 4 to 4 + 7 = 11.
const std::vector<uint8_t> kEvent = {12, 0, 3, 0, 'a', 'b', 'c'};
// A four-byte record with no payload; the player stops its walk on it (see the third test).
const std::vector<uint8_t> kFrame = {1, 0, 0, 0};

class MotionPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { reported().clear(); }
};

TEST_F(MotionPlayerTest, TheFrameStepPacesTheCounter)
{
    const std::vector<uint8_t> data = clip(100, {kFrame});
    struct Case {
        int step;
        std::vector<int> counters;  // after each of six updates
    };
    // Traced cases: 4096 advances the counter on each update; 8192 only on every second update (0,
    // 1, 1, 2, 2, 3); 12288 on every third (0, 0, 1, 1, 1, 2); 2048 gives the same counts as 4096.
    for (const Case& c : {Case{4096, {1, 2, 3, 4, 5, 6}}, Case{8192, {0, 1, 1, 2, 2, 3}}, Case{12288, {0, 0, 1, 1, 1, 2}},
                          Case{2048, {1, 2, 3, 4, 5, 6}}}) {
        SCOPED_TRACE(c.step);
        ClipPlayer player;
        EXPECT_EQ(player.getFrameStep(), 4096) << "one frame per engine frame by default";
        player.setClipData(data.data(), uint32_t(data.size()), 4);
        player.setFrameStep(c.step);
        std::vector<int> counters;
        for (int i = 0; i < 6; ++i) {
            player.update();
            counters.push_back(player.getFrameCounter());
        }
        EXPECT_EQ(counters, c.counters);
    }
}

TEST_F(MotionPlayerTest, AnEventRecordIsReportedOnceAndPassed)
{
    const std::vector<uint8_t> data = clip(1, {kEvent, kFrame});
    ClipPlayer player;
    player.setEventCallback(&record);
    player.setClipData(data.data(), uint32_t(data.size()), 4);
    player.update();
    EXPECT_EQ(reported(), std::vector<std::string>{"abc"});
    // The event record is passed and the frame record right after it, at 4 + 7, becomes current.
    EXPECT_EQ(player.getCurrentRecord(), 4u + 7u);
    player.update();
    player.update();
    // Two more updates report nothing more and leave the walk on the frame record at 11.
    EXPECT_EQ(reported().size(), 1u);
    EXPECT_EQ(player.getCurrentRecord(), 11u);

    // Looping goes back to the first record, whose event comes round again.
    player.setLoop(true);
    player.update();
    EXPECT_EQ(player.getFrameCounter(), 0);
    EXPECT_EQ(reported().size(), 2u);

    // Without a callback the record is passed all the same.
    player.setEventCallback(nullptr);
    // rewind sends the walk back to the first record, so the next update has to pass the event
    // record again, this time with no one to report it to.
    player.rewind();
    player.update();
    EXPECT_EQ(player.getCurrentRecord(), 11u);
}

TEST_F(MotionPlayerTest, WithinTheFrameCountTheNextFramesRecordBecomesCurrent)
{
    const std::vector<uint8_t> data = clip(3, {kFrame, kEvent});
    ClipPlayer player;
    player.setEventCallback(&record);
    player.setClipData(data.data(), uint32_t(data.size()), 4);
    // With the frame record first, the walk stays at offset 4 and the event behind it is never
    // reported, even though the counter reaches 5 with a frame count of 3.
    for (int i = 0; i < 5; ++i) player.update();
    EXPECT_EQ(player.getFrameCounter(), 5);
    EXPECT_EQ(player.getCurrentRecord(), 4u);
    EXPECT_TRUE(reported().empty());
}

TEST_F(MotionPlayerTest, RecordsOutsideTheClipAreNotRead)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        uint32_t first;
    };
    // Cases: the payload length 9 runs past the data; a record header of only two bytes; a first
    // offset of 200 in data that is far shorter; and data of two bytes, too short for the frame
    // count. In each case nothing is reported and the current record stays at the first offset.
    const std::vector<Case> cases = {
        {"payload past the end", clip(1, {{12, 0, 9, 0, 'a', 'b', 'c'}}), 4},
        {"header cut short", clip(1, {{12, 0}}), 4},
        {"first record past the end", clip(1, {kEvent}), 200},
        {"a header without its frame count", {0, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClipPlayer player;
        player.setEventCallback(&record);
        player.setClipData(c.data.data(), uint32_t(c.data.size()), c.first);
        player.update();
        EXPECT_TRUE(reported().empty());
        EXPECT_EQ(player.getCurrentRecord(), c.first);
    }
}

TEST_F(MotionPlayerTest, NothingHappensWithoutAClip)
{
    ClipPlayer player;
    player.setEventCallback(&record);
    player.update();
    EXPECT_EQ(player.getFrameCounter(), 0);
    // Without a clip, update moves neither the counter nor the accumulator.
    EXPECT_EQ(player.getAccumulator(), 0);

    const std::vector<uint8_t> data = clip(1, {kEvent});
    player.setClipData(data.data(), uint32_t(data.size()), 4);
    player.loadCutscene("cutscenes/any");  // loads nothing, keeps the clip
    EXPECT_TRUE(player.hasClip());
    player.deinit();
    EXPECT_FALSE(player.hasClip());
    // deinit drops the clip, so this update reports nothing even though the event record was never
    // reached.
    player.update();
    EXPECT_TRUE(reported().empty());

    dslib::MotionTexture texture;
    // init loads nothing from the path, so the texture holds no resource and reads 0 for frame
    // word 0 once deinit has run.
    texture.init("textures/any");
    texture.setFrame(3);
    EXPECT_FALSE(texture.holdsResource());
    texture.deinit();
    EXPECT_EQ(texture.getFrameWord(0), 0u);
}

}  // namespace
