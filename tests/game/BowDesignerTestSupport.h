// A stage for the bow designer's page tests: the game loop in the minigame state of the bow designer,
// its six menus served from memory with small sprites at known places, and helpers that open a page,
// touch the screen, press buttons and read what the sequencer holds.
#pragma once

#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "HudTestSupport.h"
#include "dslib/ui/NewRadioButton.h"
#include "game/bowdesigner/BowDesignerGame.h"
#include "game/cutscenes/Cutscene.h"
#include "game/minigame/MinigamePage.h"
#include "game/shell/Trinklet.h"
#include "game/states/MinigameState.h"

namespace bowdesignertest {

using hudtest::px;
using Seq = game::ics::Cutscene;
using Vec = dslib::basic_sVector<int>;
using sprite_test::ParamEntry;

// Spools 0..23 are 16 x 16 pixels at (10 + 30 * (id % 8), 10 + 30 * (id / 8)).
inline int spoolX(unsigned id) { return 10 + 30 * static_cast<int>(id % 8); }
// Spools run eight to a row, so spool 13 is in row 1, column 5, at (10 + 150, 10 + 30) = (160,
// 40).
inline int spoolY(unsigned id) { return 10 + 30 * static_cast<int>(id / 8); }

// Builds the ribbon-select page as JSON with 24 recorded, touchable spool sprites between the
// first sprite and the two highlights. The comma is left off before spool 0 so that the array
// stays valid.
inline std::string ribbonSelectMenu()
{
    std::string spools;
    for (unsigned id = 0; id < 24; ++id) {
        spools += std::string(id == 0 ? "" : ",") + R"({"name": "spool)" + std::to_string(id) +
                  R"(", "record": true, "touchable": true, "resource": "test/spool", "position": [)" +
                  std::to_string(spoolX(id)) + ", " + std::to_string(spoolY(id)) + "]}";
    }
    // The spool list is placed after the first sprite's trailing comma and is followed by one. The
    // confirm button (id 100) and the hint button (id 110) stand at the same places on every page
    // that has them.
    return R"({"bottomMenu": {"menuProperties": {},
    "spriteObject": [{"name": "Pelline", "record": true},)" +
           spools + R"(,
        {"name": "spoolHighlight", "record": true, "resource": "test/highlight", "visible": false},
        {"name": "buttonHighlighter", "record": true, "resource": "test/highlight", "position": [1, 1]}],
    "button": [{"name": "buttonConfirm", "record": true, "id": 100, "resource": "test/button", "position": [280, 200]},
        {"name": "hint", "record": true, "id": 110, "resource": "test/button", "position": [300, 10]}]}})";
}

// The scissors (two frames) cover (200, 100) to (232, 132).
inline char const* ribbonCutMenu()
{
    // The scissors, stylus and both ribbon sprites are marked hidden. Ribbon_flat and Ribbon_cut
    // share the position (60, 100).
    return R"({"bottomMenu": {"menuProperties": {},
    "spriteObject": [{"name": "Pelline", "record": true},
        {"name": "scissors", "record": true, "resource": "test/scissors", "position": [200, 100], "visible": false},
        {"name": "Spool", "record": true, "resource": "test/spool", "position": [20, 100]},
        {"name": "stylusSprite", "record": true, "resource": "test/stylus", "position": [210, 90], "visible": false},
        {"name": "Ribbon_flat", "record": true, "position": [60, 100], "visible": false},
        {"name": "Ribbon_cut", "record": true, "position": [60, 100], "visible": false}],
    "button": [{"name": "hint", "record": true, "id": 110, "resource": "test/button", "position": [300, 10]}]}})";
}

// The guides stand at the origin, so that their boxes are screen positions.
inline char const* createBowMenu()
{
    // Both guides ask for parameters of their own (loadParams). A test gives them boxes through
    // addSprite with a recipe that carries params.
    return R"({"bottomMenu": {"menuProperties": {},
    "spriteObject": [{"name": "Pelline", "record": true},
        {"name": "ribbonSprite", "record": true, "position": [100, 60]},
        {"name": "horizontalGuideSprite", "record": true, "resource": "test/guideA", "loadParams": true,
         "position": [0, 0], "visible": false},
        {"name": "circularGuideSprite", "record": true, "resource": "test/guideB", "loadParams": true,
         "position": [0, 0], "visible": false},
        {"name": "stylusSprite", "record": true, "resource": "test/stylus", "position": [10, 10], "visible": false}],
    "button": [{"name": "hint", "record": true, "id": 110, "resource": "test/button", "position": [300, 10]}]}})";
}

