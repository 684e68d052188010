// The badge gallery: each badge's look from the badge tracker, pages turned by the arrows with the
// badges sliding sideways, arrows blocked during a slide, and the ways back.
#include "MenuStateTestSupport.h"

#include "dslib/scene/NewSpriteObject.h"
#include "dslib/sound/CarvSound.h"
#include "dslib/ui/NewButton.h"
#include "game/cutscenes/Cutscene.h"
#include "game/shell/BadgesMenu.h"
#include "game/states/BadgesMenuState.h"
#include "game/states/GenericMenuState.h"
#include "game/states/HomeState.h"

namespace gametest {
namespace {

using game::BadgesMenu;
using game::BadgesMenuState;

constexpr int kPageWidth = 300;

// Badge n of page p stands at x = 10 + 20 * i + 300 * p for its place i on the page, y 50.
std::string badgesMenu(bool withIndicator)
{
    std::string buttons;
    for (int n = 1; n <= 25; ++n) {
        const int page = (n - 1) / 10;
        const int place = (n - 1) % 10;
        buttons += R"({"name": "badge)" + std::to_string(n) + R"(", "record": true, "id": )" + std::to_string(n) +
                   R"(, "position": [)" + std::to_string(10 + 20 * place + kPageWidth * page) + ", 50]},";
    }
    buttons += R"({"name": "left", "record": true, "id": 100, "position": [10, 200]},
                  {"name": "right", "record": true, "id": 101, "position": [300, 200]},
                  {"name": "back", "record": true, "id": 99, "position": [150, 200]})";
    const std::string indicator =
        withIndicator ? R"(, "spriteObject": {"name": "page", "record": true, "resource": "ui/badges/pages"})" : "";
    return R"({"bottomMenu": {"menuProperties": {}, "button": [)" + buttons + "]" + indicator + "}}";
}

class BadgesMenuTest : public MenuStateFixture {
protected:
    void SetUp() override
    {
        MenuStateFixture::SetUp();
        addSprites({"ui/badges/pages"}, 3);
        for (const char* name : {"Global_Mus_UI.ogg", "h_KROM_MenuSelectSfx_6.ogg", "h_KROM_BackSfx_6.ogg"}) {
            clip(name, 200);
        }
        clip("VOICE.ogg", 5000);
    }

    // The gallery's state, entered from the home room, with badges 1 and 25 earned.
    BadgesMenu& enter(bool withIndicator = true)
    {
        addMenu("BadgesMenu", badgesMenu(withIndicator));
        startGameLoop();
        the.m_pSave->getCurrentSlot()->badgeInfo.unlocked = 1u | (1u << 24);
        change(game::HomeState::ID);
        change(BadgesMenuState::ID);
        auto* const state = dynamic_cast<BadgesMenuState*>(m_game->getCurrentState());
        EXPECT_NE(state, nullptr);
        return state->getMenu();
    }

    static dslib::NewButton& widget(BadgesMenu& menu, std::string const& name)
    {
        auto* const button = dynamic_cast<dslib::NewButton*>(menu.getObject(name));
        EXPECT_NE(button, nullptr) << name;
        return *button;
    }
    static int xOf(BadgesMenu& menu, int n) { return widget(menu, "badge" + std::to_string(n)).getPosition().x >> 12; }
    static bool enabled(BadgesMenu& menu, char const* name)
    {
        return widget(menu, name).hasFlags(dslib::Object::FLAG_ENABLED);
    }

    // The cutscene sequencer's queue, step by step: a narrator's line by its key (marked when it does
    // not hold the queue until spoken), a pause by its ticks, any other step by its kind.
    static std::vector<std::string> queued()
    {
        using Seq = game::ics::Cutscene;
        std::vector<std::string> steps;
        for (const Seq::Segment* segment : the.m_pCutscene->getQueue()) {
            if (segment->type == Seq::SEG_DIALOG) {
                const bool waits = segment->isComplete == &Seq::isVOComplete;
                steps.push_back(std::string(static_cast<const Seq::SoundSegment*>(segment)->name) +
                                (waits ? "" : " (no wait)"));
            } else if (segment->type == Seq::SEG_DELAY) {
                steps.push_back("pause " + std::to_string(static_cast<const Seq::DelaySegment*>(segment)->ticks));
            } else {
                steps.push_back("step " + std::to_string(segment->type));
            }
        }
        return steps;
    }

