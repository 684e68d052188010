// Party time: the surprise from the opening lines through the dark room, the switch, the fanfare and
// the guests to the party; the quit panel and leaving; the record of who and what has been touched;
// the prompts when the player does nothing.
#include "PartyRoomTestSupport.h"

#include "dslib/ui/NewButton.h"
#include "game/characters/Clickable.h"
#include "game/characters/OrletComposite.h"
#include "game/rooms/PartyInteractable.h"
#include "game/rooms/PartyTime.h"
#include "game/shell/HudParty.h"
#include "game/util/StateUtil.h"

namespace {

using game::PartyState;
using game::PartyTime;

class PartyTimeTest : public party_test::PartyRoomFixture {
protected:
    // Enters the party state in PARTY_TIME mode and returns its level as a PartyTime; the
    // reference stays valid only while that state is current.
    PartyTime& enterParty() { return enter<PartyTime>(mode(PartyState::PARTY_TIME)); }
    // A saved custom outfit, so that party time shows the assistant's composite figure.
    void dressTheAssistant()
    {
        // Fills the first three outfit slots; saved before the level is entered, this makes party
        // time build the composite figure in place of the plain assistant actor, so only five
        // actors remain in the party characters.
        save::OrletCustomOutfitData outfit;
        outfit.items[0] = save::OutfitItemData{0, 1, 2, 0, {0, 0}};
        outfit.items[1] = save::OutfitItemData{1, 0, 3, 0, {0, 0}};
        outfit.items[2] = save::OutfitItemData{2, 2, 1, 0, {0, 0}};
        save().setOrletOutfit(outfit);
    }
    // Steps frames until the level reports the given state and gives up after limit steps, 3000 by
    // default; it returns false on a timeout, so callers wrap it in ASSERT_TRUE instead of testing
    // a level stuck in an earlier state.
    bool untilState(PartyTime& party, unsigned state, unsigned limit = 3000)
    {
        return until([&] { return party.getState() == state; }, limit);
    }
    // The switch's middle on the screen (it does not scroll).
    void switchPoint(PartyTime& party, int& x, int& y) { middleOf(party.getSwitch(), x, y); }
    // Plays the surprise through to the party.
    void reachParty(PartyTime& party)
    {
        // This helper returns void, so a failed ASSERT here leaves reachParty only and the calling
        // test goes on; the state checks that follow in the tests then report the failure.
        ASSERT_TRUE(untilState(party, PartyTime::STATE_LIGHT_SWITCH_DOWN));
        int x = 0, y = 0;
        switchPoint(party, x, y);
        // The tap lands on the switch's middle; as the first test shows, taps beside it leave the
        // room dark.
        tap(x, y);
        ASSERT_TRUE(untilState(party, PartyTime::STATE_PARTY));
    }
    bool hudShown(PartyTime& party) { return party.getHud()->isVisible(dslib::GenericMenu::BOTTOM_SCREEN); }
    // Whether the player can touch the room: characters, decorations, party things and the camera.
    static bool interactive(PartyTime& party)
    {
        // Starts from the camera's movement flag and ANDs in every actor's touchable flag, every
        // clickable and every interactable, so one disabled piece makes the whole room count as
        // not interactive; an empty list adds nothing.
        bool on = party.getCameraLead()->isMovementEnabled();
        for (game::CVActor* c : party.getPartyCharacters()) on &= (c->getFlags() & dslib::Object::FLAG_TOUCHABLE) != 0;
        for (game::Clickable* c : party.getClickables()) on &= c->isTouchEnabled();
        for (game::Interactable* i : party.getInteractables()) {
            // The cast relies on every interactable in party time being a PartyInteractable.
            on &= static_cast<game::PartyInteractable*>(i)->isInteractionEnabled();
        }
        return on;
    }
    // The handlers are static, so a press reaches the level without a menu object; only a DOWN
    // press counts, as the confirm test shows with an UP.
    static void press(void (*handler)(dslib::ButtonState::Type, dslib::GenericMenu*))
    {
        handler(dslib::ButtonState::DOWN, nullptr);
    }
};

TEST_F(PartyTimeTest, TheSurpriseRunsFromTheOpeningLinesThroughTheDarkToTheParty)
{
    // Fixes how long each sound plays, so the state changes that wait on a sound come within the
    // step limits given to untilState below.
    clip("PARTY_NA_INTRO1.ogg", 300);
    clip("PARTY_INSTRUCTION_1.ogg", 300);
    clip("TURN_ON_LIGHTS_SFX.ogg", 200);
    clip("PARTY_FANFARE_SFX.ogg", 1500);
    clip("PARTY_MUSIC_LOOP.ogg", 2000);
    // Marks the current end of the sound log; heardSince then checks only the sounds started after
    // this point.
    const size_t start = mark();
    PartyTime& party = enterParty();
    // Six actors when no custom outfit is saved; with the outfit the composite takes one place and
    // five remain.
    EXPECT_EQ(party.getPartyCharacters().size(), 6u);
    EXPECT_FALSE(hudShown(party));

    ASSERT_TRUE(untilState(party, PartyTime::STATE_INTRO_NARR));
    EXPECT_FALSE(interactive(party));
    // The state machine cannot be interrupted during the opening lines; it becomes interruptible
    // once STATE_PARTY is reached, as the end of this test checks.
    EXPECT_FALSE(party.getMachine().m_isInterruptible);
    ASSERT_TRUE(untilState(party, PartyTime::STATE_LIGHT_SWITCH_DOWN));
    EXPECT_TRUE(heardSince(start, "PARTY_NA_INTRO1.ogg"));
    EXPECT_TRUE(shown(party.getCover()));
    EXPECT_TRUE(shown(party.getSwitch()));
    EXPECT_FALSE(shown(*party.getNPCInstance(1035, "ORLET"))) << "the assistant slips away in the dark";
    EXPECT_FALSE(shown(*party.getNPCInstance(1033, "PELLINE")));
    // While the player waits in the dark, the switch instruction is the only line queued.
    EXPECT_EQ(queuedLines(), std::vector<std::string>{"PARTY_INSTRUCTION_1"});

    // A tap beside the switch, and a touch that starts beside it and slides onto it, leave it dark.
    int x = 0, y = 0;
    switchPoint(party, x, y);
    tap(x - 40, y);
    touchDown(x - 40, y);
    touchDown(x, y);
    lift(x, y);
    // Five steps let any delayed reaction to those touches run before the state is checked.
    steps(5);
    EXPECT_EQ(party.getState(), unsigned(PartyTime::STATE_LIGHT_SWITCH_DOWN));

    const size_t beforeSwitch = mark();
    // A tap that starts on the switch changes the state at once, with no step between, and both
    // the up picture and the light sound come with it.
    tap(x, y);
    EXPECT_EQ(party.getState(), unsigned(PartyTime::STATE_LIGHT_SWITCH_UP));
    EXPECT_TRUE(shows(&party.getSwitch(), PartyTime::LIGHT_SWITCH_UP_RESOURCE));
    EXPECT_TRUE(heardSince(beforeSwitch, "TURN_ON_LIGHTS_SFX.ogg"));

    // At most 100 steps may pass between the switch and the confetti.
    ASSERT_TRUE(untilState(party, PartyTime::STATE_CONFETTI, 100));
    EXPECT_TRUE(heardSince(beforeSwitch, "PARTY_FANFARE_SFX.ogg"));
    EXPECT_FALSE(shown(party.getCover()));
    EXPECT_FALSE(shown(party.getSwitch()));
    for (game::CVActor* character : party.getPartyCharacters()) EXPECT_TRUE(shown(*character)) << character->getName();
    for (dslib::NewSpriteObject* decor : party.getDecorSprites()) EXPECT_TRUE(shown(*decor));
    // Positions are shifted right by 12 to compare whole units; with the camera's left edge at
    // 100, confetti 2 is expected at 100 + 64 * 2 = 228.
    const int left = m_camera.getTopLeft().x >> 12;
    for (unsigned i = 0; i < PartyTime::kConfettiCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(shown(party.getConfetti(i)));
        EXPECT_EQ(party.getConfetti(i).getPosition().x >> 12, left + 64 * int(i)) << "laid side by side";
    }

    // The confetti's three frames are long over; the fanfare still plays, and so the surprise lasts.
    steps(30);
    EXPECT_EQ(party.getConfetti(0).getAnimationFlags() & dslib::NewSpriteObject::ANIM_PLAYING, 0);
    EXPECT_EQ(party.getState(), unsigned(PartyTime::STATE_CONFETTI));
    // Leaving the confetti turns on the HUD and every touch in the room, hides the confetti and
    // has started the music loop.
    ASSERT_TRUE(untilState(party, PartyTime::STATE_PELLINE_START, 200));
    EXPECT_TRUE(hudShown(party));
    EXPECT_TRUE(interactive(party));
    EXPECT_FALSE(shown(party.getConfetti(0)));
    EXPECT_TRUE(heardSince(beforeSwitch, "PARTY_MUSIC_LOOP.ogg"));
    // The machine is interruptible from here on, unlike during the opening lines.
    ASSERT_TRUE(untilState(party, PartyTime::STATE_PARTY));
    EXPECT_TRUE(party.getMachine().m_isInterruptible);
}

TEST_F(PartyTimeTest, ConfirmWaitsForThePartyThenAsksBeforeLeaving)
{
    clip("PARTY_NA_STARTPARTY.ogg", 1000);
    clip("PARTY_NA_END_CONFIRM.ogg", 1000);
    PartyTime& party = enterParty();
    ASSERT_TRUE(untilState(party, PartyTime::STATE_LIGHT_SWITCH_DOWN));
    int x = 0, y = 0;
    switchPoint(party, x, y);
    tap(x, y);
    ASSERT_TRUE(untilState(party, PartyTime::STATE_PELLINE_START));
    // Waits until a voice line is playing, so the presses below land while the opening lines are
    // spoken.
    ASSERT_TRUE(until([] { return the.m_pCarvSound->isVOPlaying(); }));

    // During the opening lines neither confirm nor back does anything.
    press(&PartyTime::handleConfirmButton);
    press(&PartyTime::handleBackButton);
    // Neither the state nor the spoken line has changed.
    EXPECT_EQ(party.getState(), unsigned(PartyTime::STATE_PELLINE_START));
    EXPECT_TRUE(the.m_pCarvSound->isVOPlaying());
    ASSERT_TRUE(untilState(party, PartyTime::STATE_PARTY));

    auto* hud = static_cast<game::HudParty*>(party.getHud().get());
    // Starts a narration line, so the confirm press below can be seen cutting it off.
    the.m_pCutscene->dialog("PARTY_NA_STARTPARTY", game::ics::WAIT, 0);
    step();
    ASSERT_TRUE(the.m_pCarvSound->isVOPlaying());
    const size_t before = mark();
    game::PartyTime::handleConfirmButton(dslib::ButtonState::UP, nullptr);
    EXPECT_EQ(party.getState(), unsigned(PartyTime::STATE_PARTY)) << "only a press counts";
    press(&PartyTime::handleConfirmButton);
    EXPECT_EQ(party.getState(), unsigned(PartyTime::STATE_QUIT_CONFIRM));
    EXPECT_TRUE(hud->isQuitPanelVisible());
    EXPECT_FALSE(the.m_pCarvSound->isVOPlaying()) << "the line being spoken stops";
    EXPECT_EQ(queuedLines(), std::vector<std::string>{"PARTY_NA_END_CONFIRM"});
    // The menu select sound plays with the press.
    EXPECT_TRUE(heardSince(before, "h_KROM_MenuSelectSfx_6.ogg"));
    EXPECT_FALSE(interactive(party));
    // Asked twice, the quit panel gives the same prompt both times, unlike the party's prompts,
    // which change from call to call.
    EXPECT_STREQ(party.getInactivityPromptFileName(), "PARTY_NA_END_CONFIRM");
    EXPECT_STREQ(party.getInactivityPromptFileName(), "PARTY_NA_END_CONFIRM");

    // Thirty steps on, the confirm line is still being spoken, so the No press below is seen to
    // stop it.
    steps(30);
    ASSERT_TRUE(the.m_pCarvSound->isVOPlaying());
    press(&PartyTime::handleQuitNoButton);
    EXPECT_EQ(party.getState(), unsigned(PartyTime::STATE_PARTY));
    EXPECT_FALSE(hud->isQuitPanelVisible());
    EXPECT_TRUE(interactive(party));
    EXPECT_FALSE(the.m_pCarvSound->isVOPlaying());
    EXPECT_FALSE(the.m_pCutscene->isPlaying());
    // Closing the panel enables the back button again.
    EXPECT_TRUE(hud->getBackButton()->getFlags() & dslib::Object::FLAG_ENABLED);
    // In the party the prompts change with each call: move-direction, then instruction 4, then
    // move-direction again.
    const char* const prompts[] = {"PARTY_NARR_MOVEDIRECTION", "PARTY_INSTRUCTION_4", "PARTY_NARR_MOVEDIRECTION"};
    for (const char* prompt : prompts) EXPECT_STREQ(party.getInactivityPromptFileName(), prompt);

    // Back opens the panel as confirm does.
    press(&PartyTime::handleBackButton);
    EXPECT_EQ(party.getState(), unsigned(PartyTime::STATE_QUIT_CONFIRM));
}

TEST_F(PartyTimeTest, PromptsComeOnlyInThePartyAndTheQuitPanel)
{
    PartyTime& party = enterParty();
    ASSERT_TRUE(untilState(party, PartyTime::STATE_LIGHT_SWITCH_DOWN));
    // No prompt name exists in the dark before the party.
    EXPECT_EQ(party.getInactivityPromptFileName(), nullptr);
    // Ten seconds of nothing in the dark: the level asks, and no prompt is queued.
    m_player->resetInactiveTime();
    steps(game::PartyLevel::kInactivityPromptTicks + 2);
    EXPECT_EQ(queuedLines(), std::vector<std::string>{});
    reachParty(party);
    // Lets the party's opening sounds end, so the prompt is the last sound started.
    untilQuiet();
    m_player->resetInactiveTime();
    steps(game::PartyLevel::kInactivityPromptTicks + 2);
    // Starting one entry before the current mark checks only the last sound logged.
    EXPECT_EQ(startedSince(mark() - 1), std::vector<std::string>{"PARTY_NARR_MOVEDIRECTION.ogg"});
}

TEST_F(PartyTimeTest, QuitYesResetsThePartyAndGoesHomeWithTheResetSaved)
{
    // Four advances give four customers served, as the ASSERT checks; together with one placed
    // sticker this is the party's record to be reset.
    for (int order = 0; order < 4; ++order) save().advanceBowOrder();
    save().setStickerData(0, 5, 10, 10);
    save().setNumStickersPlaced(1);
    ASSERT_EQ(save().getNumCustomersServed(), 4u);
    PartyTime& party = enterParty();
    reachParty(party);
    press(&PartyTime::handleConfirmButton);
    const size_t before = mark();
    // Yes clears the served count and the stickers at once, before the home state has loaded.
    press(&PartyTime::handleQuitYesButton);
    EXPECT_TRUE(heardSince(before, "h_KROM_MenuSelectSfx_6.ogg"));
    EXPECT_EQ(save().getNumCustomersServed(), 0u);
    EXPECT_EQ(save().getNumStickersPlaced(), 0u);
    // Up to 600 steps for the change to the home state.
    ASSERT_TRUE(until([&] { return m_game->getCurrentState()->getId() == game::HomeState::ID; }, 600));

    // What the level's destructor wrote is what a new start reads.
    endGame();
    // A restart reads the save again, so the zeros must have been written there and not only held
    // in memory.
    startGame();
    EXPECT_EQ(save().getNumCustomersServed(), 0u);
    EXPECT_EQ(save().getNumStickersPlaced(), 0u);
}

TEST_F(PartyTimeTest, TheHandlersDoNothingOutsidePartyTime)
{
    // In decorating mode no party-time level exists, so the static lookup gives null and the
    // handler has no level to act on.
    enter<game::PartyLevel>(mode(PartyState::PARTY_DECO));
    EXPECT_EQ(PartyTime::getPartyTimeLevel(), nullptr);
    for (int order = 0; order < 4; ++order) save().advanceBowOrder();
    press(&PartyTime::handleQuitYesButton);
    // The count stays at four: Yes changed nothing.
    EXPECT_EQ(save().getNumCustomersServed(), 4u);
}

TEST_F(PartyTimeTest, EveryModeButDecoratingAndNoParametersAtAllGiveParties)
{
    struct Case {
        const char* what;
        boost::shared_ptr<dslib::GameStateParameters> parameters;
    };
    // Null parameters and an out-of-range mode both fall back to party time.
    const Case cases[] = {
        {"without parameters", nullptr},
        {"an unknown mode", boost::make_shared<game::PartyStateParameters>(PartyState::PartyLevelType(7))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Going home first makes each case enter a fresh party state.
        change(game::HomeState::ID);
        PartyTime& party = enter<PartyTime>(c.parameters);
        // The state's stored mode is PARTY_TIME, not the mode it was given.
        EXPECT_EQ(static_cast<PartyState*>(m_game->getCurrentState())->getPartyLevelType(), PartyState::PARTY_TIME);
        EXPECT_EQ(PartyTime::getPartyTimeLevel(), &party);
        EXPECT_NE(party.getNPCInstance(1033, "PELLINE"), nullptr) << "the party's guests are spawned";
        EXPECT_EQ(party.getPartyCharacters().size(), 6u);
    }
}

// Six party characters (ids 1..6) and the three party things (types 5, 6 and 8).
TEST_F(PartyTimeTest, TheTouchRecordNeedsEveryCharacterAndThing)
{
    PartyTime& party = enterParty();
    ASSERT_EQ(party.getPartyCharacters().size(), 6u);
    // Zero, negatives, 7 just past the six, and larger ids are all dropped, so the record stays at
    // zero.
    for (int id : {0, -1, 7, 16, 40}) party.noteTouchedPartyCharacter(id);
    EXPECT_EQ(party.getTouchedCharacters(), 0u) << "ids outside 1..6 are not recorded";
    for (int id = 1; id <= 6; ++id) {
        // Before each id is noted the record is not complete; noting an id twice counts once, so
        // after id 6 all six are in.
        EXPECT_FALSE(party.hasTouchedAllCharacters()) << id;
        party.noteTouchedPartyCharacter(id);
        party.noteTouchedPartyCharacter(id);
    }
    EXPECT_TRUE(party.hasTouchedAllCharacters());
    // Characters alone do not complete the full record; the party things are needed too.
    EXPECT_FALSE(party.hasTouchedAll());

    // Types other than 5, 6 and 8 are dropped.
    for (int type : {4, 13, -5}) party.noteTouchedPartyInteractable(type);
    EXPECT_EQ(party.getTouchedInteractables(), 0u);
    for (int type : {5, 6}) {
        party.noteTouchedPartyInteractable(type);
        EXPECT_FALSE(party.hasTouchedAllInteractables()) << type;
    }
    // Type 8 completes the party things and, with the characters already in, the whole record.
    party.noteTouchedPartyInteractable(8);
    EXPECT_TRUE(party.hasTouchedAllInteractables());
    EXPECT_TRUE(party.hasTouchedAll());
}

// With the assistant's outfit the composite stands in for the assistant actor: it takes id 1 (it is
// spawned first) and must be touched as well as the five characters of ids 2..6.
TEST_F(PartyTimeTest, TheCompositeCountsInTheTouchRecord)
{
    dressTheAssistant();
    PartyTime& party = enterParty();
    ASSERT_TRUE(party.getOrletComposite());
    // Five actors and the composite together make the six touch ids.
    ASSERT_EQ(party.getPartyCharacters().size(), 5u);
    ASSERT_EQ(party.getOrletComposite()->getCharacterId(), 1);
    for (int id = 1; id <= 5; ++id) party.noteTouchedPartyCharacter(id);
    EXPECT_FALSE(party.hasTouchedAllCharacters()) << "the character of the highest id has not been touched";
    // Id 7 is still out of range with the composite present.
    party.noteTouchedPartyCharacter(7);
    EXPECT_FALSE(party.hasTouchedAllCharacters());
    party.noteTouchedPartyCharacter(6);
    EXPECT_TRUE(party.hasTouchedAllCharacters());
}

// Dressed in the saved outfit, the assistant slips away in the dark like her plain figure, her head
// piece with her, and the lights bring her back with the guests.
TEST_F(PartyTimeTest, TheCompositeHidesInTheDarkAndComesBackWithTheGuests)
{
    dressTheAssistant();
    PartyTime& party = enterParty();
    ASSERT_TRUE(party.getOrletComposite());
    const game::OrletComposite& composite = *party.getOrletComposite();
    EXPECT_TRUE(shown(composite)) << "she greets the player before the lights go";
    ASSERT_TRUE(untilState(party, PartyTime::STATE_LIGHT_SWITCH_DOWN));
    // One step after the dark begins, the composite is hidden together with its bow.
    steps(1);
    EXPECT_FALSE(shown(composite));
    ASSERT_TRUE(composite.getBow());
    EXPECT_FALSE(shown(*composite.getBow())) << "no head piece left floating in the dark";
    int x = 0, y = 0;
    switchPoint(party, x, y);
    tap(x, y);
    ASSERT_TRUE(untilState(party, PartyTime::STATE_CONFETTI, 100));
    // One step after the confetti begins, the composite and its bow are shown again.
    steps(1);
    EXPECT_TRUE(shown(composite));
    EXPECT_TRUE(shown(*composite.getBow()));
}

// The shell's touch notes earn the mingling badge once every character has been touched and the
// best-party badge once every party thing has been too.
TEST_F(PartyTimeTest, TouchingEveryoneAndEverythingEarnsThePartyBadges)
{
    PartyTime& party = enterParty();
    reachParty(party);
    for (game::CVActor* character : party.getPartyCharacters()) {
        // Checked before each note, so badge 23 comes only with the last character touched.
        EXPECT_FALSE(m_tracker->isAchievementUnlocked(23));
        game::StateUtil::handleCommonPartyAchievementOnTouchForCharacter(character);
    }
    EXPECT_TRUE(m_tracker->isAchievementUnlocked(23));
    EXPECT_FALSE(m_tracker->isAchievementUnlocked(22));
    for (game::Interactable* thing : party.getInteractables()) {
        // Setting each party thing's handler to state 1 counts as a touch of that thing; after the
        // last one, badge 22 is unlocked.
        static_cast<game::PartyInteractable*>(thing)->getHandler()->setNewState(1);
    }
    EXPECT_TRUE(m_tracker->isAchievementUnlocked(22));
}

}  // namespace
