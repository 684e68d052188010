// The home room's area buttons: the button they place, which presses start a change, and where each
// area leads once its announcement has been spoken.
#include "HudTestSupport.h"

#include <memory>

#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"
#include "game/util/WrapAreaSpriteObject.h"
#include "game/shell/TransitionObject.h"
#include "game/states/HomeState.h"
#include "game/states/MinigameState.h"
#include "game/states/PartyState.h"
#include "game/states/StoryCutsceneState.h"

namespace {

using dslib::ButtonState;
using dslib::NewSpriteObject;
using dslib::Object;
using game::TransitionObject;
using hudtest::px;

// The select sound; the tests count how often it starts to tell whether a press was taken as a
// real press.
constexpr char const* kSelect = "h_KROM_MenuSelectSfx_6.ogg";

class TransitionObjectTest : public hudtest::HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        // Registers the art for the "area/door" base that area() builds its button from, before
        // any object is made.
        addSprites({"area/door_up", "area/door_down"}, 16, 8, 3);
        clip(kSelect, 100);
        // Each test starts in the home state, so any change that a press leads to shows up as a
        // pending state id.
        change(game::HomeState::ID);
    }
    // Builds an area object with the given id on the door art at (40, 20) in pixels; the first
    // test expects the 1 as both of the button's camera indices and the 100 as its priority.
    std::unique_ptr<TransitionObject> area(unsigned id)
    {
        return std::make_unique<TransitionObject>(id, "area/door", dslib::basic_sVector<int>(px(40), px(20), 0), 1, 100);
    }
    // Sends a button event straight to the object's receive, past the button, so any id and state
    // can be tried, with UP given as the other state.
    static void press(TransitionObject& object, unsigned id, ButtonState::Type state)
    {
        dslib::ButtonEvent event{nullptr, 0, id, state, ButtonState::UP};
        object.receive(dslib::Event<dslib::ButtonEvent>{nullptr, &event, nullptr, false});
    }
    // Runs frames until the requested change has been made, then comes back home.
    void backHome()
    {
        // Stops once nothing is pending and the game is idle again, capped at 200 frames so a
        // change that never ends cannot hang the test; change() then puts the next case back at
        // home.
        for (int i = 0; i < 200 && (m_game->getPending().id != dslib::GameState::INVALID_GAMESTATE_ID ||
                                    m_game->m_phase != dslib::BaseGame::PHASE_IDLE);
             ++i) {
            frame();
        }
        change(game::HomeState::ID);
    }
};

TEST_F(TransitionObjectTest, ButtonIsPlacedInTheTopScreensWorld)
{
    std::unique_ptr<TransitionObject> door = area(2);
    game::ScrollingButton& button = door->getButton();
    EXPECT_EQ(button.getId(), 2u);
    EXPECT_EQ(button.getParent(), the.m_pScreens->m_topScreen);
    EXPECT_EQ(button.getFirstCameraIndex(), 1);
    EXPECT_EQ(button.getSwappedCameraIndex(), 1);
    EXPECT_EQ(button.getPriority(), 100);
    EXPECT_EQ(button.getPosition().x, px(40));
    EXPECT_TRUE(button.isSubscribed(door.get()));
    NewSpriteObject* sprite = button.getSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->getAnimationFlags() & NewSpriteObject::ANIM_LOOPING);

    // Frame 2 and the touch flags are set first, so setActive(false) is seen to clear the touch
    // flags, stop the animation and rewind it to frame 0.
    sprite->showFrame(2);
    button.raiseFlags(Object::FLAG_TOUCHING | Object::FLAG_WAS_DRAGGING);
    door->setActive(false);
    EXPECT_EQ(button.getFlags() & Object::FLAG_TOUCH_MASK, 0u);
    EXPECT_EQ(sprite->getAnimationFlags() & NewSpriteObject::ANIM_PLAYING, 0);
    EXPECT_EQ(sprite->getFrame(), 0u);
    door->setActive(true);
    EXPECT_TRUE(button.getFlags() & Object::FLAG_TOUCHABLE);
    EXPECT_TRUE(sprite->getAnimationFlags() & NewSpriteObject::ANIM_PLAYING);

    // The address is kept before the reset and is only compared with the screen's children, never
    // dereferenced.
    Object* const placed = &button;
    door.reset();
    for (Object const* child : the.m_pScreens->m_topScreen->getChildren()) {
        EXPECT_NE(child, placed) << "the button leaves with its object";
    }
}