    long countStarted(std::string const& name) const
    {
        const std::vector<std::string> started = startedClips();
        return std::count(started.begin(), started.end(), name);
    }
};

TEST_F(BadgesMenuTest, BadgesShowWhetherTheyAreEarned)
{
    clip("MM_BADGE_INTRO.ogg", 5000);
    BadgesMenu& menu = enter();
    EXPECT_EQ(menu.getClassId(), BadgesMenu::ID);
    EXPECT_TRUE(menu.isA(dslib::GenericMenu::GENERIC_MENU_ID));
    EXPECT_EQ(widget(menu, "badge1").getResourceName(), "ui/badges/PHMedal/1");
    EXPECT_EQ(widget(menu, "badge2").getResourceName(), "ui/badges/PHMedal/2_disabled");
    EXPECT_EQ(widget(menu, "badge24").getResourceName(), "ui/badges/PHMedal/24_disabled");
    EXPECT_EQ(widget(menu, "badge25").getResourceName(), "ui/badges/PHMedal/25");
    EXPECT_EQ(menu.getPageWidth(), static_cast<uint32_t>(kPageWidth));
    EXPECT_EQ(menu.getPage(), 0u);
    EXPECT_FALSE(enabled(menu, "left"));
    EXPECT_TRUE(enabled(menu, "right"));
    EXPECT_EQ(countStarted("Global_Mus_UI.ogg"), 1);

    EXPECT_EQ(queued(), std::vector<std::string>{"MM_BADGE_INTRO"});

    // A touched badge cuts off what the narrator was saying, then names the badge and, after the
    // sequencer's pause, tells how to earn it, or congratulates.
    the.m_pCarvSound->queueVO("VOICE.ogg", false);
    press(menu, 3);
    EXPECT_FALSE(the.m_pCarvSound->isVOPlaying());
    EXPECT_EQ(queued(), (std::vector<std::string>{"BM_BADGE3", "pause 20", "BM_BADGE3_DESC"}));
    press(menu, 25);
    EXPECT_EQ(queued(), (std::vector<std::string>{"BM_BADGE25", "pause 20", "BM_BADGE25_HAVE"}));
}

TEST_F(BadgesMenuTest, ArrowsTurnThePagesOneSlideAtATime)
{
    BadgesMenu& menu = enter();
    press(menu, BadgesMenu::RIGHT_BUTTON_ID, dslib::ButtonState::UP);
    EXPECT_EQ(menu.getPage(), 0u) << "a release does nothing";

    press(menu, BadgesMenu::RIGHT_BUTTON_ID);
    EXPECT_EQ(menu.getPage(), 1u);
    EXPECT_TRUE(menu.isScrolling());
    EXPECT_TRUE(enabled(menu, "left"));
    EXPECT_TRUE(enabled(menu, "right"));
    EXPECT_EQ(countStarted("h_KROM_MenuSelectSfx_6.ogg"), 1);
    press(menu, BadgesMenu::RIGHT_BUTTON_ID);
    press(menu, BadgesMenu::LEFT_BUTTON_ID);
    EXPECT_EQ(menu.getPage(), 1u) << "arrows wait for the slide";
    EXPECT_EQ(countStarted("h_KROM_MenuSelectSfx_6.ogg"), 1);

    frames(40);
    EXPECT_FALSE(menu.isScrolling());
    EXPECT_EQ(xOf(menu, 1), 10 - kPageWidth);
    EXPECT_EQ(xOf(menu, 11), 10);
    EXPECT_EQ(xOf(menu, 20), 190);
    EXPECT_EQ(xOf(menu, 21), 10 + 2 * kPageWidth) << "the next page waits off to the right";

    // The last page: five badges, the right arrow off.
    press(menu, BadgesMenu::RIGHT_BUTTON_ID);
    frames(40);
    EXPECT_EQ(menu.getPage(), 2u);
    EXPECT_FALSE(enabled(menu, "right"));
    EXPECT_TRUE(enabled(menu, "left"));
    EXPECT_EQ(xOf(menu, 21), 10);
    EXPECT_EQ(xOf(menu, 25), 90);
    EXPECT_EQ(xOf(menu, 16), 110 - kPageWidth) << "the empty places stay empty";
    press(menu, BadgesMenu::RIGHT_BUTTON_ID);
    EXPECT_EQ(menu.getPage(), 2u) << "no page beyond the last";
    EXPECT_FALSE(menu.isScrolling());

    press(menu, BadgesMenu::LEFT_BUTTON_ID);
    frames(40);
    EXPECT_EQ(menu.getPage(), 1u);
    EXPECT_TRUE(enabled(menu, "right"));
    EXPECT_EQ(xOf(menu, 11), 10);
    EXPECT_EQ(xOf(menu, 21), 10 + kPageWidth);
    press(menu, BadgesMenu::LEFT_BUTTON_ID);
    frames(40);
    EXPECT_EQ(menu.getPage(), 0u);
    EXPECT_FALSE(enabled(menu, "left"));
    EXPECT_EQ(xOf(menu, 1), 10);
    press(menu, BadgesMenu::LEFT_BUTTON_ID);
    EXPECT_EQ(menu.getPage(), 0u);
}

TEST_F(BadgesMenuTest, WithoutAPageIndicatorThePagesStay)
{
    BadgesMenu& menu = enter(false);
    press(menu, BadgesMenu::RIGHT_BUTTON_ID);
    frames(2);
    EXPECT_EQ(menu.getPage(), 0u);
    EXPECT_FALSE(menu.isScrolling());
    EXPECT_EQ(xOf(menu, 1), 10);
}

TEST_F(BadgesMenuTest, BackReturnsToTheStateBefore)
{
    BadgesMenu& menu = enter();
    press(menu, BadgesMenu::BACK_BUTTON_ID, dslib::ButtonState::UP);
    EXPECT_EQ(m_game->getPending().id, dslib::GameState::INVALID_GAMESTATE_ID);
    press(menu, BadgesMenu::BACK_BUTTON_ID);
    EXPECT_EQ(countStarted("h_KROM_BackSfx_6.ogg"), 1);
    EXPECT_EQ(m_game->getPending().id, game::HomeState::ID);
    EXPECT_TRUE(m_game->getPending().wipe);
    frames(60);
    EXPECT_EQ(m_game->getCurrentState()->getId(), game::HomeState::ID);
}

TEST_F(BadgesMenuTest, TheHomeKeyLeavesForTheTitleMenu)
{
    enter();
    // The player hears the key first and asks for the title menu; the menu's own return to the
    // state before comes later in the frame and does not replace that request.
    sendKeys(game::Player::KEY_HOME);
    frame();
    EXPECT_EQ(m_game->getPending().id, game::GenericMenuState::ID);
}

}  // namespace
}  // namespace gametest
