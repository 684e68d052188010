// The party room's two HUDs: the quit panel, and the decorating palette's pages, selection, eraser,
// touchability and hit test.
#include "HudTestSupport.h"

#include <memory>
#include <string>

#include "dslib/ui/NewCheckbox.h"
#include "game/shell/HudParty.h"
#include "game/shell/HudPartyDeco.h"

namespace {

using dslib::ButtonState;
using dslib::Object;
using game::HudPartyDeco;
using hudtest::px;

// The arrows every HUD needs, then the palette: four slots 20 pixels apart from (10, 10), the eraser,
// the page buttons, the highlight, the two panels and the theme buttons.
char const* const kDecoMenu = R"({
    "topMenu": {"menuProperties": {}},
    "bottomMenu": {"menuProperties": {},
        "button": [
            {"name": "left", "record": true, "id": 101, "resource": "hud/left", "position": [0, 100]},
            {"name": "right", "record": true, "id": 102, "resource": "hud/right", "position": [300, 100]},
            {"name": "sticker0", "record": true, "id": 0, "position": [10, 10]},
            {"name": "sticker1", "record": true, "id": 1, "position": [30, 10]},
            {"name": "sticker2", "record": true, "id": 2, "position": [50, 10]},
            {"name": "sticker3", "record": true, "id": 3, "position": [70, 10]},
            {"name": "buttonLeft", "record": true, "id": 11, "resource": "hud/page"},
            {"name": "buttonRight", "record": true, "id": 12, "resource": "hud/page"},
            {"name": "theme0", "record": true, "id": 20}, {"name": "theme1", "record": true, "id": 21},
            {"name": "theme2", "record": true, "id": 22}],
        "checkbox": {"name": "eraser", "record": true, "id": 10, "resource": "hud/eraser"},
        "panel": [{"name": "Highlight", "record": true},
                  {"name": "panelSticker", "record": true, "position": [0, 200], "boundingBox": [0, 0, 100, 20]},
                  {"name": "panelWallpaper", "record": true, "position": [200, 200], "boundingBox": [0, 0, 50, 20]}]}})";

// The party HUD's menu: the back button, the two arrows, yes and no, and a quit panel that starts
// hidden, which is why a fresh HudParty reports the panel as not visible.
char const* const kPartyMenu = R"({
    "bottomMenu": {"menuProperties": {},
        "button": [
            {"name": "back", "record": true, "id": 99, "resource": "hud/back"},
            {"name": "left", "record": true, "id": 101, "resource": "hud/left", "position": [0, 100]},
            {"name": "right", "record": true, "id": 102, "resource": "hud/right", "position": [300, 100]},
            {"name": "yes", "record": true, "id": 10}, {"name": "no", "record": true, "id": 11}],
        "panel": {"name": "panelQuit", "record": true, "visible": false}}})";

// Each test gets both menus and the sprites their buttons name; deco() writes into the save's
// current slot, so SetUp stops the test at once when there is no save or slot.
class PartyHudTest : public hudtest::HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        // Every resource the two menus name is registered under its _up name, and the eraser
        // checkbox also under _down.
        addSprites({"hud/back_up", "hud/left_up", "hud/right_up", "hud/page_up", "hud/eraser_up", "hud/eraser_down"});
        addMenu("Hud_PartyDeco", kDecoMenu);
        addMenu("Hud_Party", kPartyMenu);
        ASSERT_NE(m_save, nullptr);
        ASSERT_NE(m_save->getCurrentSlot(), nullptr);
    }
    // The unlocked count is stored before the HUD is made, so the page count and palette it
    // reports right away come from that value.
    std::unique_ptr<HudPartyDeco> deco(uint32_t stickers)
    {
        slot().numStickersUnlocked = stickers;
        return std::make_unique<HudPartyDeco>();
    }
    static bool shown(Object const* object) { return object->getFlags() & Object::FLAG_VISIBLE; }
    static bool enabled(Object const* object) { return object->getFlags() & Object::FLAG_ENABLED; }
    // The stickers shown on the current page, 0 for a hidden slot.
    static std::vector<uint32_t> palette(HudPartyDeco const& hud)
    {
        std::vector<uint32_t> ids;
        for (unsigned s = 0; s < HudPartyDeco::kSlotCount; ++s) {
            // A hidden slot reads as 0 whatever id it still holds, so the result compares directly
            // with the cases' zero-padded lastPage arrays.
            ids.push_back(shown(hud.getStickerButton(s)) ? hud.getStickerId(s) : 0);
        }
        return ids;
    }
};

