// The rooms' HUD: its buttons found by id, enabling and hit tests, the hint key, and the panning
// tutorial counted in the home room.
#include "HudTestSupport.h"

#include <memory>

#include "dslib/scene/ClassId.h"
#include "dslib/ui/Component.h"
#include "game/shell/Hud.h"
#include "game/states/HomeState.h"
#include "game/states/PartyState.h"

namespace {

using dslib::Object;
using game::Hud;
using hudtest::px;

// The clip that a heard hint key starts; the hint-key test counts how often it appears among the
// clips the audio module was asked to start.
constexpr char const* kHintSound = "h_KROM_MenuSelectSfx_6.ogg";

// Every control on the bottom screen, each 16 x 8 pixels with its pivot at the top left: back at
// (0, 0), confirm at (100, 50), the arrows at (0, 100) and (300, 100), hint at (200, 0).
char const* const kFullMenu = R"({
    "topMenu": {"menuProperties": {}},
    "bottomMenu": {"menuProperties": {}, "button": [
        {"name": "back", "record": true, "id": 99, "resource": "hud/back", "position": [0, 0]},
        {"name": "confirm", "record": true, "id": 100, "resource": "hud/confirm", "position": [100, 50]},
        {"name": "left", "record": true, "id": 101, "resource": "hud/left", "position": [0, 100]},
        {"name": "right", "record": true, "id": 102, "resource": "hud/right", "position": [300, 100]},
        {"name": "hint", "record": true, "id": 110, "resource": "hud/hint", "position": [200, 0]}]}})";

// Only the two arrows.
char const* const kArrowsMenu = R"({
    "bottomMenu": {"menuProperties": {}, "button": [
        {"name": "left", "record": true, "id": 101, "resource": "hud/left", "position": [0, 100]},
        {"name": "right", "record": true, "id": 102, "resource": "hud/right", "position": [300, 100]}]}})";

// Each test starts in the home room, with the sprites and the two menu descriptions served from
// memory.
class HudTest : public hudtest::HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        // Single-frame sprites of 16 x 8 pixels, the size on which the hit-test cases' borders are
        // worked out.
        addSprites({"hud/back_up", "hud/confirm_up", "hud/left_up", "hud/right_up", "hud/hint_up",
                    "homescreen/HUD/leftArrow_up", "homescreen/HUD/rightArrow_up", "homescreen/HUD/leftArrow_down",
                    "homescreen/HUD/rightArrow_down"});
        // Three frames of one tick each, so that the looping flash and the arrows' tutorial
        // animations have frames to cycle through.
        addSprites({"minigames/RibbonRoundup/RibbonFlash", "homescreen/HUD/leftArrowAnim",
                    "homescreen/HUD/rightArrowAnim"},
                   16, 8, 3);
        addMenu("Hud_Full", kFullMenu);
        addMenu("Hud_Arrows", kArrowsMenu);
        // The played flag is static and outlives both the Hud and the test, so it is reset here
        // and again in TearDown; otherwise one test's tutorial would affect the next.
        Hud::ms_hasPanningTutorialPlayed = false;
        // The idle count for the panning tutorial runs only in the home room, so every test begins
        // there.
        change(game::HomeState::ID);
    }
    void TearDown() override
    {
        Hud::ms_hasPanningTutorialPlayed = false;
        HudFixture::TearDown();
    }
    // Calls the Hud's update directly, without running an engine frame, so the tutorial timings
    // below are counted in updates.
    static void updates(Hud& hud, unsigned count)
    {
        for (unsigned i = 0; i < count; ++i) {
            hud.update();
        }
    }
};

