// The dress-up game's level record, its level table, the random subsets and the request speaker.
#include <algorithm>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../sound/SoundFixture.h"
#include "GameTestSupport.h"
#include "dslib/core/GlobalTable.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/resource/FileResourceFactory.h"
#include "game/dressup/ODGLevelInfo.h"
#include "game/dressup/RequestSpeaker.h"
#include "game/shell/Globals.h"
#include "spriteobject/SpriteObjectTestSupport.h"
#include "titlekit/table.h"

namespace {

using namespace game::odgdefs;

// Each case is {count, base, size, written}: out has size slots pre-filled with 99, and only the
// first written slots may take values from base to base+count-1. For {2, 0, 3, 2} there are two
// candidates for three slots, so the third keeps 99. For {5, 10, 5, 5} strict ascent forces
// exactly 10..14.
TEST(DressupRandomNumbers, DistinctAscendingInRangeAndLeavesTheRest)
{
    const struct {
        unsigned count, base, size, written;
    } cases[] = {{5, 0, 2, 2}, {5, 0, 0, 3}, {2, 0, 3, 2}, {5, 10, 5, 5}, {0, 0, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + "/" + std::to_string(c.size));
        for (int run = 0; run < 200; ++run) {
            std::vector<unsigned> out(c.size, 99);
            generateRandomNumbers(c.count, c.base, out);
            // An empty output vector comes back with three slots, as the {5, 0, 0, 3} case shows;
            // any other size is kept.
            ASSERT_EQ(out.size(), c.size == 0 ? 3u : c.size);
            for (unsigned i = 0; i < c.written; ++i) {
                EXPECT_GE(out[i], c.base);
                EXPECT_LT(out[i], c.base + c.count);
                if (i > 0) {
                    EXPECT_LT(out[i - 1], out[i]);
                }
            }
            // Slots past the written count must still hold the 99 sentinel.
            for (size_t i = c.written; i < c.size; ++i) {
                EXPECT_EQ(out[i], 99u);
            }
        }
    }
    // Every pair of 0..4 turns up: no candidate is out of reach.
    std::set<std::pair<unsigned, unsigned>> pairs;
    // Outputs are ascending, so each draw is an unordered pair of 0..4, and there are 10 of those.
    // Over 2000 runs all 10 must appear.
    for (int run = 0; run < 2000; ++run) {
        std::vector<unsigned> out(2);
        generateRandomNumbers(5, 0, out);
        pairs.insert({out[0], out[1]});
    }
    EXPECT_EQ(pairs.size(), 10u);
}

// The expected counts are fixed case by case rather than by one formula. With one requirement,
// each colour-count step adds one up to 4, so {1, 9} also gives 4. With three requirements, every
// case shown gives 3.
TEST(DressupLevelInfo, ColoursAskedForByRequirementsAndColourCount)
{
    const struct {
        unsigned reqs, colorCount, asked;
    } cases[] = {{1, 0, 1}, {1, 1, 2}, {1, 2, 3}, {1, 3, 4}, {1, 9, 4}, {2, 0, 2}, {2, 1, 5}, {2, 2, 2},
                 {2, 4, 4}, {2, 5, 5}, {3, 0, 3}, {3, 7, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(ODGLevelInfo::colorsToRequest(c.reqs, c.colorCount), c.asked) << c.reqs << "/" << c.colorCount;
    }
}

TEST(DressupLevelInfo, PuttingColoursIntoRequirements)
{
    std::vector<ColorRequirement> reqs = {{QUALIFIER_ALL, COLOR_NONE}, {QUALIFIER_EXTRA_COLOR, COLOR_BLUE}, {}};
    ODGLevelInfo info(reqs, 1, 2, 3);
    EXPECT_TRUE(reqs.empty());
    EXPECT_TRUE(info.qualifiers.empty());
    std::vector<unsigned> colors = {COLOR_PINK, COLOR_YELLOW, COLOR_GREEN, COLOR_PURPLE};
    info.setUpReqListWithColors(colors);
    // Filling the three requirements takes colours from the front of the list, which shrinks from
    // four entries to three.
    EXPECT_EQ(colors.size(), 3u);
    // The earlier extra colour keeps its mark and does not use up the one extra this count allows.
    const ColorRequirement expected[] = {
        {QUALIFIER_ALL, COLOR_PINK}, {QUALIFIER_EXTRA_COLOR, COLOR_YELLOW}, {QUALIFIER_EXTRA_COLOR, COLOR_GREEN}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(info.requirements[i].qualifier, expected[i].qualifier) << i;
        EXPECT_EQ(info.requirements[i].color, expected[i].color) << i;
    }
    // An empty colour list is passed again, and the record has no qualifiers for refreshColors to
    // draw. The first requirement must therefore keep the pink set above.
    std::vector<unsigned> none;
    info.setUpReqListWithColors(none);
    info.refreshColors();  // no qualifiers to draw for: nothing changes
    EXPECT_EQ(info.requirements[0].color, COLOR_PINK);
}

class DressupLevelRows : public gametest::SaveFixture {};

// The cases show how row codes map to qualifiers: 0 is all, 1 is at least one, 2 is none of, 3 is
// no requirement. The colour count can also turn free slots into extra colours. Codes 0,3,3 give
// one extra at count 1 and two at count 2, while 1,2,3 gets an extra only at count 1.
TEST_F(DressupLevelRows, RowQualifiersAndDrawnColours)
{
    startGame();
    const struct {
        uint8_t q1, q2, q3;
        uint16_t colorCount;
        ColorQualifier qualifiers[3];
        ColorQualifier reqs[3];
    } cases[] = {
        {1, 3, 1, 0, {QUALIFIER_AT_LEAST_ONE, QUALIFIER_NO_REQUIREMENT, QUALIFIER_NO_REQUIREMENT},
         {QUALIFIER_AT_LEAST_ONE, QUALIFIER_NO_REQUIREMENT, QUALIFIER_NO_REQUIREMENT}},
        {0, 3, 3, 1, {QUALIFIER_ALL, QUALIFIER_NO_REQUIREMENT, QUALIFIER_NO_REQUIREMENT},
         {QUALIFIER_ALL, QUALIFIER_EXTRA_COLOR, QUALIFIER_NO_REQUIREMENT}},
        {0, 3, 3, 2, {QUALIFIER_ALL, QUALIFIER_NO_REQUIREMENT, QUALIFIER_NO_REQUIREMENT},
         {QUALIFIER_ALL, QUALIFIER_EXTRA_COLOR, QUALIFIER_EXTRA_COLOR}},
        {1, 2, 3, 1, {QUALIFIER_AT_LEAST_ONE, QUALIFIER_NONE_OF, QUALIFIER_NO_REQUIREMENT},
         {QUALIFIER_AT_LEAST_ONE, QUALIFIER_NONE_OF, QUALIFIER_EXTRA_COLOR}},
        {1, 2, 3, 2, {QUALIFIER_AT_LEAST_ONE, QUALIFIER_NONE_OF, QUALIFIER_NO_REQUIREMENT},
         {QUALIFIER_AT_LEAST_ONE, QUALIFIER_NONE_OF, QUALIFIER_NO_REQUIREMENT}},
        {0, 1, 2, 5, {QUALIFIER_ALL, QUALIFIER_AT_LEAST_ONE, QUALIFIER_NONE_OF},
         {QUALIFIER_ALL, QUALIFIER_AT_LEAST_ONE, QUALIFIER_NONE_OF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.q1) + std::to_string(c.q2) + std::to_string(c.q3) + "/" +
                     std::to_string(c.colorCount));
        game::OrletConfigData row;
        row.level = 2;
        row.subLevel = 1;
        row.colorCount = c.colorCount;
        row.qualifier1 = c.q1;
        row.qualifier2 = c.q2;
        row.qualifier3 = c.q3;
        // The second pass redraws the colours with refreshColors; the qualifiers and the shape of
        // the requirements must not change.
        for (int pass = 0; pass < 2; ++pass) {
            ODGLevelInfo info(&row);
            if (pass == 1) info.refreshColors();
            ASSERT_EQ(info.qualifiers.size(), 3u);
            ASSERT_EQ(info.requirements.size(), 3u);
            std::set<int> colours;
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(info.qualifiers[i], c.qualifiers[i]) << i;
                EXPECT_EQ(info.requirements[i].qualifier, c.reqs[i]) << i;
                if (c.reqs[i] == QUALIFIER_NO_REQUIREMENT) {
                    EXPECT_EQ(info.requirements[i].color, COLOR_NONE) << i;
                } else {
                    EXPECT_LT(info.requirements[i].color, COLOR_COUNT) << i;
                    colours.insert(info.requirements[i].color);
                }
            }
            // Drawn colours are distinct: the set of colours is as large as the number of slots
            // that carry a requirement.
            EXPECT_EQ(colours.size(), size_t(std::count_if(c.reqs, c.reqs + 3, [](ColorQualifier q) {
                          return q != QUALIFIER_NO_REQUIREMENT;
                      })));
        }
    }
}

// The level table served from memory as a titlekit-written file.
class DressupLevelTable : public gametest::SaveFixture {
protected:
    void SetUp() override
    {
        gametest::SaveFixture::SetUp();
        m_resources.manager().appendFactory(new dslib::FileResourceFactory());
        startGame();
    }
    // Builds a table of 12-byte rows. An empty row list is written as four zero bytes. countDelta
    // is then added to the first byte, so the stored row count can disagree with the rows actually
    // present.
    void addTable(const std::vector<std::vector<uint8_t>>& rows, int32_t countDelta = 0)
    {
        titlekit::BinaryTable table;
        table.rowSize = 12;
        table.rows = rows;
        std::vector<uint8_t> bytes;
        std::string error;
        if (rows.empty()) {
            bytes.assign(4, 0);
        } else {
            ASSERT_TRUE(titlekit::writeBinaryTable(table, bytes, error)) << error;
        }
        bytes[0] = static_cast<uint8_t>(bytes[0] + countDelta);
        // registerRamFile is given a pointer into the buffer. A deque keeps earlier buffers at the
        // same address when a new one is pushed, so tables registered before stay readable.
        m_files.push_back(bytes);
        ASSERT_TRUE(theDSLib.m_pFileMan->registerRamFile(ODG_LEVEL_INFO_FILE, m_files.back().data(),
                                                         static_cast<unsigned>(m_files.back().size())));
    }
    // Byte layout: u16 level, u16 sub-level, u16 colour count, the first qualifier code, two codes
    // of 3 and three zero bytes, 12 bytes in all.
    static std::vector<uint8_t> row(unsigned level, unsigned subLevel, unsigned colorCount, unsigned q1)
    {
        return titlekit::TableRow().u16(level).u16(subLevel).u16(colorCount).u8(q1).u8(3).u8(3).zeros(3).bytes();
    }
    // Nine rows for levels and sub-levels 1..3. The first qualifier code is (level + subLevel) %
    // 3, so a loaded record shows which row it came from; level 2, sub-level 3 gives code 2.
    static std::vector<std::vector<uint8_t>> grid()
    {
        std::vector<std::vector<uint8_t>> rows;
        for (unsigned l = 1; l <= 3; ++l) {
            for (unsigned s = 1; s <= 3; ++s) rows.push_back(row(l, s, 0, (l + s) % 3));
        }
        return rows;
    }