TEST_F(PartyHudTest, PagesShowOnlyUnlockedStickers)
{
    // Four slots to a page, page p slot s holding sticker p * 4 + s + 1: 5 unlocked gives 2 pages,
    // the last showing only sticker 5; 36 gives 9 pages ending with 33 to 36; 0 still gives one
    // empty page; 500 reads like 36.
    struct Case {
        uint32_t unlocked;
        uint32_t pages;
        uint32_t lastPage[4];
    } const cases[] = {
        {3, 1, {1, 2, 3, 0}},
        {5, 2, {5, 0, 0, 0}},
        {36, 9, {33, 34, 35, 36}},
        {0, 1, {0, 0, 0, 0}},        // no sticker: one empty page, not four thousand million
        {500, 9, {33, 34, 35, 36}},  // a bad count reads as every sticker
    };
    for (Case const& c : cases) {
        std::unique_ptr<HudPartyDeco> hud = deco(c.unlocked);
        EXPECT_EQ(hud->getNumPages(), c.pages) << c.unlocked;
        // Left is disabled on page 0 in every case; right starts enabled only when a second page
        // exists.
        EXPECT_FALSE(enabled(hud->getPageLeftButton()));
        EXPECT_EQ(enabled(hud->getPageRightButton()), c.pages > 1);
        // This makes pages + 2 presses, three more than the last page needs, so the page must stop
        // there: with 2 pages p runs 1 to 4 and the page stays 1.
        for (uint32_t p = 1; p < c.pages + 3; ++p) {
            hud->gotoNextPage();
        }
        EXPECT_EQ(hud->getPage(), c.pages - 1) << "stops at the last page";
        EXPECT_EQ(palette(*hud), std::vector<uint32_t>(c.lastPage, c.lastPage + 4)) << c.unlocked;
        EXPECT_EQ(enabled(hud->getPageLeftButton()), c.pages > 1);
        EXPECT_FALSE(enabled(hud->getPageRightButton()));
        // Only a shown slot has its sprite checked; it is named by the sticker id,
        // ui/stickers/sticker33 when 36 are unlocked.
        if (c.lastPage[0] != 0) {
            EXPECT_EQ(hud->getStickerButton(0)->getResourceName(),
                      "ui/stickers/sticker" + std::to_string(c.lastPage[0]));
        }
    }
    // On page 0 the previous-page press changes nothing, and slot index 4, one past the four
    // slots, yields kNoSticker.
    std::unique_ptr<HudPartyDeco> hud = deco(5);
    hud->gotoPrevPage();
    EXPECT_EQ(hud->getPage(), 0u);
    EXPECT_EQ(hud->getStickerId(4), HudPartyDeco::kNoSticker);
}

TEST_F(PartyHudTest, SelectionFollowsItsPageAndTheEraserClearsIt)
{
    // 7 unlocked: page 0 holds stickers 1 to 4, page 1 holds 5 to 7 with slot 3 hidden.
    std::unique_ptr<HudPartyDeco> hud = deco(7);
    EXPECT_EQ(hud->getClassId(), HudPartyDeco::ID);
    EXPECT_TRUE(hud->isA(game::Hud::ID));
    // Presses arrive as the buttons' events.
    hud->getStickerButton(1)->setState(ButtonState::DOWN, true);
    // Slot 1 of page 0 selects sticker 0 * 4 + 1 + 1 = 2, and the highlight moves onto that slot
    // at x = 30.
    EXPECT_EQ(hud->m_toolMode, HudPartyDeco::TOOL_STICKER);
    EXPECT_EQ(hud->m_selectedStickerId, 2u);
    EXPECT_TRUE(shown(hud->getHighlight()));
    EXPECT_EQ(hud->getHighlight()->getPosition().x, px(30));

    // Changing page hides the highlight but keeps the selected id, so returning to page 0 brings
    // it back over slot 1.
    hud->getPageRightButton()->setState(ButtonState::DOWN, true);
    EXPECT_EQ(hud->getPage(), 1u);
    EXPECT_FALSE(shown(hud->getHighlight())) << "the selection lies on another page";
    EXPECT_EQ(hud->m_selectedStickerId, 2u);
    hud->getStickerButton(3)->setState(ButtonState::DOWN, true);
    EXPECT_EQ(hud->m_selectedStickerId, 2u) << "slot 3 of page 1 (sticker 8) is hidden: its press is ignored";
    hud->getPageLeftButton()->setState(ButtonState::DOWN, true);
    EXPECT_TRUE(shown(hud->getHighlight()));
    EXPECT_EQ(hud->getHighlight()->getPosition().x, px(30));

    // With the event sent, checking the eraser switches to the eraser tool and drops both the
    // selection and its highlight.
    hud->getEraser()->setChecked(true, true);
    EXPECT_EQ(hud->m_toolMode, HudPartyDeco::TOOL_ERASER);
    EXPECT_EQ(hud->m_selectedStickerId, HudPartyDeco::kNoSticker);
    EXPECT_FALSE(shown(hud->getHighlight()));
    hud->evalButtonPress(ButtonState::UP, HudPartyDeco::BUTTON_ERASER);
    EXPECT_EQ(hud->m_toolMode, HudPartyDeco::TOOL_NONE);

    // Picking a sticker turns the eraser off without an event.
    hud->getEraser()->setChecked(true, false);
    // The eraser was checked without an event, so only the sticker press unchecks it; slot 0 of
    // page 0 is sticker 1.
    hud->evalStickerButtonDown(0);
    EXPECT_FALSE(hud->getEraser()->isChecked());
    EXPECT_EQ(hud->m_toolMode, HudPartyDeco::TOOL_STICKER);
    // Slot index 4 lies past the palette, so the selection stays sticker 1.
    hud->evalStickerButtonDown(4);
    EXPECT_EQ(hud->m_selectedStickerId, 1u);

    // The static callbacks act on the HUD passed in: clearing gives kNoSticker, selecting slot 1
    // on page 0 gives sticker 2; both also return when given no HUD.
    HudPartyDeco::clearSelectedStickerCallback(hud.get());
    EXPECT_EQ(hud->m_selectedStickerId, HudPartyDeco::kNoSticker);
    HudPartyDeco::selectStickerButton1Callback(hud.get());
    EXPECT_EQ(hud->m_selectedStickerId, 2u);
    HudPartyDeco::selectStickerButton1Callback(nullptr);
    HudPartyDeco::clearSelectedStickerCallback(nullptr);
}

