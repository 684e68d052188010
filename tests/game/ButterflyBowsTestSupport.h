// Helpers of the phonics minigame's tests: its two tables written by titlekit, a stage with the
// sprites, menus and tables its pages read, the sequencer's queue as readable text, and touches.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "HudTestSupport.h"
#include "dslib/core/file/FileMan.h"
#include "game/butterflybows/ButterflyBowsDefs.h"
#include "game/butterflybows/ButterflyBowsGame.h"
#include "game/cutscenes/Cutscene.h"
#include "game/shell/RXPHubMenu.h"
#include "game/states/MinigameState.h"
#include "titlekit/table.h"

namespace bbtest {

struct LevelRow {
    unsigned level, numSubLevels, firstWordGroup, numQuestions, numChoices, flag;
};
struct WordRow {
    unsigned group;
    const char* word;
    const char* chunk1;
    const char* chunk2;
    const char* chunk3;
};

inline std::vector<uint8_t> tableBytes(uint32_t rowSize, const std::vector<std::vector<uint8_t>>& rows)
{
    titlekit::BinaryTable table;
    table.rowSize = rowSize;
    table.rows = rows;
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(titlekit::writeBinaryTable(table, bytes, error)) << error;
    return bytes;
}

inline std::vector<uint8_t> levelTable(const std::vector<LevelRow>& levels)
{
    std::vector<std::vector<uint8_t>> rows;
    for (const LevelRow& l : levels) {
        rows.push_back(titlekit::TableRow()
                           .u16(l.level).u16(l.numSubLevels).u16(l.firstWordGroup).u16(0xBEEF)
                           .u16(l.numQuestions).u16(l.numChoices).u8(l.flag).zeros(3)
                           .bytes());
    }
    return tableBytes(16, rows);
}

inline std::vector<uint8_t> wordTable(const std::vector<WordRow>& words)
{
    std::vector<std::vector<uint8_t>> rows;
    for (const WordRow& w : words) {
        rows.push_back(titlekit::TableRow()
                           .u16(w.group).text(25, w.word).text(16, w.chunk1).text(16, w.chunk2).text(16, w.chunk3)
                           .zeros(1)
                           .bytes());
    }
    return tableBytes(76, rows);
}

// The pages' menus: slots, flight corners, the bow box and the hint button at fixed places on the
// bottom screen. The word match's corners give slot n of d bows the box from (20 + 60 n, 20) to
// (60 + 60 n, 80); the bow box spans 100..160 x 150..180.
std::string introMenu();
std::string wordMatchMenu();
std::string bonusMenu();

// Every sprite the pages ask for, each 16 x 16 pixels (the bow box 60 x 30); the blinking plaque
// backer has 3 frames and the timer 16.
std::vector<std::string> spriteNames();

class ButterflyStage : public hudtest::HudFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    void useTables(const std::vector<LevelRow>& levels, const std::vector<WordRow>& words);
    void setLevel(unsigned level, unsigned subLevel);
    void setPlayedBefore(bool played);
    // The minigame state with a butterfly-bows hub; its first update builds the intro.
    game::ButterflyBowsGame& enter();
    // Switches the hub to the page and runs the update that builds it.
    template <class Page>
    Page& goTo(unsigned id)
    {
        m_hub->changeToMenu(id);
        m_hub->update();
        Page* page = dynamic_cast<Page*>(m_hub->getCurMenu());
        EXPECT_NE(page, nullptr);
        return *page;
    }

    // The sequencer's queue, one entry per segment: "line K", "say K", "sfx K", "pause N", "begin",
    // "call NAME" (NAME from the names given to nameCallback, else "call ?") and "until NAME" for a
    // callback held by a predicate.
    std::vector<std::string> script() const;
    void nameCallback(void (*fn)(void*), std::string const& name) { m_callbackNames[fn] = name; }
    void nameCallback(bool (*fn)(void*), std::string const& name) { m_predicateNames[fn] = name; }
    // Engine frames as the host drives them: the frame, then the sound channel's update (which ends
    // finished lines and starts queued ones).
    void play(unsigned count = 1);
    // Played frames until the sequencer has run empty (at most the given number).
    unsigned drain(unsigned most = 3000);

    // Touch events sent to the page's input entry.
    void touchDown(game::RXPHubMenu& page, int x, int y);
    void touchHeld(game::RXPHubMenu& page, int x, int y);
    void touchUp(game::RXPHubMenu& page, int x, int y);
    // Down at the point, held and released at the other.
    void drag(game::RXPHubMenu& page, dslib::basic_sVector<int> const& from, int toX, int toY);

    // The usage-log lines of answers (CorrectAnswer or WrongAnswer), each as "kind id".
    std::vector<std::string> loggedAnswers() const;

    game::ButterflyBowsGame* m_hub = nullptr;

private:
    void input(game::RXPHubMenu& page, bool touching, bool before, int x, int y);

    std::deque<std::vector<uint8_t>> m_tables;
    std::map<void (*)(void*), std::string> m_callbackNames;
    std::map<bool (*)(void*), std::string> m_predicateNames;
};

// Positions are fixed point: one pixel is this many units.
constexpr int kPx = 4096;

// A recorded spoken sequence, a step a line ("line CLIP", "call name", "pause N", ...).
using Script = std::vector<std::string>;

// The script without the short pauses that go before lines on a busy sequencer.
Script withoutLeadIns(Script script);

// The centre of a box in whole pixels, z 0.
dslib::basic_sVector<int> centreOf(dslib::basic_sBox<int> const& box);

}  // namespace bbtest