    sprite_test::ResourceScope m_resources;
    std::deque<std::vector<uint8_t>> m_files;
};

// Each case maps the player's level and sub-level to the row expected. Sub-level 5 of level 2
// gives row 2/3, level 9 gives 3/2, and 7/8 gives the last row 3/3.
TEST_F(DressupLevelTable, PlayerLevelsAreCappedAtTheLastRow)
{
    addTable(grid());
    const struct {
        unsigned level, subLevel, rowLevel, rowSubLevel;
    } cases[] = {{1, 1, 1, 1}, {2, 5, 2, 3}, {9, 2, 3, 2}, {7, 8, 3, 3}, {3, 1, 3, 1}};
    for (const auto& c : cases) {
        dslib::Ref<ODGLevelInfo> info = loadLevelInfo(c.level, c.subLevel);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->level, c.rowLevel);
        EXPECT_EQ(info->subLevel, c.rowSubLevel);
        EXPECT_EQ(info->qualifiers[0], static_cast<ColorQualifier>((c.rowLevel + c.rowSubLevel) % 3));
    }
}

// Only 1/1 and 3/3 exist, so 2/2 must come from the last row. That row's qualifier code 2 reads as
// none of.
TEST_F(DressupLevelTable, MissingPairFallsBackToTheLastRow)
{
    addTable({row(1, 1, 0, 0), row(3, 3, 0, 2)});
    dslib::Ref<ODGLevelInfo> info = loadLevelInfo(2, 2);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->level, 3);
    EXPECT_EQ(info->qualifiers[0], QUALIFIER_NONE_OF);
}