TEST_F(PartyHudTest, DecoButtonsTouchabilityAndHitTest)
{
    std::unique_ptr<HudPartyDeco> hud = deco(4);
    // Only the decorating controls: two sticker slots, the eraser, the page buttons and two of the
    // theme buttons.
    std::vector<Object*> deco = {hud->getStickerButton(0), hud->getStickerButton(3), hud->getEraser(),
                                 hud->getPageLeftButton(), hud->getPageRightButton(), hud->getObject("theme0"),
                                 hud->getObject("theme2")};
    // Touching and was-dragging are raised first, so the check shows that turning touch off clears
    // every bit in FLAG_TOUCH_MASK, not just touchable.
    for (Object* o : deco) {
        o->raiseFlags(Object::FLAG_TOUCHING | Object::FLAG_WAS_DRAGGING);
    }
    hud->setDecoButtonsTouchable(false);
    for (Object* o : deco) {
        EXPECT_EQ(o->getFlags() & Object::FLAG_TOUCH_MASK, 0u) << o->getObjectName();
    }
    EXPECT_TRUE(hud->getPanLeftButton()->getFlags() & Object::FLAG_TOUCHABLE) << "the base HUD's buttons stay";
    // Turning touch back on sets only FLAG_TOUCHABLE; the earlier touching and dragging bits stay
    // cleared.
    hud->setDecoButtonsTouchable(true);
    for (Object* o : deco) {
        EXPECT_EQ(o->getFlags() & Object::FLAG_TOUCH_MASK, Object::FLAG_TOUCHABLE) << o->getObjectName();
    }

    // panelSticker spans x 0 to 100 and y 200 to 220 with both edges counted, so (100, 220) hits
    // and (101, 210) misses; panelWallpaper spans 200 to 250; (150, 210) falls between the panels;
    // (300, 100) is the right arrow's position.
    struct Case {
        int x, y;
        bool hit;
    } const cases[] = {{0, 200, true}, {100, 220, true}, {101, 210, false}, {250, 220, true},
                       {150, 210, false}, {300, 100, true}};
    for (Case const& c : cases) {
        EXPECT_EQ(hud->hasControlAt(dslib::basic_sVector<int>(px(c.x), px(c.y), 0)), c.hit) << c.x << ", " << c.y;
    }
}

TEST_F(PartyHudTest, QuitPanelDisablesLeavingAndPanning)
{
    // Built from the Hud_Party menu that SetUp registered.
    game::HudParty hud;
    EXPECT_EQ(hud.getClassId(), game::HudParty::ID);
    EXPECT_TRUE(hud.isA(game::Hud::ID));
    EXPECT_FALSE(hud.isA(HudPartyDeco::ID));
    EXPECT_FALSE(hud.isQuitPanelVisible());
    // Showing the quit panel disables leaving and both pan arrows; hiding it enables back and the
    // right arrow again.
    hud.setQuitPanelVisible(true);
    EXPECT_TRUE(hud.isQuitPanelVisible());
    for (Object const* b : {static_cast<Object const*>(hud.getBackButton()), static_cast<Object const*>(hud.getPanLeftButton()),
                            static_cast<Object const*>(hud.getPanRightButton())}) {
        EXPECT_FALSE(enabled(b)) << b->getObjectName();
    }
    hud.setQuitPanelVisible(false);
    EXPECT_FALSE(hud.isQuitPanelVisible());
    EXPECT_TRUE(enabled(hud.getBackButton()));
    EXPECT_TRUE(enabled(hud.getPanRightButton()));
}

}  // namespace