// The bow stand covers (100, 50) to (200, 130); gem buttons (ids 1..7) and the eraser (8) sit in a row
// at y 200, the glitter buttons (11..14) at y 170, each 16 x 16.
inline int gemButtonX(unsigned kind) { return 10 + 20 * static_cast<int>(kind); }
// Glitter buttons use the same 20-pixel spacing as the gems, so glitter 3 sits at x 70 and gem
// kind 6 (id 7) at x 130. The eraser is placed by hand at x 170.
inline int glitterButtonX(unsigned glitter) { return 10 + 20 * static_cast<int>(glitter); }
// With 16-pixel buttons, the gem row covers y 200..216 and the glitter row covers y 170..186, so
// the two rows never meet.
constexpr int kGemButtonY = 200;
constexpr int kGlitterButtonY = 170;

// Builds the decorate page. Seven gem radios (ids 1..7) and the eraser (id 8) share radio group 1,
// and four glitter radios (ids 11..14) share group 2, all inside one radioButton array.
inline std::string decorateMenu()
{
    static char const* const gems[] = {"gemRuby", "gemDiamond", "gemStar", "gemHeart",
                                       "gemPearl", "gemEmerald", "gemPurple"};
    static char const* const glitters[] = {"glitterGold", "glitterGreen", "glitterBlue", "glitterRed"};
    std::string radios;
    // Ids are kind + 1, so gemRuby (kind 0) gets id 1 at x 10. Every gem entry ends with a comma
    // because the eraser follows it.
    for (unsigned kind = 0; kind < 7; ++kind) {
        radios += R"({"name": ")" + std::string(gems[kind]) + R"(", "record": true, "id": )" +
                  std::to_string(kind + 1) + R"(, "radioGroupId": 1, "resource": "test/button", "position": [)" +
                  std::to_string(gemButtonX(kind)) + ", " + std::to_string(kGemButtonY) + "]},";
    }
    radios += R"({"name": "eraser", "record": true, "id": 8, "radioGroupId": 1, "resource": "test/button",
        "position": [170, 200]},)";
    // Glitter ids are index + 11. Only the last entry (index 3) has no comma, which closes the
    // array.
    for (unsigned glitter = 0; glitter < 4; ++glitter) {
        radios += R"({"name": ")" + std::string(glitters[glitter]) + R"(", "record": true, "id": )" +
                  std::to_string(glitter + 11) + R"(, "radioGroupId": 2, "resource": "test/button", "position": [)" +
                  std::to_string(glitterButtonX(glitter)) + ", " + std::to_string(kGlitterButtonY) + "]}" +
                  (glitter < 3 ? "," : "");
    }
    return R"({"bottomMenu": {"menuProperties": {},
    "spriteObject": [{"name": "Pelline", "record": true},
        {"name": "BowStand", "record": true, "position": [100, 50]},
        {"name": "bowGlitter", "record": true, "position": [5, 5], "visible": false},
        {"name": "stylusSprite", "record": true, "resource": "test/stylus", "visible": false},
        {"name": "placeGemStylus", "record": true, "resource": "test/stylus", "visible": false},
        {"name": "placeGemGem", "record": true, "visible": false},
        {"name": "buttonHighlighter", "record": true, "resource": "test/highlight", "visible": false}],
    "radioButton": [)" +
           radios + R"(],
    "button": [{"name": "buttonConfirm", "record": true, "id": 100, "resource": "test/button", "position": [280, 200]},
        {"name": "hint", "record": true, "id": 110, "resource": "test/button", "position": [300, 10]}]}})";
}

// Holds only the bow sprite and a confirm button (id 100) at the usual place.
inline char const* resultMenu()
{
    return R"({"bottomMenu": {"menuProperties": {},
    "spriteObject": [{"name": "Pelline", "record": true},
        {"name": "spriteBow", "record": true, "position": [120, 60]}],
    "button": [{"name": "buttonConfirm", "record": true, "id": 100, "resource": "test/button",
        "position": [280, 200]}]}})";
}

// Three sparkle positions lie along y 40, and a back button (id 99) sits at the origin.
inline char const* introMenu()
{
    return R"({"bottomMenu": {"menuProperties": {},
    "spriteObject": [{"name": "Pelline", "record": true},
        {"name": "sparklePos0", "record": true, "position": [40, 40]},
        {"name": "sparklePos1", "record": true, "position": [80, 40]},
        {"name": "sparklePos2", "record": true, "position": [120, 40]}],
    "button": [{"name": "back", "record": true, "id": 99, "resource": "test/button", "position": [0, 0]}]}})";
}

