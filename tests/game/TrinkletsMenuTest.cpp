// The bonus-item screen: each item's picture in its look, touches that switch a downloaded item and
// speak about it, and the ways back.
#include "MenuStateTestSupport.h"

#include "dslib/resource/SpriteResourceData.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/sound/CarvSound.h"
#include "game/shell/Trinklet.h"
#include "game/shell/TrinkletsMenu.h"
#include "game/states/GenericMenuState.h"
#include "game/states/HomeState.h"
#include "game/states/TrinkletsMenuState.h"

namespace gametest {
namespace {

using dslib::Object;
using game::Trinklet;
using game::TrinkletsMenu;

// The looks are told apart by their frame counts.
enum Look : unsigned { NONE = 0, NOT_DOWNLOADED = 1, OFF = 2, ON = 3 };

class TrinkletsMenuTest : public MenuStateFixture {
protected:
    void SetUp() override
    {
        MenuStateFixture::SetUp();
        Trinklet::m_sTrinkLetsAvailable = 0;
        for (unsigned n = 0; n < 8; ++n) {
            const std::string base = "ui/trinklets/" + std::to_string(n);
            addSprites({base + "_disabled_up"}, NOT_DOWNLOADED);
            addSprites({base + "_up"}, OFF);
            addSprites({base + "_down"}, ON);
        }
        // Every picture but item 6's, and the back button.
        std::string items;
        for (unsigned n = 0; n < 8; ++n) {
            if (n != 6) {
                items += R"({"name": "trinklet)" + std::to_string(n) + R"(", "record": true, "position": [)" +
                         std::to_string(20 + 30 * n) + ", 80]},";
            }
        }
        items.pop_back();
        addMenu("TrinkletsMenu", R"({"bottomMenu": {"menuProperties": {}, "spriteObject": [)" + items +
                                     R"(], "button": {"name": "back", "record": true, "id": 99}}})");
        std::vector<std::string> clips = {"Trinklets_Nar_Welcome_1.ogg", "Trinklets_Nar_Welcome_2.ogg",
                                          "Trinklets_Nar_Dont have this.ogg", "Trinklets_Nar_Youhavethis.ogg",
                                          "Global_Mus_UI.ogg", "h_KROM_BackSfx_6.ogg"};
        for (int n = 1; n <= 8; ++n) {
            clips.push_back("Trinklets_Nar_Name_" + std::to_string(n) + ".ogg");
            clips.push_back("Trinklets_Nar_Description_" + std::to_string(n) + ".ogg");
        }
        for (const std::string& name : clips) {
            clip(name, 50);
        }
    }
    void TearDown() override
    {
        Trinklet::m_sTrinkLetsAvailable = 0;
        MenuStateFixture::TearDown();
    }

    // Items 1, 2 and 4 downloaded; 2 switched on, and 0 on in the slot though no longer downloaded.
    TrinkletsMenu& enter()
    {
        startGameLoop();
        Trinklet::m_sTrinkLetsAvailable = 0x16;
        the.m_pSave->getCurrentSlot()->trinkletBits = 0x05;
        // A player who knows the home room: its first-visit line does not come in between.
        the.m_pSave->setHasVisitedHomeBefore();
        change(game::HomeState::ID);
        change(game::TrinkletsMenuState::ID);
        auto* const state = dynamic_cast<game::TrinkletsMenuState*>(m_game->getCurrentState());
        EXPECT_NE(state, nullptr);
        return state->getMenu();
    }

    static unsigned look(TrinkletsMenu& menu, unsigned n)
    {
        dslib::NewSpriteObject* const item = menu.getItem(n);
        if (item == nullptr || item->getSpriteData() == nullptr) {
            return NONE;
        }
        return item->getSpriteData()->getFrameCount();
    }

    // One frame's touch of the item's picture as the scene leaves its flags, then the menu's update.
    static void touch(TrinkletsMenu& menu, unsigned n, uint32_t flags = Object::FLAG_TOUCHING)
    {
        dslib::NewSpriteObject* const item = menu.getItem(n);
        ASSERT_NE(item, nullptr);
        item->raiseFlags(flags);
        menu.update();
        item->lowerFlags(Object::FLAG_TOUCH_MASK & ~Object::FLAG_TOUCHABLE);
    }

