// The clothing rows of the dress-up pages under real touches: which row and item a touch takes hold
// of, drags and flicks that scroll a row by one item with its slide sound, the spring-back of a row
// that was not scrolled, the wrap-round, and the confirm button that a settled row gives back.
#include "DressupTestSupport.h"

#include "dslib/scene/NewSpriteObject.h"
#include "dslib/sound/CarvSound.h"
#include "dslib/ui/NewButton.h"

namespace dressuptest {
namespace {

using Page = OrletDressUpCurriculum;
constexpr int kWornX = 160;
constexpr int kLeftX = 80;

class DressupScroll : public DressupFixture {
protected:
    void SetUp() override
    {
        DressupFixture::SetUp();
        m_player->setHTPPlayed(game::MinigamesEnum::DRESS_UP);
        m_hub = &enter();
        m_page = &switchTo<Page>(*m_hub, OrletDressUpGame::PAGE_CURRICULUM);
        ASSERT_TRUE(runUntil([&] {
            return m_page->getCurState() == Page::STATE_COMPOSITION && !the.m_pCutscene->isPlaying() &&
                   !the.m_pCarvSound->isVOPlaying();
        }));
    }
    std::vector<std::string> names(unsigned row) const
    {
        std::vector<std::string> out;
        for (auto const& item : m_page->getRowItems()[row]) out.push_back(item.name);
        return out;
    }
    std::vector<dslib::NewSpriteObject*> sprites(unsigned row) const
    {
        std::vector<dslib::NewSpriteObject*> out;
        for (int slot = 0; slot < game::DISPLAY_COUNT; ++slot) {
            out.push_back(m_page->getSpriteForItemCat(row, static_cast<game::DisplayId>(slot)));
        }
        return out;
    }
    int wornOffset(unsigned row) const
    {
        return (m_page->getSpriteForItemCat(row, game::DISPLAY_WORN)->getPosition().x >> 12) -
               (m_page->getRowRestPositions()[row][game::DISPLAY_WORN].x >> 12);
    }
    bool settled() { return runUntil([&] { return m_page->canScrollSprites(); }, 60); }
    bool confirmEnabled() const { return m_page->getConfirmButton()->hasFlags(dslib::Object::FLAG_ENABLED); }
    // A touch at x on the row, moved through the x positions while held, then released at the last.
    void stroke(unsigned row, std::vector<int> const& xs)
    {
        for (int x : xs) touchFrame(x, rowY(row));
        releaseFrame(xs.back(), rowY(row));
    }

