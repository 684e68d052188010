// The sample title's menus hold what the game's code looks up in them: each button under its name with
// its id and a picture for its up state, and each named widget the code takes (the rooms' HUDs, the
// badge and bonus-item menus, the debug menus, the notifications, the story scenes and the minigame
// pages), including the menus the tour does not open today.
#include "menu/MenuTestSupport.h"
#include "platform/render/SampleTitleFixture.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/Screens.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/resource/SpriteResourceData.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/ui/NewButton.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using menu_test::TestMenu;

struct MenuContract {
    const char* menu;
    std::vector<std::pair<unsigned, std::string>> buttons;  // id, name
    std::vector<std::string> widgets;                       // other names the code takes
    std::vector<unsigned> absent = {};                      // ids the room gives no meaning: not shown
};

std::vector<std::pair<unsigned, std::string>> numbered(const std::string& prefix, unsigned first, unsigned last,
                                                       unsigned firstId)
{
    std::vector<std::pair<unsigned, std::string>> buttons;
    for (unsigned n = first; n <= last; ++n) buttons.emplace_back(firstId + n - first, prefix + std::to_string(n));
    return buttons;
}

std::vector<std::pair<unsigned, std::string>> joined(std::vector<std::pair<unsigned, std::string>> a,
                                                     const std::vector<std::pair<unsigned, std::string>>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<std::pair<unsigned, std::string>> kHudControls = {
    {99, "buttonBack"}, {101, "buttonPanLeft"}, {102, "buttonPanRight"}, {110, "buttonHint"}};
// The decorating room registers nothing for the back button (confirming is the way out): it has none.
const std::vector<std::pair<unsigned, std::string>> kDecoHudControls = {
    {101, "buttonPanLeft"}, {102, "buttonPanRight"}, {110, "buttonHint"}};

std::vector<MenuContract> contracts()
{
    return {
        {"Hud_Home", joined(kHudControls, {{103, "buttonStickerOK"}}), {"stickerConfirmation", "sticker"}},
        {"Hud_Party", joined(kHudControls, {{100, "buttonConfirm"}, {10, "buttonQuitYes"}, {11, "buttonQuitNo"}}),
         {"panelQuit"}},
        {"Hud_PartyDeco",
         joined(joined(kDecoHudControls, numbered("sticker", 0, 3, 0)),
                {{100, "buttonConfirm"}, {11, "buttonLeft"}, {12, "buttonRight"}, {20, "theme0"}, {21, "theme1"},
                 {22, "theme2"}}),
         {"eraser", "Highlight", "panelSticker", "panelWallpaper"},
         {99}},
        {"BadgesMenu", joined(numbered("badge", 1, 25, 1), {{99, "back"}, {100, "left"}, {101, "right"}}), {"page"}},
        {"TrinkletsMenu", {{99, "back"}},
         {"trinklet0", "trinklet1", "trinklet2", "trinklet3", "trinklet4", "trinklet5", "trinklet6", "trinklet7"}},
        {"Debug_Minigames",
         {{0, "back"}, {1, "nextMinigame"}, {2, "levelDown"}, {3, "levelUp"}, {9, "autoLevelToggle"},
          {10, "fullCutsceneToggle"}, {100, "play"}},
         {"minigameName", "level", "subLevel"}},
        {"Debug_PartyRoom", {{0, "back"}, {2, "decorate"}, {3, "party"}, {4, "optionCustomBow"}}, {}},
        {"AchievementNotification", {}, {"badgeBanner", "badgeIcon", "badgeLabel"}},
        {"Notification_LevelUp", {}, {"levelBanner", "bannerIcon", "bannerLabel"}},
        {"CS_StoryIntro", {}, {"bg", "pelline", "orlet", "shadowPelline", "shadowOrlet"}},
        {"CS_BowOrder_PhoneTalk", {}, {"bg", "pelline", "customer"}},
        {"CS_BowPickup", {}, {"bg", "pelline", "customer"}},
        {"ButterflyBows_Intro", {}, {}},
    };
}

class SampleTitleMenusRenderTest : public SampleTitleFixture {};

TEST_F(SampleTitleMenusRenderTest, EveryMenuHoldsWhatTheCodeLooksUp)
{
    runFrames(40);
    theDSLib.m_pScreens->init(dslib::Screens::CONFIG_SINGLE, dslib::Screens::TEMPLATE_0);
    dslib::ResourceManager* resources = theDSLib.m_pResourceManager;
    ASSERT_NE(resources, nullptr);

    for (const MenuContract& contract : contracts()) {
        SCOPED_TRACE(contract.menu);
        TestMenu menu(contract.menu);
        ASSERT_TRUE(menu.isLoaded()) << "json/" << contract.menu << ".json is missing or unreadable";
        for (const auto& [id, name] : contract.buttons) {
            EXPECT_EQ(menu.getButtonName(id), name) << "button id " << id;
            auto* button = dynamic_cast<dslib::NewButton*>(menu.getObject(name));
            ASSERT_NE(button, nullptr) << name;
            EXPECT_TRUE(resources->getNonSafe(button->getResourceName() + "_up")) << name << ": no up picture";
        }
        for (unsigned id : contract.absent) {
            EXPECT_EQ(menu.getButtonName(id), dslib::GenericMenu::ms_GenericMenuButtonNoName) << "button id " << id;
        }
        for (const std::string& name : contract.widgets) {
            dslib::Object* widget = menu.getObject(name);
            ASSERT_NE(widget, nullptr) << name;
            if (auto* sprite = dynamic_cast<dslib::NewSpriteObject*>(widget)) {
                EXPECT_NE(sprite->getSpriteData(), nullptr) << name << ": no picture";
            }
        }
    }
}

// The badge gallery's page indicator has a frame per page of ten badges, and badge 11 stands one page
// to the right of badge 1.
TEST_F(SampleTitleMenusRenderTest, TheBadgePagesAgreeWithTheIndicator)
{
    runFrames(40);
    theDSLib.m_pScreens->init(dslib::Screens::CONFIG_SINGLE, dslib::Screens::TEMPLATE_0);
    TestMenu menu("BadgesMenu");
    ASSERT_TRUE(menu.isLoaded());
    auto* page = dynamic_cast<dslib::NewSpriteObject*>(menu.getObject("page"));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->getSpriteData(), nullptr);
    EXPECT_EQ(page->getSpriteData()->getFrameCount(), 3u);
    dslib::Object* first = menu.getObject("badge1");
    dslib::Object* eleventh = menu.getObject("badge11");
    ASSERT_TRUE(first != nullptr && eleventh != nullptr);
    EXPECT_EQ((eleventh->getPosition().x - first->getPosition().x) >> 12, 320);
    EXPECT_EQ(eleventh->getPosition().y, first->getPosition().y);
}

}  // namespace