// Each test gets the HUD fixture with every sprite and menu the bow designer pages use, and bonus
// items cleared both in the static mask and in the save slot.
class BowDesignerFixture : public hudtest::HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        // 16 x 16 single sprites for the buttons, stylus, spools and the locked gem and glitter
        // icons, matching the sizes the menu comments give.
        addSprites({"test/button_up", "test/button_down", "test/button_go_up", "test/button_go_down",
                    "test/button_disabled_up", "test/stylus", "test/spool",
                    "minigames/BowDesigner/spools/spoolEmpty", "minigames/BowDesigner/dazzle/gem_locked_up",
                    "minigames/BowDesigner/dazzle/glitter_locked_up"},
                   16, 16);
        // Scissors and highlight are 32 x 32 with two frames. This gives the scissors box (200,
        // 100) to (232, 132).
        addSprites({"test/scissors", "test/highlight"}, 32, 32, 2);
        // One sprite for each spool id from 0 to 23, matching the spools built by
        // ribbonSelectMenu.
        for (unsigned id = 0; id < 24; ++id) {
            addSprites({"minigames/BowDesigner/spools/spool" + std::to_string(id)}, 16, 16);
        }
        // Gem art is numbered 1..7 like the gem button ids, not by the 0-based kind that
        // gemButtonX takes.
        for (unsigned kind = 1; kind <= 7; ++kind) {
            addSprites({"minigames/BowDesigner/dazzle/gem" + std::to_string(kind)}, 8, 8);
        }
        for (unsigned glitter = 1; glitter <= 4; ++glitter) {
            // Glitter overlays are 100 x 80, the size of the bow stand from (100, 50) to (200,
            // 130).
            addSprites({"minigames/BowDesigner/glitter/glitter" + std::to_string(glitter)}, 100, 80, 2);
        }
        addMenu("BowDesigner_Intro", introMenu());
        addMenu("BowDesigner_RibbonSelect", ribbonSelectMenu());
        addMenu("BowDesigner_RibbonCut", ribbonCutMenu());
        addMenu("BowDesigner_CreateBow", createBowMenu());
        addMenu("BowDesigner_DecorateBow", decorateMenu());
        addMenu("BowDesigner_Result", resultMenu());
        // Clears the bonus flags in both places that activate sets, so items from an earlier test
        // don't carry over.
        game::Trinklet::m_sTrinkLetsAvailable = 0;
        slot().trinkletBits = 0;
    }
    void TearDown() override
    {
        // Stops the sequencer before the base teardown runs, so no segment this test queued is
        // still playing at that point.
        the.m_pCutscene->terminate();
        game::Trinklet::m_sTrinkLetsAvailable = 0;
        HudFixture::TearDown();
    }

    // Serves a sprite of that name with parameters (boxes) of its own.
    void addSprite(std::string const& name, sprite_test::SpriteRecipe recipe)
    {
        // Lower-cases ASCII A..Z by hand before registering, so a mixed-case name is stored under
        // its lower-case key.
        std::string lowered = name;
        for (char& c : lowered) {
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        m_labels.resources().factory().add(lowered, std::move(recipe));
    }
    // Frames of w x h pixels, one tick each, with the parameters given.
    static sprite_test::SpriteRecipe recipe(unsigned frameCount, int w, int h, std::vector<ParamEntry> params)
    {
        // frames(frameCount, 1) gives frames of one tick each. Their size is then overwritten with
        // w x h.
        sprite_test::SpriteRecipe r = sprite_test::frames(frameCount, 1);
        for (sprite_test::FrameRecipe& f : r.frames) {
            f.w = w;
            f.h = h;
        }
        // An empty list leaves hasParams false, so the sprite reports no parameters instead of an
        // empty set.
        r.hasParams = !params.empty();
        r.params = std::move(params);
        return r;
    }

    // Bonus items switched on for the current player.
    void activate(std::vector<unsigned> const& items)
    {
        for (unsigned item : items) {
            // Items are bit numbers: item 3 sets 0x8 in both the static mask and the slot. Earlier
            // bits stay set.
            game::Trinklet::m_sTrinkLetsAvailable |= 1u << item;
            slot().trinkletBits |= 1u << item;
        }
    }
    void setPlayedBefore(bool played)
    {
        // Only the bow designer's playthrough count changes: 1 when played, 0 otherwise.
        slot().minigames[game::MinigamesEnum::BOW_DESIGNER].playthroughs = played ? 1 : 0;
    }

    // The minigame state of the bow designer, as the order scene starts it; its hub builds the intro.
    void enterDesigner()
    {
        change(game::MinigameState::ID,
               boost::make_shared<game::MinigameStateParameters>(game::MinigamesEnum::BOW_DESIGNER, 0));
        // The cast gives null if the current state's minigame is not a BowDesignerGame. ASSERT_NE
        // inside a void helper only leaves the helper, so the calling test goes on unless it
        // checks for a fatal failure.
        m_hub = dynamic_cast<game::BowDesignerGame*>(
            static_cast<game::MinigameState*>(m_game->getCurrentState())->getMinigame());
        ASSERT_NE(m_hub, nullptr);
    }
    // The page of that id, built by the hub's next update after the sequencer was cleared (a page is
    // only left once its own steps have run).
    template <class Page>
    Page* open(unsigned id)
    {
        the.m_pCutscene->terminate();
        m_hub->changeToMenu(id);
        // One hub update is enough to build the page. The dynamic_cast returns null if no page was
        // built or if it is not of type Page.
        m_hub->update();
        return dynamic_cast<Page*>(m_hub->getCurMenu());
    }

    static dslib::InputEvent event(bool touching, bool before, int x, int y, int lastX, int lastY)
    {
        dslib::InputEvent e;
        e.touching = touching;
        e.lastTouching = before;
        // The current touch is zeroed while the finger is up, but the last position is kept, so a
        // lift event still reports where the finger was.
        e.touchX = static_cast<uint16_t>(touching ? x : 0);
        e.touchY = static_cast<uint16_t>(touching ? y : 0);
        e.lastTouchX = static_cast<uint16_t>(lastX);
        e.lastTouchY = static_cast<uint16_t>(lastY);
        return e;
    }
    static void send(game::MinigamePage& page, dslib::InputEvent e)
    {
        // The event is passed by address and lives only for this call.
        page.handleInput(dslib::Event<dslib::InputEvent>{nullptr, &e, nullptr, false});
    }
    // A tap: down at the point, then lifted there.
    static void tap(game::MinigamePage& page, int x, int y)
    {
        // The press has no earlier touch (last 0, 0). The lift carries the point as its last
        // position and (0, 0) as its current one.
        send(page, event(true, false, x, y, 0, 0));
        send(page, event(false, true, 0, 0, x, y));
    }
    static void button(game::MinigamePage& page, dslib::ButtonState::Type state, unsigned id)
    {
        // The same state fills both state fields, so a press and a release are sent as two calls.
        dslib::ButtonEvent data{nullptr, 0, id, state, state};
        page.receive(dslib::Event<dslib::ButtonEvent>{nullptr, &data, nullptr, false});
    }
    // The voice-over keys of the queued lines (the narrator's and the host's), in order.
    static std::vector<std::string> queuedLines()
    {
        std::vector<std::string> keys;
        // Segments of other types are skipped, so the list holds only spoken lines, in queue
        // order.
        for (Seq::Segment const* s : the.m_pCutscene->getQueue()) {
            if (s->type == Seq::SEG_DIALOG) {
                keys.push_back(static_cast<Seq::SoundSegment const*>(s)->name);
            } else if (s->type == Seq::SEG_CHARACTER_DIALOG_STATE) {
                keys.push_back(static_cast<Seq::CharacterDialogStateSegment const*>(s)->voKey);
            }
        }
        return keys;
    }
    static std::vector<unsigned> queuedTypes()
    {
        // Unlike queuedLines, this lists every segment's type, spoken or not.
        std::vector<unsigned> types;
        for (Seq::Segment const* s : the.m_pCutscene->getQueue()) {
            types.push_back(s->type);
        }
        return types;
    }
    // Runs the sequencer until its queue is empty (lines without a clip end at once), at most n frames.
    void drainSequencer(unsigned n = 600)
    {
        // Stops as soon as the sequencer stops playing, so an idle sequencer costs no frames. n
        // keeps a stuck queue from hanging the test.
        for (unsigned i = 0; i < n && the.m_pCutscene->isPlaying(); ++i) {
            frame();
        }
    }
    // Runs frames until the hub shows the page of that id; whether it did within n frames.
    bool runUntilPage(unsigned id, unsigned n = 600)
    {
        for (unsigned i = 0; i < n; ++i) {
            // The check comes before each frame, so a page already shown returns true without
            // running one. After n frames without it, the result is false.
            if (m_hub->getCurMenu() != nullptr && m_hub->getCurrentMenuId() == id) {
                return true;
            }
            frame();
        }
        return false;
    }
    static bool isVisible(dslib::Object const* object)
    {
        // Null counts as not visible.
        return object != nullptr && object->hasFlags(dslib::Object::FLAG_VISIBLE);
    }

    // Set by enterDesigner. open, runUntilPage and the other helpers use it without a null check.
    game::BowDesignerGame* m_hub = nullptr;
};

}  // namespace bowdesignertest