TEST_F(DressupLevelTable, DamagedOrEmptyTablesGiveNoRecord)
{
    EXPECT_FALSE(loadLevelInfo(1, 1));  // no file at all
    // Raising the first byte by one makes the header count one row more than the file holds.
    addTable(grid(), 1);                // one row more counted than stored
    EXPECT_FALSE(loadLevelInfo(1, 1));
}

TEST_F(DressupLevelTable, TableWithNoRowsGivesNoRecord)
{
    addTable({});
    EXPECT_FALSE(loadLevelInfo(1, 1));
}

// The speaker over the stand-in's sound channel, installed in the global table.
class DressupSpeaker : public soundtest::SoundFixture {
protected:
    void SetUp() override
    {
        soundtest::SoundFixture::SetUp();
        m_previous = theDSLib.m_pCarvSound;
        theDSLib.m_pCarvSound = &sound();
    }
    void TearDown() override
    {
        theDSLib.m_pCarvSound = m_previous;
        soundtest::SoundFixture::TearDown();
    }
    // Every StartAudio call in the trace is reduced to its file name by dropping everything up to
    // the last slash.
    std::vector<std::string> started() const
    {
        std::vector<std::string> names;
        for (const auto& line : soundtest::callsOf(trace(), "StartAudio")) {
            const std::string path = line.text("path");
            names.push_back(path.substr(path.rfind('/') + 1));
        }
        return names;
    }
    dslib::CarvSound* m_previous = nullptr;
};