    OrletDressUpGame* m_hub = nullptr;
    Page* m_page = nullptr;
};

TEST_F(DressupScroll, ATouchTakesHoldOfTheRowOfItsBandAtTheNearestItem)
{
    struct Case {
        int x, y;
        unsigned row;
        game::DisplayId slot;
    };
    const int band = dslib::LCD_HEIGHT / 3;
    const Case cases[] = {
        {kWornX, 2, 0, game::DISPLAY_WORN},
        {kLeftX + 5, band - 1, 0, game::DISPLAY_LEFT},
        {kWornX + 70, band, 1, game::DISPLAY_RIGHT},
        // Halfway between the left and the worn item: the left one keeps its hold.
        {(kLeftX + kWornX) / 2, 2 * band - 1, 1, game::DISPLAY_LEFT},
        {10, 2 * band, 2, game::DISPLAY_LEFT},
        {kWornX + 1, dslib::LCD_HEIGHT - 1, 2, game::DISPLAY_WORN},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        touchFrame(c.x, c.y);
        EXPECT_EQ(m_page->getTouchedRow(), c.row);
        EXPECT_EQ(m_page->getTouchedSprite(), m_page->getSpriteForItemCat(c.row, c.slot));
        releaseFrame(c.x, c.y);
        EXPECT_EQ(m_page->getTouchedRow(), Page::NO_ROW);
        ASSERT_TRUE(settled());
    }
    // Past the last pixel row the rounded-down third leaves nothing: the head row.
    EXPECT_EQ(m_page->computeCategoryToScroll(dslib::basic_sVector<int>(0, dslib::LCD_HEIGHT * 4096, 0)), 0u);
}

TEST_F(DressupScroll, ATouchThatStartsOnAButtonHoldsNoRow)
{
    touchFrame(300, 60);  // the hint button
    EXPECT_EQ(m_page->getTouchedRow(), Page::NO_ROW);
    EXPECT_EQ(m_page->getTouchedSprite(), nullptr);
}

TEST_F(DressupScroll, ADragOfMoreThanSixtyPixelsScrollsOnceAndTheRowFollowsUntilThen)
{
    const std::vector<std::string> before = names(1);
    touchFrame(kWornX, rowY(1));
    touchFrame(kWornX - 30, rowY(1));
    EXPECT_EQ(wornOffset(1), -30) << "the row follows the finger";
    EXPECT_FALSE(confirmEnabled()) << "a drag takes the confirm button away";
    touchFrame(kWornX - 60, rowY(1));
    EXPECT_EQ(names(1), before) << "exactly 60 pixels does not scroll";
    EXPECT_EQ(countStarted("MG_OD_SFX_SLIDECLOTHING_LEFT.ogg"), 0);
    touchFrame(kWornX - 61, rowY(1));
    EXPECT_EQ(names(1), (std::vector<std::string>{before[1], before[2], before[0]}));
    EXPECT_EQ(countStarted("MG_OD_SFX_SLIDECLOTHING_LEFT.ogg"), 1);
    EXPECT_EQ(m_page->getTouchedRow(), Page::NO_ROW) << "the scroll lets go of the row";
    // The rest of the hold neither scrolls again nor flicks on release.
    touchFrame(kWornX - 140, rowY(1));
    releaseFrame(kWornX - 150, rowY(1));
    ASSERT_TRUE(settled());
    EXPECT_EQ(names(1), (std::vector<std::string>{before[1], before[2], before[0]}));
    EXPECT_EQ(countStarted("MG_OD_SFX_SLIDECLOTHING_LEFT.ogg"), 1);
    EXPECT_TRUE(confirmEnabled()) << "the new worn item settled during composition";

    // To the right: the left item comes to the middle.
    stroke(2, {kWornX, kWornX + 61});
    EXPECT_EQ(countStarted("MG_OD_SFX_SLIDECLOTHING.ogg"), 1);
}

TEST_F(DressupScroll, AFlickOfMoreThanThreePixelsScrollsInItsDirection)
{
    const std::vector<std::string> before = names(0);
    // The last movement was 3 pixels: the row springs back in 10 frames.
    stroke(0, {kWornX, kWornX + 10, kWornX + 13});
    EXPECT_EQ(names(0), before);
    frames(4);
    EXPECT_GT(wornOffset(0), 0);
    EXPECT_LT(wornOffset(0), 13);
    ASSERT_TRUE(settled());
    EXPECT_EQ(wornOffset(0), 0);
    // 4 pixels to the left: a flick, although the whole drag stayed short of 60 pixels.
    stroke(0, {kWornX, kWornX - 10, kWornX - 14});
    EXPECT_EQ(names(0), (std::vector<std::string>{before[1], before[2], before[0]}));
    ASSERT_TRUE(settled());
    EXPECT_EQ(wornOffset(0), 0);
}

TEST_F(DressupScroll, ATapSpringsTheRowBackAndATapAfterADragScrollLetsGoToo)
{
    const std::vector<std::string> before = names(2);
    stroke(2, {kWornX});
    EXPECT_EQ(names(2), before);
    EXPECT_EQ(m_page->getTouchedRow(), Page::NO_ROW);
    ASSERT_TRUE(settled());

    // A drag scroll, then a tap on a row: the tap lets go like any other, so no frame afterwards
    // drags a row nobody holds.
    stroke(1, {kWornX, kWornX - 61});
    ASSERT_TRUE(settled());
    EXPECT_TRUE(confirmEnabled());
    stroke(0, {kWornX});
    EXPECT_EQ(m_page->getTouchedRow(), Page::NO_ROW);
    ASSERT_TRUE(settled());
    frames(3);
    EXPECT_TRUE(confirmEnabled());
}

TEST_F(DressupScroll, ADragThatEndsWhereItBeganGivesTheConfirmButtonBack)
{
    // A drag out and back, released without a flick: the spring-back is tiny, and its end gives the
    // confirm button back all the same.
    stroke(0, {kWornX, kWornX + 20, kWornX + 4, kWornX + 3});
    EXPECT_FALSE(confirmEnabled());
    ASSERT_TRUE(settled());
    EXPECT_TRUE(confirmEnabled());
}

TEST_F(DressupScroll, ThreeScrollsToTheLeftBringTheRowBackToItsFirstOrder)
{
    const std::vector<std::string> items = names(1);
    const auto answers = m_page->getRowAnswerIds()[1];
    const std::string wornPath = itemPath(1, items[1]);
    for (int i = 0; i < 3; ++i) {
        m_page->scrollSprites(true, 1, game::SCROLL_BY_TOUCH);
        ASSERT_TRUE(settled());
        // The spares always copy the outer items.
        EXPECT_TRUE(shows(m_page->getSpriteForItemCat(1, game::DISPLAY_LEFT_SPARE), itemPath(1, names(1)[2])));
        EXPECT_TRUE(shows(m_page->getSpriteForItemCat(1, game::DISPLAY_RIGHT_SPARE), itemPath(1, names(1)[0])));
        for (int slot = 0; slot < 3; ++slot) {
            EXPECT_TRUE(shows(m_page->getSpriteForItemCat(1, static_cast<game::DisplayId>(slot)), itemPath(1, names(1)[slot])));
        }
    }
    // Items, colour meanings and pictures are back; the five sprite objects take five scrolls to
    // come round to their first places, as each scroll moves them on by one.
    EXPECT_EQ(names(1), items);
    EXPECT_EQ(m_page->getRowAnswerIds()[1], answers);
    EXPECT_TRUE(shows(m_page->getSpriteForItemCat(1, game::DISPLAY_WORN), wornPath));
    for (int slot = 0; slot < game::DISPLAY_COUNT; ++slot) {
        EXPECT_EQ(sprites(1)[slot]->getPosition().x, m_page->getRowRestPositions()[1][slot].x) << slot;
    }
}

TEST_F(DressupScroll, WhileOneRowMovesNoOtherScrollIsMade)
{
    const std::vector<std::string> head = names(0);
    stroke(1, {kWornX, kWornX + 61});
    ASSERT_FALSE(m_page->canScrollSprites());
    touchFrame(kWornX, rowY(0));
    EXPECT_EQ(m_page->getTouchedRow(), Page::NO_ROW);
    touchFrame(kWornX - 80, rowY(0));
    releaseFrame(kWornX - 80, rowY(0));
    // The help is refused in the same way.
    m_page->scrollSprites(false, 0, game::SCROLL_AUTOMATIC);
    ASSERT_TRUE(settled());
    EXPECT_EQ(names(0), head);
    EXPECT_EQ(countStarted("MG_OD_SFX_SLIDECLOTHING_LEFT.ogg"), 0);
}

TEST_F(DressupScroll, TheCustomOutfitRowsFreezeWhileAButtonIsHeldAndForGoodAfterConfirm)
{
    auto& outfit = switchTo<OrletDressUpMakeOutfit>(*m_hub, OrletDressUpGame::PAGE_MAKE_OUTFIT);
    ASSERT_TRUE(runUntil([&] { return outfit.getCurState() == OrletDressUpMakeOutfit::STATE_COMPOSITION && !the.m_pCutscene->isPlaying(); }));
    EXPECT_TRUE(outfit.canScrollSprites());
    outfit.evalButtonPress(dslib::ButtonState::DOWN, game::MinigamePage::BUTTON_CONFIRM);
    EXPECT_FALSE(outfit.canScrollSprites());
    // The press slid off the button and was let go elsewhere: the rows come back.
    outfit.evalButtonPress(dslib::ButtonState::UP, 7);
    EXPECT_TRUE(outfit.canScrollSprites());
    const auto before = outfit.getRowItems()[1];
    stroke(1, {kWornX, kWornX - 61});
    EXPECT_EQ(outfit.getRowItems()[1][1].name, before[2].name);
    ASSERT_TRUE(runUntil([&] { return outfit.canScrollSprites(); }, 60));
    outfit.evalButtonPress(dslib::ButtonState::DOWN, game::MinigamePage::BUTTON_CONFIRM);
    outfit.evalButtonPress(dslib::ButtonState::UP, game::MinigamePage::BUTTON_CONFIRM);
    EXPECT_EQ(outfit.getCurState(), OrletDressUpMakeOutfit::STATE_SAVE_AND_LEAVE);
    EXPECT_FALSE(outfit.canScrollSprites());
}

}  // namespace
}  // namespace dressuptest