TEST_F(HudTest, ButtonsAreFoundByIdAndMissingOnesAreTolerated)
{
    auto hud = std::make_unique<Hud>("Hud_Full");
    EXPECT_EQ(hud->getClassId(), Hud::ID);
    EXPECT_TRUE(hud->isA(Hud::ID));
    EXPECT_TRUE(hud->isA(dslib::GenericMenu::GENERIC_MENU_ID));
    ASSERT_NE(hud->getBackButton(), nullptr);
    EXPECT_EQ(hud->getBackButton(), hud->getObject("back"));
    EXPECT_EQ(hud->getHintButton(), hud->getObject("hint"));
    dslib::Component* top = nullptr;
    hud->getScreenAs(dslib::GenericMenu::TOP_SCREEN, dslib::CLASS_PANEL, top);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->getPriority(), 150);
    // The flash sits on the confirm button, hidden and looping.
    EXPECT_EQ(hud->getConfirmHighlight().getParent(), hud->getConfirmButton());
    EXPECT_FALSE(hud->getConfirmHighlight().getFlags() & Object::FLAG_VISIBLE);
    EXPECT_TRUE(hud->getConfirmHighlight().getAnimationFlags() & dslib::NewSpriteObject::ANIM_LOOPING);

    // Disabling back, movement and hint leaves the confirm button enabled, as the check after the
    // loop shows.
    hud->setBackButtonEnabled(false);
    hud->setMovementButtonsEnabled(false);
    hud->setHintButtonEnabled(false);
    for (dslib::NewButton* b : {hud->getBackButton(), hud->getPanLeftButton(), hud->getPanRightButton(),
                                hud->getHintButton()}) {
        EXPECT_FALSE(b->getFlags() & Object::FLAG_ENABLED) << b->getObjectName();
    }
    EXPECT_TRUE(hud->getConfirmButton()->getFlags() & Object::FLAG_ENABLED);
    EXPECT_FALSE(hud->isHintButtonEnabled());
    // With a hint button present, isHintButtonEnabled reads the button's own flag, so enabling the
    // button directly overrides the false set above.
    hud->getHintButton()->setEnabled(true);
    EXPECT_TRUE(hud->isHintButtonEnabled()) << "the button's own flag counts when there is one";

    // This menu has no back, confirm or hint button: the getters return null, the setters must
    // tolerate the missing buttons, and the flash has no parent.
    auto arrows = std::make_unique<Hud>("Hud_Arrows");
    EXPECT_EQ(arrows->getBackButton(), nullptr);
    EXPECT_EQ(arrows->getConfirmButton(), nullptr);
    EXPECT_EQ(arrows->getConfirmHighlight().getParent(), nullptr);
    arrows->setBackButtonEnabled(false);
    arrows->setConfirmButtonEnabled(false);
    arrows->setHintButtonVisible(false);
    // Without a hint button the remembered flag is reported, and it starts out true.
    EXPECT_TRUE(arrows->isHintButtonEnabled());
    arrows->setHintButtonEnabled(false);
    EXPECT_FALSE(arrows->isHintButtonEnabled()) << "the remembered flag without a hint button";
}

TEST_F(HudTest, ControlsAreHitOnTheirBordersButNotTheBackButton)
{
    auto hud = std::make_unique<Hud>("Hud_Full");
    // Each control covers x to x + 16 and y to y + 8 with both borders included; for example
    // confirm at (100, 50) is hit at (116, 58) but not at (117, 58), and the right arrow's bottom
    // edge is y 108, so y 109 misses.
    struct Case {
        int x, y;
        bool hit;
    } const cases[] = {
        {100, 50, true},  {116, 58, true},  {117, 58, false}, {99, 50, false}, {0, 100, true},
        {316, 108, true}, {300, 109, false}, {5, 5, false} /* the back button alone */, {205, 5, false} /* hint */,
    };
    for (Case const& c : cases) {
        // px turns whole pixels into the fixed-point units that hasControlAt compares.
        EXPECT_EQ(hud->hasControlAt(dslib::basic_sVector<int>(px(c.x), px(c.y), 0)), c.hit) << c.x << ", " << c.y;
    }
    // Same x and y as a hit, but z is 1 instead of 0, so there is no match.
    EXPECT_FALSE(hud->hasControlAt(dslib::basic_sVector<int>(px(100), px(50), px(1)))) << "z is compared too";
}

TEST_F(HudTest, HintKeyPlaysAndTracksOnlyWhileTheHintIsEnabled)
{
    auto hud = std::make_unique<Hud>("Hud_Full");
    auto arrows = std::make_unique<Hud>("Hud_Arrows");
    // keys is what is held now and before is what was held on the previous input; only a key held
    // now that was not held before counts as a press.
    struct Case {
        Hud* hud;
        bool enabled;
        uint16_t keys, before;
        bool heard;
    } const cases[] = {
        {hud.get(), true, game::Player::KEY_HINT, 0, true},
        {hud.get(), true, game::Player::KEY_HINT, game::Player::KEY_HINT, false},
        {hud.get(), false, game::Player::KEY_HINT, 0, false},
        {arrows.get(), false, game::Player::KEY_HINT, 0, false},
        {arrows.get(), true, game::Player::KEY_HINT, 0, true},
    };
    // A heard press writes exactly one usage-log line and starts the hint clip once; a held key, a
    // disabled hint, or the arrows HUD with its remembered flag false gives neither.
    for (Case const& c : cases) {
        c.hud->setHintButtonEnabled(c.enabled);
        keys(c.keys, c.before);
        size_t const logged = usageLog().size();
        long const played = countStarted(kHintSound);
        c.hud->update();
        EXPECT_EQ(usageLog().size() - logged, c.heard ? 1u : 0u) << "enabled " << c.enabled;
        EXPECT_EQ(countStarted(kHintSound) - played, c.heard ? 1 : 0);
    }
}

