// The dress-up hub and the pages around the colour page: the intro's greeting, the custom outfit that
// is saved for the assistant (with and without the bonus outfit), the results page and the way a
// clothing item becomes a section of the saved outfit.
#include "DressupTestSupport.h"

#include <algorithm>
#include <set>

#include "dslib/scene/NewSpriteObject.h"
#include "dslib/sound/CarvSound.h"
#include "dslib/ui/NewButton.h"
#include "game/dressup/OrletDressUpIntro.h"
#include "game/dressup/OrletDressUpResults.h"
#include "game/shell/Trinklet.h"
#include "game/states/HomeState.h"

namespace dressuptest {
namespace {

using game::OrletDressUpIntro;
using game::OrletDressUpResults;
using Outfit = OrletDressUpMakeOutfit;

// Each case gives an item's name, category, colour and flag, then the variant and special bytes
// the saved section must get. The "special" row has its flag set yet comes out with special 0, so
// the flag alone does not make an item special.
TEST(DressupOutfitSection, ItemsBecomeSectionsOfTheSavedOutfit)
{
    const struct {
        const char* name;
        unsigned category, color, flag;
        uint8_t variant, special;
    } cases[] = {
        {"special_3", 1, 0, 1, 3, 1},
        {"SPECIAL_4", 2, 9, 1, 4, 1},  // the tag in any case; a special item keeps its colour byte
        {"blue_2", 0, 0, 0, 2, 0},
        {"pink_0", 2, 2, 0, 1, 0},     // a 0 reads as variant 1
        {"yellow_x", 1, 4, 0, 1, 0},   // so does a letter
        {"", 0, 3, 0, 1, 0},           // and a name without a last character
        {"special", 0, 0, 1, 1, 0},    // the tag needs its underscore
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        const odg::ItemInfo info = item(c.name, c.category, c.color, c.flag);
        // Every field starts at 7, which no case expects, so any field that fillOrletOutfitItem
        // leaves unwritten would fail the checks below.
        save::OutfitItemData out{7, 7, 7, 7, {0, 0}};
        game::fillOrletOutfitItem(&info, out);
        EXPECT_EQ(out.category, static_cast<int32_t>(c.category));
        EXPECT_EQ(out.color, static_cast<int32_t>(c.color));
        EXPECT_EQ(out.variant, c.variant);
        EXPECT_EQ(out.special, c.special);
    }
    // A null item writes nothing, so the variant keeps its 3 and the other fields their earlier
    // values.
    save::OutfitItemData untouched{1, 2, 3, 4, {0, 0}};
    game::fillOrletOutfitItem(nullptr, untouched);
    EXPECT_EQ(untouched.variant, 3);
}

class DressupPages : public DressupFixture {
protected:
    // The trinklet mask is static and outlives the hub. Clearing it stops the bonus outfit that
    // one test unlocks from showing up in the tests after it.
    void TearDown() override
    {
        game::Trinklet::m_sTrinkLetsAvailable = 0;
        DressupFixture::TearDown();
    }
    // A page counts as quiet only when neither a cutscene nor a voice line is running, so a touch
    // or a check is not taken while either still plays.
    bool quiet() const { return !the.m_pCutscene->isPlaying() && !the.m_pCarvSound->isVOPlaying(); }
    std::vector<std::string> wornNames(Outfit const& page) const
    {
        std::vector<std::string> out;
        // Column 1 of a row is the worn (middle) item. A row with fewer than two items gives an
        // empty name.
        for (auto const& row : page.getRowItems()) out.push_back(row.size() > 1 ? row[1].name : "");
        return out;
    }
};

TEST_F(DressupPages, TheHubStartsWithTheIntroAndBuildsEveryPageByItsId)
{
    OrletDressUpGame& hub = enter();
    EXPECT_TRUE(hub.isA(OrletDressUpGame::ID));
    EXPECT_TRUE(hub.isA(game::MinigameMenuHub::ID));
    EXPECT_EQ(hub.getGameType(), game::MinigamesEnum::DRESS_UP);
    EXPECT_NE(dynamic_cast<OrletDressUpIntro*>(hub.getCurMenu()), nullptr);
    ASSERT_TRUE(hub.m_levelInfo);
    EXPECT_EQ(hub.m_levelInfo->level, 1);
    ASSERT_TRUE(hub.m_itemManager);
    EXPECT_EQ(hub.m_itemManager->specialItems()[0].size(), 5u);
    EXPECT_TRUE(hub.m_finalOutfit.empty());
    // The list is empty on entry but already holds room for at least three pieces, one for each
    // row.
    EXPECT_GE(hub.m_finalOutfit.capacity(), 3u);

    switchTo<OrletDressUpResults>(hub, OrletDressUpGame::PAGE_RESULTS);
    // An id registered later has no page class of its own: a plain hub menu.
    hub.addMenu(new dslib::MenuMetaInfo(7, ""));
    hub.changeToMenu(7);
    // The running cutscene is ended so that the next frame can finish the menu change.
    the.m_pCutscene->terminate();
    frame();
    ASSERT_NE(hub.getCurMenu(), nullptr);
    EXPECT_EQ(hub.getCurMenu()->getClassId(), dslib::HubMenu::ID);
    EXPECT_EQ(hub.getCurMenu()->getMenuId(), 7u);

    // The hub's outfit list is exchanged whole with the caller's.
    std::vector<dslib::ResourceRef<dslib::ResourceData, 0>> outfit{theDSLib.m_pResourceManager->get("ui/slot")};
    hub.noteFinalOutfit(outfit);
    // The hub's list was empty, so after the exchange the caller is left with nothing and the hub
    // holds the one reference.
    EXPECT_TRUE(outfit.empty());
    EXPECT_EQ(hub.m_finalOutfit.size(), 1u);
}

TEST_F(DressupPages, ASavedPlayMarksTheHowToPlayAsPlayed)
{
    // A play counted in the save is enough. The how-to-play flag is set when the hub is entered,
    // not stored separately here.
    save().incrementNumMinigamePlaythroughs(game::MinigamesEnum::DRESS_UP);
    enter();
    EXPECT_TRUE(m_player->hasHTPPlayed(game::MinigamesEnum::DRESS_UP));
}

TEST_F(DressupPages, AFirstPlayHearsTheWholeIntroduction)
{
    clip("MG_OD_ORLET_FIRST.ogg", 500);
    OrletDressUpGame& hub = enter();
    auto* intro = dynamic_cast<OrletDressUpIntro*>(hub.getCurMenu());
    ASSERT_NE(intro, nullptr);
    // There is no saved play and no how-to-play flag, so this counts as a first play.
    EXPECT_TRUE(intro->isFirstPlay());
    ASSERT_TRUE(runUntil([&] { return the.m_pCarvSound->isVOPlaying("MG_OD_ORLET_FIRST"); }));
    // A touch does not cut it short.
    touchFrame(160, 100);
    releaseFrame(160, 100);
    EXPECT_EQ(hub.getCurMenu(), intro);
    ASSERT_TRUE(runUntil([&] { return !the.m_pCarvSound->isVOPlaying(); }));
    // The colour page follows 30 ticks after the line.
    unsigned frames = 0;
    // The comma expression bumps the count and yields false, so the count grows once for every
    // frame on which the colour page has not yet arrived. The range 29 to 34 leaves room for the
    // frames the change itself takes around the 30 ticks.
    ASSERT_TRUE(runUntil([&] { return hub.getCurrentMenuId() == OrletDressUpGame::PAGE_CURRICULUM || (++frames, false); }));
    EXPECT_GE(frames, 29u);
    EXPECT_LE(frames, 34u);
}

TEST_F(DressupPages, ALaterPlayGreetsWithOneOfFiveLines)
{
    // Each of the greeting keys gets a long clip, so whichever one is played is still running
    // while the checks are made.
    for (char const* key : game::ORLET_SUBSEQUENT_PLAY_INTRO_SOUND_FILES) clip(std::string(key) + ".ogg", 2000);
    // The how-to-play was completed earlier in this run, without a saved play: a greeting all the same.
    m_player->setHTPPlayed(game::MinigamesEnum::DRESS_UP);
    OrletDressUpGame& hub = enter();
    auto* intro = dynamic_cast<OrletDressUpIntro*>(hub.getCurMenu());
    ASSERT_NE(intro, nullptr);
    EXPECT_FALSE(intro->isFirstPlay());
    ASSERT_TRUE(runUntil([&] { return the.m_pCarvSound->isVOPlaying(); }));
    // Which greeting plays is not pinned down by the test, so any key in the list is accepted.
    EXPECT_TRUE(std::any_of(std::begin(game::ORLET_SUBSEQUENT_PLAY_INTRO_SOUND_FILES),
                            std::end(game::ORLET_SUBSEQUENT_PLAY_INTRO_SOUND_FILES),
                            [](char const* key) { return the.m_pCarvSound->isVOPlaying(key); }));
    // A touch inside the back button's box does not move the intro on.
    touchFrame(8, 8);
    frame();
    EXPECT_EQ(hub.getCurMenu(), intro);
}

TEST_F(DressupPages, ATouchDuringTheGreetingGoesToTheColourPageAtOnce)
{
    for (char const* key : game::ORLET_SUBSEQUENT_PLAY_INTRO_SOUND_FILES) clip(std::string(key) + ".ogg", 2000);
    m_player->setHTPPlayed(game::MinigamesEnum::DRESS_UP);
    OrletDressUpGame& hub = enter();
    ASSERT_TRUE(runUntil([&] { return the.m_pCarvSound->isVOPlaying(); }));
    touchFrame(160, 100);
    // The greeting stops within the very frame of the touch, before the page has changed.
    EXPECT_FALSE(the.m_pCarvSound->isVOPlaying()) << "the greeting is cut off";
    frame();
    auto* colour = dynamic_cast<OrletDressUpCurriculum*>(hub.getCurMenu());
    ASSERT_NE(colour, nullptr);
    // The hold goes on through the release and 40 more frames. The intro has already moved on, so
    // the colour page stays current.
    releaseFrame(160, 100);
    frames(40);
    EXPECT_EQ(hub.getCurMenu(), colour) << "the intro moved on only once";
}

TEST_F(DressupPages, TheIntroWaitsForTheScreenChangeBeforeSpeaking)
{
    OrletDressUpGame& hub = enter();
    // Leaving the intro first means the return to it below is a real screen change, one that the
    // intro must wait for.
    switchTo<Outfit>(hub, OrletDressUpGame::PAGE_MAKE_OUTFIT);
    auto& intro = switchTo<OrletDressUpIntro>(hub, OrletDressUpGame::PAGE_INTRO, true);
    // While it waits, no cutscene has started. One frame later the state machine has moved past
    // the wait.
    EXPECT_EQ(intro.getMachine()->m_curState, OrletDressUpIntro::STATE_WAIT_FOR_SCREEN);
    EXPECT_FALSE(the.m_pCutscene->isPlaying());
    EXPECT_EQ(intro.getMachine()->m_name, "OrletDressUpIntro");
    frame();
    EXPECT_NE(intro.getMachine()->m_curState, OrletDressUpIntro::STATE_WAIT_FOR_SCREEN);
}

TEST_F(DressupPages, TheCustomOutfitOffersThreeSpecialOutfitsAndSavesTheOneWorn)
{
    OrletDressUpGame& hub = enter();
    auto& page = switchTo<Outfit>(hub, OrletDressUpGame::PAGE_MAKE_OUTFIT);
    EXPECT_EQ(page.getMachine()->m_name, "ODMakeOutfit");
    // Each of the three rows holds three items, and each item's sprite shows that item's picture
    // for its row.
    for (unsigned r = 0; r < 3; ++r) {
        ASSERT_EQ(page.getRowItems()[r].size(), 3u);
        for (unsigned j = 0; j < 3; ++j) {
            // Outfit j lines up across the rows; the bonus outfit (special_2) is not offered.
            EXPECT_EQ(page.getRowItems()[r][j].name, page.getRowItems()[0][j].name);
            EXPECT_NE(page.getRowItems()[r][j].name, specialItem(2));
            EXPECT_TRUE(shows(page.getSpriteForItemCat(r, static_cast<game::DisplayId>(j)),
                              itemPath(r, page.getRowItems()[r][j].name)));
        }
        EXPECT_TRUE(page.getSpriteForItemCat(r, game::DISPLAY_LEFT_SPARE)->hasFlags(dslib::Object::FLAG_VISIBLE));
    }
    // The narration starts exactly once before composition, with no repeat while the page waits.
    ASSERT_TRUE(runUntil([&] { return page.getCurState() == Outfit::STATE_COMPOSITION && quiet(); }));
    EXPECT_EQ(countStarted("MG_OD_NARR_OUTFIT_BEG2.ogg"), 1);
    // A different head, then confirm.
    touchFrame(160, rowY(0));
    touchFrame(80, rowY(0));
    releaseFrame(80, rowY(0));
    // The worn names are read only once the row has settled, so they reflect the scroll just made.
    ASSERT_TRUE(runUntil([&] { return page.canScrollSprites(); }));
    const std::vector<std::string> worn = wornNames(page);
    const unsigned playthroughs = save().getNumMinigamePlaythroughs(game::MinigamesEnum::DRESS_UP);
    page.evalButtonPress(dslib::ButtonState::UP, game::MinigamePage::BUTTON_CONFIRM);
    // Confirming saves the outfit, plays the finale once and asks the game to go back to the home
    // state.
    ASSERT_TRUE(runUntil([&] { return m_game->getPending().id == game::HomeState::ID; }));
    EXPECT_EQ(countStarted("SFX_GENERIC_FINALE.ogg"), 1);

    save::OrletCustomOutfitData const* saved = save().getOrletOutfit();
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(saved->isOutfitValid());
    for (unsigned r = 0; r < 3; ++r) {
        // Saved section r takes row r as its category and the digit at the end of the worn item's
        // name as its variant, so "special_3" saves variant 3.
        EXPECT_EQ(saved->items[r].category, static_cast<int32_t>(r));
        EXPECT_EQ(saved->items[r].special, 1);
        EXPECT_EQ(saved->items[r].variant, worn[r].back() - '0');
    }
    // Saving also counts one more play of the dress-up game.
    EXPECT_EQ(save().getNumMinigamePlaythroughs(game::MinigamesEnum::DRESS_UP), playthroughs + 1);
    // The outfit is in the file: a new start reads it back.
    endGame();
    startGame();
    ASSERT_NE(save().getOrletOutfit(), nullptr);
    for (unsigned r = 0; r < 3; ++r) {
        EXPECT_EQ(save().getOrletOutfit()->items[r].variant, worn[r].back() - '0');
    }
}

TEST_F(DressupPages, WithTheBonusItemOnOneOutfitIsTheBonusOutfit)
{
    // The bonus must be both available in the mask and activated before the page offers it.
    game::Trinklet::m_sTrinkLetsAvailable |= 1u << Outfit::BONUS_TRINKLET;
    game::Trinklet::setActivated(Outfit::BONUS_TRINKLET, true);
    ASSERT_TRUE(game::Trinklet::isActivated(Outfit::BONUS_TRINKLET));
    OrletDressUpGame& hub = enter();
    std::set<unsigned> positions;
    for (int run = 0; run < 12; ++run) {
        // Every visit builds the page anew, with a new draw.
        switchTo<OrletDressUpIntro>(hub, OrletDressUpGame::PAGE_INTRO);
        auto& page = switchTo<Outfit>(hub, OrletDressUpGame::PAGE_MAKE_OUTFIT);
        // The value 3 stands for "not found", since valid positions run from 0 to 2.
        unsigned found = 3;
        for (unsigned j = 0; j < 3; ++j) {
            if (page.getRowItems()[0][j].name == specialItem(2)) found = j;
        }
        ASSERT_LT(found, 3u);
        for (unsigned r = 0; r < 3; ++r) {
            EXPECT_EQ(page.getRowItems()[r][found].name, specialItem(2)) << "the same outfit position in every row";
        }
        positions.insert(found);
    }
    // Over twelve visits the bonus turns up in more than one position, so its place is drawn anew
    // on each visit rather than fixed.
    EXPECT_GT(positions.size(), 1u);
}

TEST_F(DressupPages, TheResultsPageShowsAtMostThreePiecesAndLeavesByItself)
{
    OrletDressUpGame& hub = enter();
    dslib::ResourceManager& resources = *theDSLib.m_pResourceManager;
    std::vector<dslib::ResourceRef<dslib::ResourceData, 0>> outfit;
    for (unsigned r = 0; r < 3; ++r) outfit.push_back(resources.get(itemPath(r, specialItem(r + 1))));
    // A fourth piece is handed over as well. The page has only three slots, one for each row.
    outfit.push_back(resources.get(itemPath(0, specialItem(5))));
    hub.noteFinalOutfit(outfit);
    hub.changeToMenu(OrletDressUpGame::PAGE_RESULTS);
    the.m_pCutscene->terminate();
    // During the wipe-in phase the update builds the page but keeps the exit waiting. The phase is
    // set back to idle right after.
    m_game->m_phase = dslib::BaseGame::PHASE_WIPE_IN;  // the exit waits for the screen change
    hub.update();
    m_game->m_phase = dslib::BaseGame::PHASE_IDLE;
    auto* page = dynamic_cast<OrletDressUpResults*>(hub.getCurMenu());
    ASSERT_NE(page, nullptr);
    const char* slots[] = {"headSlot", "torsoSlot", "footSlot"};
    for (unsigned r = 0; r < 3; ++r) {
        EXPECT_TRUE(shows(dynamic_cast<dslib::NewSpriteObject*>(page->getObject(std::string(slots[r]))),
                          itemPath(r, specialItem(r + 1))));
    }
    // The exit is already queued as a cutscene, and once it has run the hub reports a completed
    // play.
    EXPECT_TRUE(the.m_pCutscene->isPlaying()) << "the exit is queued";
    ASSERT_TRUE(runUntil([&] { return m_game->getPending().id == game::HomeState::ID; }));
    EXPECT_EQ(hub.getExitResult(), game::MinigameMenuHub::EXIT_COMPLETED);
}

TEST_F(DressupPages, AnEmptyOutfitLeavesTheSlotsAsTheMenuShowsThem)
{
    OrletDressUpGame& hub = enter();
    auto& page = switchTo<OrletDressUpResults>(hub, OrletDressUpGame::PAGE_RESULTS);
    // With no pieces handed over, the head slot keeps the picture the menu gave it, and the page
    // still leaves by itself.
    EXPECT_TRUE(shows(dynamic_cast<dslib::NewSpriteObject*>(page.getObject(std::string("headSlot"))), "ui/slot"));
    ASSERT_TRUE(runUntil([&] { return m_game->getPending().id == game::HomeState::ID; }));
}

}  // namespace
}  // namespace dressuptest