// An event for another id (7) and the GO_DOWN and UP states of its own id are all ignored: no
// touch is recorded, no area is chosen and no sound is played.
TEST_F(TransitionObjectTest, OnlyAPressOfItsOwnButtonCounts)
{
    std::unique_ptr<TransitionObject> door = area(1);
    long const sounds = countStarted(kSelect);
    press(*door, 7, ButtonState::DOWN);
    press(*door, 1, ButtonState::GO_DOWN);
    press(*door, 1, ButtonState::UP);
    EXPECT_FALSE(door->wasTouched());
    EXPECT_EQ(door->getAreaId(), TransitionObject::kNoArea);
    EXPECT_EQ(countStarted(kSelect), sounds);

    // A real press through the button: GO_DOWN, then DOWN.
    door->getButton().setState(ButtonState::GO_DOWN, true);
    // The button's own setState sends GO_DOWN and then DOWN to the object; only that press plays
    // the select sound once and records the area id.
    EXPECT_EQ(countStarted(kSelect) - sounds, 1);
    EXPECT_EQ(door->getAreaId(), 1u);
    EXPECT_TRUE(door->wasTouched());
    // wasTouched clears itself when it is read, so a second read after one press is false.
    EXPECT_FALSE(door->wasTouched()) << "read once";
    // Its up state now shows the pressed picture.
    EXPECT_EQ(door->getButton().getAnimation(ButtonState::UP).getLoader(),
              door->getButton().getAnimation(ButtonState::DOWN).getLoader());
    // The press only chooses the area; the change is requested when setMinigameStateCB is called,
    // as the next test does.
    EXPECT_EQ(m_game->getPending().id, dslib::GameState::INVALID_GAMESTATE_ID) << "the change waits for the callback";
}

TEST_F(TransitionObjectTest, EachAreaLeadsWhereItsTableSays)
{
    using Check = bool (*)(boost::shared_ptr<dslib::GameStateParameters> const&);
    // A case gives an area id and the served count to set, then the state that should be pending;
    // INVALID_GAMESTATE_ID means no change, and a null check skips the parameter test. For
    // example, area 5 leads to the party in its deco mode at 3 served and in its time mode at 4.
    struct Case {
        unsigned area;
        uint8_t served;
        dslib::GameStateID state;
        Check parameters;
    } const cases[] = {
        {0, 0, game::MinigameState::ID,
         [](auto& p) { auto t = boost::dynamic_pointer_cast<game::MinigameStateParameters>(p); return t && *t == game::MinigameStateParameters(0, 0); }},
        {2, 4, game::MinigameState::ID,
         [](auto& p) { auto t = boost::dynamic_pointer_cast<game::MinigameStateParameters>(p); return t && *t == game::MinigameStateParameters(2, 0); }},
        {3, 3, game::StoryCutsceneState::ID,
         [](auto& p) { auto t = boost::dynamic_pointer_cast<game::StoryCutsceneStateParameters>(p); return t && t->scene == 1u; }},
        {3, 4, dslib::GameState::INVALID_GAMESTATE_ID, nullptr},
        {5, 3, game::PartyState::ID,
         [](auto& p) { auto t = boost::dynamic_pointer_cast<game::PartyStateParameters>(p); return t && t->mode == game::PartyState::PARTY_DECO; }},
        {5, 4, game::PartyState::ID,
         [](auto& p) { auto t = boost::dynamic_pointer_cast<game::PartyStateParameters>(p); return t && t->mode == game::PartyState::PARTY_TIME; }},
        {4, 0, dslib::GameState::INVALID_GAMESTATE_ID, nullptr},
        {9, 0, dslib::GameState::INVALID_GAMESTATE_ID, nullptr},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.area);
        // Both slot values are reset for each case, so the touched bits seen below come from this
        // press alone.
        slot().party.customersServed = c.served;
        slot().homeArea.areaButtonsTouched = 0;
        std::unique_ptr<TransitionObject> door = area(c.area);
        press(*door, c.area, ButtonState::DOWN);
        // The callback is handed the object itself and makes the change for the area that its
        // press chose.
        TransitionObject::setMinigameStateCB(door.get());
        // The touch is kept as bit 1 << area, so area 5 sets 0x20; only areas below 6 are checked,
        // which leaves area 9 out.
        if (c.area < 6) {
            EXPECT_EQ(slot().homeArea.areaButtonsTouched, 1u << c.area) << "the touch is recorded";
        }
        EXPECT_EQ(m_game->getPending().id, c.state);
        if (c.parameters != nullptr) {
            EXPECT_TRUE(c.parameters(m_game->getPending().parameters));
            // Every change that these cases make asks for a wipe.
            EXPECT_TRUE(m_game->getPending().wipe);
        }
        // The object, and its button with it, is destroyed before the run back home.
        door.reset();
        backHome();
    }
    // With a null object the callback requests nothing.
    TransitionObject::setMinigameStateCB(nullptr);
    EXPECT_EQ(m_game->getPending().id, dslib::GameState::INVALID_GAMESTATE_ID);
}

}  // namespace