TEST_F(HudTest, TutorialIsQueuedAfterTwelveIdleSecondsInTheHomeRoomOnly)
{
    auto hud = std::make_unique<Hud>("Hud_Full");
    // 719 updates are one short of twelve seconds at 60 updates a second; the 720th update below
    // queues the tutorial and sets the static flag.
    updates(*hud, 719);
    EXPECT_FALSE(hud->isPanningTutorialRunning());
    hud->update();
    EXPECT_TRUE(hud->isPanningTutorialRunning());
    EXPECT_TRUE(Hud::ms_hasPanningTutorialPlayed);

    // A fresh touch on an arrow restarts the count.
    Hud::setMovementButtonsUp(hud.get());
    // The touch during the 701st update restarts the count, so 719 further updates are again not
    // enough and the 720th starts the tutorial.
    updates(*hud, 700);
    hud->getPanRightButton()->raiseFlags(Object::FLAG_TOUCHING);
    hud->update();
    hud->getPanRightButton()->lowerFlags(Object::FLAG_TOUCHING);
    EXPECT_FALSE(hud->isPanningTutorialRunning());
    updates(*hud, 719);
    EXPECT_FALSE(hud->isPanningTutorialRunning()) << "touching an arrow without a tutorial only restarts the count";
    hud->update();
    EXPECT_TRUE(hud->isPanningTutorialRunning());

    // A hidden arrow holds the count.
    Hud::setMovementButtonsUp(hud.get());
    // While an arrow is hidden the count does not advance, so even 800 updates do not queue the
    // tutorial.
    hud->getPanLeftButton()->setVisible(false);
    updates(*hud, 800);
    EXPECT_FALSE(hud->isPanningTutorialRunning());
    hud->getPanLeftButton()->setVisible(true);

    // Outside the home room nothing is counted, but the room may still queue the tutorial.
    change(game::PartyState::ID);
    // In the party room 1500 updates queue nothing, but playPanningTutorial still starts the
    // tutorial directly.
    updates(*hud, 1500);
    EXPECT_FALSE(hud->isPanningTutorialRunning());
    hud->playPanningTutorial();
    EXPECT_TRUE(hud->isPanningTutorialRunning());
}

TEST_F(HudTest, TouchingAnArrowCutsTheTutorialShort)
{
    auto hud = std::make_unique<Hud>("Hud_Full");
    hud->playPanningTutorial();
    // Switches both arrows to their looping animation sprites, which is how the tutorial is shown.
    Hud::animateMovementButtons(hud.get());
    EXPECT_TRUE(shows(hud->getPanLeftButton()->getSprite(), "homescreen/HUD/leftArrowAnim"));
    EXPECT_TRUE(shows(hud->getPanRightButton()->getSprite(), "homescreen/HUD/rightArrowAnim"));
    EXPECT_TRUE(hud->getPanLeftButton()->getSprite()->getAnimationFlags() & dslib::NewSpriteObject::ANIM_LOOPING);

    // A fresh touch (touching without was-touching) stops the tutorial and shows the touched arrow
    // down and the other arrow up.
    hud->getPanLeftButton()->raiseFlags(Object::FLAG_TOUCHING);
    hud->update();
    EXPECT_FALSE(hud->isPanningTutorialRunning());
    EXPECT_TRUE(shows(hud->getPanLeftButton()->getSprite(), "homescreen/HUD/leftArrow_down"));
    EXPECT_TRUE(shows(hud->getPanRightButton()->getSprite(), "homescreen/HUD/rightArrow_up"));

    // Held, not fresh: nothing more happens.
    hud->getPanLeftButton()->raiseFlags(Object::FLAG_WAS_TOUCHING);
    hud->playPanningTutorial();
    // The was-touching flag makes this a held touch, which the tutorial check ignores, so the
    // replayed tutorial keeps running.
    hud->update();
    EXPECT_TRUE(hud->isPanningTutorialRunning());

    // The static helpers accept a null Hud and do nothing, leaving this Hud's tutorial running.
    Hud::setMovementButtonsUp(nullptr);
    Hud::animateMovementButtons(nullptr);
    EXPECT_TRUE(hud->isPanningTutorialRunning());
}

}  // namespace