// Each spoken requirement gives a qualifier clip and then a colour clip. The qualifier clip
// depends on the position as well as the qualifier: all is QUEST1 in the first slot and QUEST2 in
// the second. In these cases an extra colour is never spoken, and an empty or extra first slot
// leaves nothing to say.
TEST_F(DressupSpeaker, FileChainsOfRequests)
{
    const ColorRequirement none{};
    const struct {
        std::vector<ColorRequirement> request;
        std::vector<std::string> files;
    } cases[] = {
        {{{QUALIFIER_AT_LEAST_ONE, COLOR_BLUE}, {QUALIFIER_NONE_OF, COLOR_PINK}, none},
         {"MG_OD_NA_QUEST3.ogg", "COLOR_BLUE_2.ogg", "MG_OD_NA_QUEST10.ogg", "COLOR_PINK_2.ogg"}},
        {{{QUALIFIER_ALL, COLOR_GREEN}, {QUALIFIER_ALL, COLOR_PURPLE}, {QUALIFIER_AT_LEAST_ONE, COLOR_YELLOW}},
         {"MG_OD_NA_QUEST1.ogg", "COLOR_GREEN_2.ogg", "MG_OD_NA_QUEST2.ogg", "COLOR_PURPLE_2.ogg",
          "MG_OD_NA_QUEST4.ogg", "COLOR_YELLOW_2.ogg"}},
        {{{QUALIFIER_NONE_OF, COLOR_BLUE}, {QUALIFIER_EXTRA_COLOR, COLOR_PINK}, none},
         {"MG_OD_NA_QUEST8.ogg", "COLOR_BLUE_2.ogg"}},
        {{{QUALIFIER_EXTRA_COLOR, COLOR_BLUE}, {QUALIFIER_ALL, COLOR_PINK}}, {}},
        {{none, {QUALIFIER_ALL, COLOR_PINK}}, {}},
        // A requirement whose colour was never drawn is not spoken.
        {{{QUALIFIER_ALL, COLOR_BLUE}, {QUALIFIER_ALL, COLOR_NONE}}, {"MG_OD_NA_QUEST1.ogg", "COLOR_BLUE_2.ogg"}},
    };
    for (const auto& c : cases) {
        RequestSpeaker speaker;
        speaker.setUpRequest(c.request);
        EXPECT_EQ(speaker.getFiles(), c.files);
    }
    RequestSpeaker speaker;
    speaker.setUpRequest(cases[0].request);
    // An empty request leaves the earlier chain of four files in place.
    speaker.setUpRequest({});
    EXPECT_EQ(speaker.getFiles().size(), 4u);
}

