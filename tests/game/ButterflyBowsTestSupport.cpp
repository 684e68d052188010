/*
 * Builds the three pages' menu descriptions as JSON text and the list of sprite resources, then
 * implements the ButterflyStage fixture on top of HudFixture. SetUp registers the sprites and
 * menus. useTables turns table rows into bytes held in m_tables and registers them as RAM files
 * under the minigame's table paths. enter switches to the minigame state and keeps the hub in
 * m_hub, which goTo relies on. script, play, drain and the touch helpers then drive the hub and
 * read its cutscene queue and usage log. Tables and the save's level are set before enter, and
 * TearDown stops the cutscene before unregistering the tables.
 */
#include "ButterflyBowsTestSupport.h"

#include <algorithm>

#include "game/minigame/MinigamePage.h"
#include "dslib/sound/CarvSound.h"
#include "game/save/Save.h"

namespace bbtest {

namespace {

// Pastes name and resource into the JSON unescaped, so neither may contain a quote or backslash;
// the record flag and position are always present.
std::string sprite(std::string const& name, std::string const& resource, int x, int y)
{
    return R"({"name": ")" + name + R"(", "record": true, "resource": ")" + resource + R"(", "position": [)" +
           std::to_string(x) + ", " + std::to_string(y) + "]}";
}

// Same shape as a sprite without a resource: a named point, used for flight-box corners.
std::string marker(std::string const& name, int x, int y)
{
    return R"({"name": ")" + name + R"(", "record": true, "position": [)" + std::to_string(x) + ", " +
           std::to_string(y) + "]}";
}

// Joins the sprites into bottomMenu's spriteObject array and adds the back button (id 99) and hint
// button (id 110) every page shares. extra is spliced in right after the array's closing bracket,
// so it must be empty or start with ", ".
std::string menu(std::vector<std::string> const& sprites, std::string const& extra)
{
    std::string joined;
    for (std::string const& s : sprites) {
        // The separator goes only between items: {"a", "b"} gives "a, b", and an empty list gives
        // "[]".
        joined += (joined.empty() ? "" : ", ") + s;
    }
    return R"({"bottomMenu": {"menuProperties": {}, "spriteObject": [)" + joined + "]" + extra +
           R"(, "button": [{"name": "back", "record": true, "id": 99, "resource": "hud/back", "position": [300, 220]})" +
           R"(, {"name": "buttonHint", "record": true, "id": 110, "resource": "hud/hint", "position": [220, 200]}]}})";
}

}  // namespace

std::string introMenu()
{
    // Orlet carries no resource or position. The single corner pair (40, 40) to (200, 120) is the
    // one flight box all intro bows share.
    std::vector<std::string> s = {R"({"name": "Orlet", "record": true})", marker("topLeft", 40, 40),
                                  marker("bottomRight", 200, 120)};
    // Six slots, slotBow01 to slotBow06, at x = 30, 60 … 180 and y = 10.
    for (int n = 1; n <= 6; ++n) {
        s.push_back(sprite("slotBow0" + std::to_string(n), "mg/slot", 30 * n, 10));
    }
    return menu(s, "");
}

std::string wordMatchMenu()
{
    std::vector<std::string> s = {
        R"({"name": "Orlet", "record": true})",
        sprite("BowBox_Front", "mg/box", 100, 150),
        sprite("BowBox_Back", "mg/box", 100, 150),
        sprite("stylusSprite", "mg/stylus", 0, 0),
        sprite("boxHighlight", "mg/highlight", 100, 150),
    };
    // Three bow positions at x = 60, 120 and 180, each with a slot and a transitionOut sprite 20
    // pixels lower.
    for (int n = 1; n <= 3; ++n) {
        s.push_back(sprite("slotBow0" + std::to_string(n), "mg/slot", 60 * n, 100));
        s.push_back(sprite("transitionOutBow0" + std::to_string(n), "mg/slot", 60 * n, 120));
    }
    // One corner pair per slot n of each bow count d, named "topLeft<n>_<d>" and
    // "bottomRight<n>_<d>", six layouts in all. For n = 1 and d = 2 this gives topLeft1_2 at (60,
    // 20) and bottomRight1_2 at (90, 40).
    for (int d = 1; d <= 3; ++d) {
        for (int n = 1; n <= d; ++n) {
            const std::string layout = std::to_string(n) + "_" + std::to_string(d);
            s.push_back(marker("topLeft" + layout, 50 * n + 5 * d, 10 * d));
            s.push_back(marker("bottomRight" + layout, 50 * n + 5 * d + 30, 10 * d + 20));
        }
    }
    return menu(s, "");
}

std::string bonusMenu()
{
    std::vector<std::string> s = {
        R"({"name": "Orlet", "record": true})",
        sprite("BowBox_Front", "mg/box", 100, 150),
        sprite("timer", "mg/timer", 10, 200),
        sprite("boxHighlight", "mg/highlight", 100, 150),
        marker("topLeft", 20, 20),
        marker("bottomRight", 220, 100),
    };
    // Five slots at x = 40 … 200 and y = 60. The one corner pair (20, 20) to (220, 100) is shared
    // by all of them.
    for (int n = 1; n <= 5; ++n) {
        s.push_back(sprite("slotBow0" + std::to_string(n), "mg/slot", 40 * n, 60));
    }
    // The counter label goes in through menu's extra text, so the string starts with ", ".
    return menu(s, R"(, "label": [{"name": "counter", "record": true, "position": [200, 200]}])");
}

std::vector<std::string> spriteNames()
{
    std::vector<std::string> names = {
        "minigames/ButterflyBow/Icon_Backer",
        "minigames/ButterflyBow/Icon_Backer_highlight",
        "minigames/ButterflyBow/Small_Bow_Flutter_Purple",
        "minigames/ButterflyBow/Small_Bow_Flutter",
        "tools/broken",
        "mg/slot",
        "mg/stylus",
        "mg/highlight",
        "hud/back_up",
        "hud/hint_up",
    };
    // One sprite for each coloured butterfly name, prefixed with the minigame's base path, so the
    // list grows with that table.
    for (const char* colour : game::bbgdefs::COLORED_BFLY_NAMES) {
        names.push_back(std::string(game::bbgdefs::BASE_PATH_TO_COLORED_BFLYS) + colour);
    }
    // Word icons for the words the tests use, in the letter case the pages look them up by.
    for (const char* word : {"bed", "cat", "dog", "hen", "pig", "sun", "Fox", "red"}) {
        names.push_back(std::string("minigames/shared/icons/") + word);
    }
    return names;
}

// The base fixture must set up first. The blinking backer, the box and the timer are added
// separately with their own sizes and frame counts; everything else uses addSprites' defaults.
void ButterflyStage::SetUp()
{
    HudFixture::SetUp();
    addSprites(spriteNames());
    addSprites({"minigames/ButterflyBow/Icon_Backer_blink"}, 16, 16, 3);
    addSprites({"mg/box"}, 60, 30);
    addSprites({"mg/timer"}, 16, 16, 16);
    addMenu("ButterflyBows_Intro", introMenu());
    addMenu("ButterflyBows_WordMatch", wordMatchMenu());
    addMenu("ButterflyBows_BonusRound", bonusMenu());
}

// Terminates a still-running sequence before the base teardown, then unregisters both table paths
// whether or not useTables registered them.
void ButterflyStage::TearDown()
{
    if (the.m_pCutscene != nullptr) {
        the.m_pCutscene->terminate();
    }
    theDSLib.m_pFileMan->unregisterRamFile(game::bbgdefs::LEVEL_TABLE_PATH);
    theDSLib.m_pFileMan->unregisterRamFile(game::bbgdefs::WORD_TABLE_PATH);
    HudFixture::TearDown();
}

void ButterflyStage::useTables(const std::vector<LevelRow>& levels, const std::vector<WordRow>& words)
{
    // Each table is built, kept in m_tables, and registered by pointer and size. m_tables is a
    // deque, so push_back leaves earlier buffers where they are and their registered pointers stay
    // valid. ASSERT_TRUE returns from this function on the first failed registration.
    for (auto const& file : {std::make_pair(game::bbgdefs::LEVEL_TABLE_PATH, levelTable(levels)),
                             std::make_pair(game::bbgdefs::WORD_TABLE_PATH, wordTable(words))}) {
        m_tables.push_back(file.second);
        ASSERT_TRUE(theDSLib.m_pFileMan->registerRamFile(file.first, m_tables.back().data(),
                                                         static_cast<unsigned>(m_tables.back().size())));
    }
}

void ButterflyStage::setLevel(unsigned level, unsigned subLevel)
{
    // Writes straight into the current save slot's record; values above 255 wrap when narrowed to
    // uint8_t.
    save::MinigameData& data = slot().minigames[game::MinigamesEnum::BUTTERFLY_BOWS];
    data.level = static_cast<uint8_t>(level);
    data.subLevel = static_cast<uint8_t>(subLevel);
}

void ButterflyStage::setPlayedBefore(bool played)
{
    slot().minigames[game::MinigamesEnum::BUTTERFLY_BOWS].playthroughs = played ? 1 : 0;
}

game::ButterflyBowsGame& ButterflyStage::enter()
{
    // The parameters name the minigame and pass 0. The state change happens inside change, so the
    // current state can be inspected right after.
    change(game::MinigameState::ID,
           boost::make_shared<game::MinigameStateParameters>(game::MinigamesEnum::BUTTERFLY_BOWS, 0));
    auto* state = dynamic_cast<game::MinigameState*>(m_game->getCurrentState());
    EXPECT_NE(state, nullptr);
    // m_hub stays null if the state or its minigame is not of the expected type; goTo dereferences
    // it.
    m_hub = state != nullptr ? dynamic_cast<game::ButterflyBowsGame*>(state->getMinigame()) : nullptr;
    EXPECT_NE(m_hub, nullptr);
    return *m_hub;
}

// Renders each queued segment as one line of text. Sound segments print their clip key. Callbacks
// print the name registered through nameCallback, or "?". Types without a case print their number,
// so new segment types still show up in expectations.
std::vector<std::string> ButterflyStage::script() const
{
    using Seq = game::ics::Cutscene;
    std::vector<std::string> out;
    for (Seq::Segment const* s : the.m_pCutscene->getQueue()) {
        switch (s->type) {
        case Seq::SEG_BEGIN:
            out.push_back("begin");
            break;
        case Seq::SEG_DIALOG:
            out.push_back(std::string("line ").append(static_cast<Seq::SoundSegment const*>(s)->name.key()));
            break;
        case Seq::SEG_SFX:
            out.push_back(std::string("sfx ").append(static_cast<Seq::SoundSegment const*>(s)->name.key()));
            break;
        case Seq::SEG_CHARACTER_DIALOG_STATE:
            out.push_back(std::string("say ").append(static_cast<Seq::CharacterDialogStateSegment const*>(s)->voKey.key()));
            break;
        case Seq::SEG_DELAY:
            out.push_back("pause " + std::to_string(static_cast<Seq::DelaySegment const*>(s)->ticks));
            break;
        case Seq::SEG_CALLBACK: {
            auto const* call = static_cast<Seq::CallbackSegment const*>(s);
            auto const name = m_callbackNames.find(call->fn);
            std::string text = "call " + (name != m_callbackNames.end() ? name->second : std::string("?"));
            // A callback with a predicate is held until that predicate reports done, which is
            // rendered as "call NAME until NAME".
            if (call->isDone != nullptr) {
                auto const until = m_predicateNames.find(call->isDone);
                text += " until " + (until != m_predicateNames.end() ? until->second : std::string("?"));
            }
            out.push_back(text);
            break;
        }
        default:
            out.push_back("segment " + std::to_string(s->type));
            break;
        }
    }
    return out;
}

void ButterflyStage::play(unsigned count)
{
    // Each frame is followed by the sound update, so lines a frame finished are ended and queued
    // ones started before the next frame.
    for (unsigned i = 0; i < count; ++i) {
        frame();
        the.m_pCarvSound->update();
    }
}

// Returns the number of frames played: 0 if nothing is playing, and `most` if the sequence is
// still playing when the cap is reached.
unsigned ButterflyStage::drain(unsigned most)
{
    unsigned n = 0;
    while (the.m_pCutscene->isPlaying() && n < most) {
        play();
        ++n;
    }
    return n;
}

// Builds one event per call: down (true, false) is held 1 frame, held (true, true) is held 2, and
// up (false, true) is released 1. The last position equals the current one, so no movement is
// reported. Coordinates are cast to uint16_t, so negative values wrap.
void ButterflyStage::input(game::RXPHubMenu& page, bool touching, bool before, int x, int y)
{
    dslib::InputEvent event;
    event.touching = touching;
    event.lastTouching = before;
    event.releasedFrames = touching ? 0 : 1;
    event.heldFrames = touching ? (before ? 2 : 1) : 0;
    event.touchX = static_cast<uint16_t>(x);
    event.touchY = static_cast<uint16_t>(y);
    event.lastTouchX = event.touchX;
    event.lastTouchY = event.touchY;
    page.handleInput(dslib::Event<dslib::InputEvent>{nullptr, &event, nullptr, false});
}

void ButterflyStage::touchDown(game::RXPHubMenu& page, int x, int y) { input(page, true, false, x, y); }
void ButterflyStage::touchHeld(game::RXPHubMenu& page, int x, int y) { input(page, true, true, x, y); }
void ButterflyStage::touchUp(game::RXPHubMenu& page, int x, int y) { input(page, false, true, x, y); }

// from is in fixed point and shifted down to whole pixels, while the target is already in pixels.
// All three events go in without a frame between them.
void ButterflyStage::drag(game::RXPHubMenu& page, dslib::basic_sVector<int> const& from, int toX, int toY)
{
    touchDown(page, from.x >> 12, from.y >> 12);
    touchHeld(page, toX, toY);
    touchUp(page, toX, toY);
}

// Scans each log line for the three record kinds and takes the text after "questionId": up to the
// next comma or brace. A line with "record":"WrongAnswer" and "questionId":22 gives "WrongAnswer
// 22".
std::vector<std::string> ButterflyStage::loggedAnswers() const
{
    std::vector<std::string> out;
    for (std::string const& line : usageLog()) {
        for (const char* kind : {"CorrectAnswer", "WrongAnswer", "HintRequest"}) {
            if (line.find(std::string("\"record\":\"") + kind + "\"") == std::string::npos) {
                continue;
            }
            const std::string key = "\"questionId\":";
            const size_t at = line.find(key) + key.size();
            out.push_back(std::string(kind) + " " + line.substr(at, line.find_first_of(",}", at) - at));
        }
    }
    return out;
}

dslib::basic_sVector<int> centreOf(dslib::basic_sBox<int> const& box)
{
    // Truncates each corner to whole pixels, averages them with integer division, then scales back
    // by 4096. A box from 100 to 161 pixels gives 130 * 4096.
    return dslib::basic_sVector<int>((((box.minX >> 12) + (box.maxX >> 12)) / 2) * 4096,
                                     (((box.minY >> 12) + (box.maxY >> 12)) / 2) * 4096, 0);
}

Script withoutLeadIns(Script script)
{
    // Removes only exact "pause 20" entries; other pauses, such as "pause 60", stay.
    script.erase(std::remove(script.begin(), script.end(), "pause 20"), script.end());
    return script;
}

}  // namespace bbtest