    // The clips started since the last call, once the voice-over has run out.
    std::vector<std::string> spoken()
    {
        // The host's frame driver updates the sound channel after each engine frame.
        for (int i = 0; i < 200 && the.m_pCarvSound->isVOPlaying(); ++i) {
            frame();
            the.m_pCarvSound->update();
        }
        std::vector<std::string> all = startedClips();
        std::vector<std::string> fresh(all.begin() + static_cast<long>(m_seen), all.end());
        m_seen = all.size();
        return fresh;
    }

    size_t m_seen = 0;
};

TEST_F(TrinkletsMenuTest, PicturesShowEachItemsLook)
{
    TrinkletsMenu& menu = enter();
    EXPECT_EQ(menu.getClassId(), TrinkletsMenu::ID);
    const unsigned expected[8] = {NOT_DOWNLOADED, OFF, ON, NOT_DOWNLOADED, OFF, NOT_DOWNLOADED, NONE, NOT_DOWNLOADED};
    for (unsigned n = 0; n < 8; ++n) {
        EXPECT_EQ(look(menu, n), expected[n]) << "item " << n;
        if (menu.getItem(n) != nullptr) {
            EXPECT_TRUE(menu.getItem(n)->hasFlags(Object::FLAG_TOUCHABLE)) << "item " << n;
        }
    }
    const std::vector<std::string> welcome = spoken();
    // The home room's music is playing when the menu is entered from there.
    const std::vector<std::string> expectedClips = {"PARTY_MUSIC_LOOP.ogg", "Trinklets_Nar_Welcome_1.ogg", "Global_Mus_UI.ogg",
                                                    "Trinklets_Nar_Welcome_2.ogg"};
    EXPECT_EQ(welcome, expectedClips);
}

TEST_F(TrinkletsMenuTest, ATouchSwitchesADownloadedItemAndSpeaksOnlyWhenItGoesOn)
{
    TrinkletsMenu& menu = enter();
    spoken();

    touch(menu, 1);
    EXPECT_EQ(look(menu, 1), ON);
    EXPECT_TRUE(Trinklet::isActivated(1));
    EXPECT_EQ(spoken(), (std::vector<std::string>{"Trinklets_Nar_Youhavethis.ogg", "Trinklets_Nar_Name_2.ogg",
                                                  "Trinklets_Nar_Description_2.ogg"}));
    // Held, dragged or lifted: no new touch.
    for (uint32_t flags : {Object::FLAG_TOUCHING | Object::FLAG_WAS_TOUCHING, Object::FLAG_TOUCHING | Object::FLAG_DRAGGING,
                           Object::FLAG_TOUCHING | Object::FLAG_WAS_DRAGGING, uint32_t(Object::FLAG_WAS_TOUCHING)}) {
        touch(menu, 1, flags);
        EXPECT_EQ(look(menu, 1), ON) << std::hex << flags;
    }
    touch(menu, 1);
    EXPECT_EQ(look(menu, 1), OFF);
    EXPECT_FALSE(Trinklet::isActivated(1));
    EXPECT_TRUE(spoken().empty()) << "switching off is silent";

    // An item that is not downloaded only speaks, whatever the slot says.
    touch(menu, 0);
    EXPECT_EQ(look(menu, 0), NOT_DOWNLOADED);
    EXPECT_EQ(the.m_pSave->getCurrentSlot()->trinkletBits & 1u, 1u);
    EXPECT_EQ(spoken(), (std::vector<std::string>{"Trinklets_Nar_Name_1.ogg", "Trinklets_Nar_Dont have this.ogg"}));
}

TEST_F(TrinkletsMenuTest, ThePressOfBackGoesToTheTitleMenu)
{
    TrinkletsMenu& menu = enter();
    menu.evalButtonPress(dslib::ButtonState::UP, TrinkletsMenu::BACK_BUTTON_ID);
    menu.evalButtonPress(dslib::ButtonState::DOWN, 98);
    EXPECT_EQ(m_game->getPending().id, dslib::GameState::INVALID_GAMESTATE_ID);
    menu.evalButtonPress(dslib::ButtonState::DOWN, TrinkletsMenu::BACK_BUTTON_ID);
    EXPECT_EQ(m_game->getPending().id, game::GenericMenuState::ID);
    EXPECT_TRUE(m_game->getPending().wipe);
    const std::vector<std::string> clips = startedClips();
    EXPECT_EQ(std::count(clips.begin(), clips.end(), "h_KROM_BackSfx_6.ogg"), 1);
}

}  // namespace
}  // namespace gametest