TEST_F(DressupSpeaker, SpeaksTheChainInOrderThenGoesIdle)
{
    clip("MG_OD_NA_QUEST3.ogg", 100);
    clip("COLOR_BLUE_2.ogg", 100);
    RequestSpeaker speaker;
    EXPECT_FALSE(speaker.isSpeaking());
    // With no request set up, starting opens no sound, and the handle stays at -1.
    speaker.startSpeaking();  // nothing to say yet
    EXPECT_EQ(speaker.getHandle(), -1);
    speaker.setUpRequest({{QUALIFIER_AT_LEAST_ONE, COLOR_BLUE}});
    speaker.startSpeaking();
    EXPECT_TRUE(speaker.isSpeaking());
    speaker.startSpeaking();  // already speaking: no second start
    for (int i = 0; i < 30; ++i) {
        frame();
        speaker.update();
    }
    // Once the chain has run out, the speaker is idle again: its handle is -1 and the file index
    // is back at 0, ready to repeat from the start.
    EXPECT_FALSE(speaker.isSpeaking());
    EXPECT_EQ(speaker.getHandle(), -1);
    EXPECT_EQ(speaker.getNextFile(), 0u);
    EXPECT_EQ(started(), (std::vector<std::string>{"MG_OD_NA_QUEST3.ogg", "COLOR_BLUE_2.ogg"}));
    const auto starts = soundtest::callsOf(trace(), "StartAudio");
    // The first clip is started with volume 80 and priority 192.
    EXPECT_EQ(starts[0].number("volume"), 80);
    EXPECT_EQ(starts[0].number("priority"), 192);
}

// The first qualifier clip is long, so it is still playing when the new request arrives.
// setUpRequest stops it and resets the index, and the next update starts the new chain with no
// further startSpeaking.
TEST_F(DressupSpeaker, NewRequestStopsTheRunningChainAndStartsOnTheNextUpdate)
{
    clip("MG_OD_NA_QUEST3.ogg", 1000);
    clip("MG_OD_NA_QUEST8.ogg", 100);
    clip("COLOR_PINK_2.ogg", 100);
    RequestSpeaker speaker;
    speaker.setUpRequest({{QUALIFIER_AT_LEAST_ONE, COLOR_BLUE}});
    speaker.startSpeaking();
    const int32_t first = speaker.getHandle();
    speaker.setUpRequest({{QUALIFIER_NONE_OF, COLOR_PINK}});
    EXPECT_FALSE(sound().isSFXPlaying(static_cast<uint32_t>(first)));
    EXPECT_EQ(speaker.getNextFile(), 0u);
    frame();
    speaker.update();
    EXPECT_EQ(started(), (std::vector<std::string>{"MG_OD_NA_QUEST3.ogg", "MG_OD_NA_QUEST8.ogg"}));
}

// Only the two qualifier clips exist, so the blue colour word cannot be played.
TEST_F(DressupSpeaker, FileThatCannotPlayStopsTheChainUntilStartedAgain)
{
    clip("MG_OD_NA_QUEST3.ogg", 100);
    clip("MG_OD_NA_QUEST10.ogg", 100);  // the blue word is missing
    RequestSpeaker speaker;
    speaker.setUpRequest({{QUALIFIER_AT_LEAST_ONE, COLOR_BLUE}, {QUALIFIER_NONE_OF, COLOR_PINK}});
    speaker.startSpeaking();
    for (int i = 0; i < 20; ++i) {
        frame();
        speaker.update();
    }
    EXPECT_EQ(speaker.getHandle(), -1);
    // After the refusal, the index has moved past the blue word to the second qualifier clip.
    // Playback stays stopped there, so the next startSpeaking resumes at QUEST10 rather than at
    // the beginning.
    EXPECT_EQ(speaker.getNextFile(), 2u);
    // The module was asked for the missing word and refused it; nothing after it was asked for.
    EXPECT_EQ(started(), (std::vector<std::string>{"MG_OD_NA_QUEST3.ogg", "COLOR_BLUE_2.ogg"}));
    speaker.startSpeaking();
    EXPECT_NE(speaker.getHandle(), -1);
    EXPECT_EQ(started().back(), "MG_OD_NA_QUEST10.ogg");
}

}  // namespace
