// The home room from frame to frame: what is said on arrival, the sticker award, the order phone, the
// door prompts, the idle reminder, the shelves, the interactables in play and the served-customers bow.
#include "HomeRoomTestSupport.h"

#include <algorithm>

#include "game/characters/CVActor.h"
#include "game/rooms/HomeInteractable.h"
#include "game/rooms/PartyTimeIndicator.h"
#include "game/shell/ScrollingButton.h"
#include "game/states/StoryCutsceneState.h"
#include "support/AllocationCounter.h"

namespace {

using game::HomeLevel;
using game::OrletEvents::OrletEventsEnum;
using home_test::px;

// The view opens on the lead (arriving from the title) or on the assistant (after a minigame).
constexpr char const* kLead = "spawn type=41 x=300 y=200\n";
// The host, the assistant and the pet stand at x 700, 1000 and 1300; with kLead the view opens at
// x 300.
constexpr char const* kCast = "spawn type=44 x=700 y=200 params=PELLINE bytes=6\n"
                              "spawn type=45 x=1000 y=200 params=ORLET bytes=6\n"
                              "spawn type=50 x=1300 y=200 params=TOBBLE bytes=6\n";

// Whether the wanted names come in that order among the heard ones (others may lie between).
bool inOrder(std::vector<std::string> const& heard, std::vector<std::string> const& wanted)
{
    // Each search starts just past the previous match, so the wanted names must appear in order
    // and a repeated wanted name needs a later copy; for example, heard {A, X, B} holds {A, B} but
    // not {B, A}, and an empty list always holds.
    auto at = heard.begin();
    for (std::string const& name : wanted) {
        at = std::find(at, heard.end(), name);
        if (at == heard.end()) return false;
        ++at;
    }
    return true;
}

// Names are compared whole, with their ".ogg" suffix.
long countOf(std::vector<std::string> const& heard, std::string const& name)
{
    return std::count(heard.begin(), heard.end(), name);
}

bool shown(dslib::Object const* object) { return (object->getFlags() & dslib::Object::FLAG_VISIBLE) != 0; }

class HomeScripts : public home_test::HomeRoomFixture {
protected:
    void SetUp() override
    {
        HomeRoomFixture::SetUp();
        // The doors, the phone area and the shelves get 32 x 32 art so that tapOn can hit their
        // middles.
        addSprites({"area/door_up", "area/phone_up", "decor/shelf"}, 32, 32);
        // The phone's idle art has two frames.
        addSprites({HomeLevel::PHONE_BUTTON_RESOURCE, "home/bellidle"}, 32, 32, 2);
        // The ringing art has 30 frames, which the still-phone test waits out.
        addSprites({HomeLevel::PHONE_RINGING_RESOURCE}, 32, 32, 30);
        // The bell's touched animation has six frames.
        addSprites({"home/bellclick1"}, 16, 16, 6);
        // These are the stickers the award tests expect: the 4th, the 11th and the 36th.
        addSprites({"stickers/large/sticker4", "stickers/large/sticker11", "stickers/large/sticker36"});
    }
    // Tops the save's count up to the given number; it does nothing if the count is already there
    // or beyond.
    void unlockStickers(unsigned count)
    {
        while (save().getNumStickersUnlocked() < count) save().incrementNumStickersUnlocked();
    }
    void serve(unsigned customers)
    {
        // Each served customer is one advance of the bow order in the save.
        for (unsigned i = 0; i < customers; ++i) save().advanceBowOrder();
    }
    // A room the child knows: no first-visit line, no first ring explained.
    void knownRoom()
    {
        save().setHasVisitedHomeBefore();
        save().setPhoneWasHeard();
    }
    // Declaring this overload hides the fixture's heardSince, so the using-declaration brings the
    // (mark, name) form back alongside it.
    std::vector<std::string> heardSince(size_t mark) const { return startedSince(mark); }
    using HomeRoomFixture::heardSince;
    bool shows(dslib::NewSpriteObject const* sprite, std::string const& name)
    {
        return HudFixture::shows(sprite, name);
    }
};

// Arrival.

struct ArrivalCase {
    OrletEventsEnum event;
    // Stickers already unlocked before arriving.
    unsigned unlocked;
    // Whether an award is expected on this arrival.
    bool awarded;
    // The welcome line's clip name, without ".ogg".
    char const* welcome;
};

class Arrival : public HomeScripts, public ::testing::WithParamInterface<ArrivalCase> {
};

TEST_P(Arrival, AfterAMinigameTheAssistantAwardsAStickerWhileAnyAreLeft)
{
    ArrivalCase const& c = GetParam();
    // Marking the room as visited keeps the first-visit narration out of the heard lines.
    save().setHasVisitedHomeBefore();
    unlockStickers(c.unlocked);
    const size_t before = mark();
    HomeLevel& level = enterHome(std::string(kLead) + kCast, c.event);
    game::CVActor* orlet = level.getNPCInstance(1035, "ORLET");
    ASSERT_NE(orlet, nullptr);

    // With an award the state is AWARD_SHOWN; otherwise it ends as AWARD_DONE.
    EXPECT_EQ(level.getAwardState(), c.awarded ? HomeLevel::AWARD_SHOWN : HomeLevel::AWARD_DONE);
    EXPECT_EQ(save().getNumStickersUnlocked(), c.unlocked + (c.awarded ? 1 : 0));
    EXPECT_EQ(level.isOrletAwardDisplayed(), c.awarded);
    EXPECT_EQ(shown(level.getAwardSticker()), c.awarded);
    EXPECT_EQ(shown(level.getCoverPixel()), c.awarded);
    // While the award shows, the cover pixel is visible, the lead cannot move and the assistant is
    // raised to the award's priority.
    EXPECT_EQ(level.getCameraLead()->isMovementEnabled(), !c.awarded);
    EXPECT_EQ(orlet->getPriority(), c.awarded ? HomeLevel::AWARD_PRIORITY : 100);
    if (c.awarded) {
        EXPECT_EQ(level.getAwardSticker()->getPriority(), HomeLevel::AWARD_PRIORITY);
        // With 35 stickers unlocked, the award shows the 36th.
        EXPECT_TRUE(shows(static_cast<dslib::NewSpriteObject*>(level.getAwardSticker()), "stickers/large/sticker36"));
    }

    // Lets every queued line and voice finish before the trace is read.
    ASSERT_TRUE(untilQuiet());
    const std::vector<std::string> heard = heardSince(before);
    const std::string welcome = std::string(c.welcome) + ".ogg";
    EXPECT_EQ(countOf(heard, welcome), 1);
    EXPECT_EQ(countOf(heard, "SFX_EARNEDITEM.ogg"), c.awarded ? 1 : 0);
    EXPECT_EQ(countOf(heard, "MG_GENERIC_YOUEARNED.ogg"), c.awarded ? 1 : 0);
    // In these cases the party-room line never plays; it belongs to the fourth sticker.
    EXPECT_EQ(countOf(heard, "MG_GENERIC_GOTOPARTYROOM.ogg"), 0);
    if (c.awarded) {
        // The sticker's own line is found by its prefix, and the first one heard is taken.
        const auto sticker = std::find_if(heard.begin(), heard.end(), [](std::string const& name) {
            return name.rfind("MG_GENERIC_OL_STICKER", 0) == 0;
        });
        ASSERT_NE(sticker, heard.end());
        // The earned sound comes first, then the welcome line, then "you earned", then the
        // sticker's line.
        EXPECT_TRUE(inOrder(heard, {"SFX_EARNEDITEM.ogg", welcome, "MG_GENERIC_YOUEARNED.ogg", *sticker}));
    }
}

// Dress-up and butterfly bows award when 35 stickers are unlocked; with 36 unlocked, or on arrival
// from party deco, there is no award.
INSTANTIATE_TEST_SUITE_P(
    Events, Arrival,
    ::testing::Values(ArrivalCase{game::OrletEvents::FROM_DRESS_UP, 35, true, "HOME_ORLET_RETURN_OD"},
                      ArrivalCase{game::OrletEvents::FROM_BUTTERFLY_BOWS, 35, true, "HOME_ORLET_RETURN_BB"},
                      ArrivalCase{game::OrletEvents::FROM_RIBBON_ROUNDUP, 36, false, "HOME_ORLET_RETURN_RR"},
                      ArrivalCase{game::OrletEvents::FROM_DRESS_UP, 36, false, "HOME_ORLET_RETURN_OD"},
                      ArrivalCase{game::OrletEvents::FROM_PARTY_DECO, 35, false, "HOME_ORLET_RETURN_PR"},
                      ArrivalCase{game::OrletEvents::FROM_PARTY_DECO, 10, false, "HOME_ORLET_RETURN_PR"}));

// Three stickers unlocked and a return from ribbon roundup award the fourth, and the party-room
// line falls between "you earned" and the sticker's line.
TEST_F(HomeScripts, TheFourthStickerSendsTheChildToThePartyRoom)
{
    save().setHasVisitedHomeBefore();
    unlockStickers(3);
    const size_t before = mark();
    HomeLevel& level = enterHome(std::string(kLead) + kCast, game::OrletEvents::FROM_RIBBON_ROUNDUP);
    EXPECT_TRUE(shows(static_cast<dslib::NewSpriteObject*>(level.getAwardSticker()), "stickers/large/sticker4"));
    ASSERT_TRUE(untilQuiet());
    const std::vector<std::string> heard = heardSince(before);
    const auto sticker = std::find_if(heard.begin(), heard.end(), [](std::string const& name) {
        return name.rfind("MG_GENERIC_OL_STICKER", 0) == 0;
    });
    ASSERT_NE(sticker, heard.end());
    EXPECT_TRUE(inOrder(heard, {"MG_GENERIC_YOUEARNED.ogg", "MG_GENERIC_GOTOPARTYROOM.ogg", *sticker}));
}

TEST_F(HomeScripts, TheAwardPulsesAfterTheLinesUntilTheConfirmationPutsItAway)
{
    save().setHasVisitedHomeBefore();
    unlockStickers(10);
    // A 5000-long "you earned" clip keeps the lines playing past the first 200 frames.
    clip("MG_GENERIC_YOUEARNED.ogg", 5000);
    HomeLevel& level = enterHome(std::string(kLead) + kCast, game::OrletEvents::FROM_DRESS_UP);
    dslib::Object* confirmation = level.getAwardConfirmation();
    ASSERT_NE(confirmation, nullptr);
    ASSERT_TRUE(level.isOrletAwardDisplayed());
    // The back button stays hidden while the award shows.
    EXPECT_FALSE(shown(room().getHud()->getBackButton()));

    // While the lines play the pulse waits; it comes right after them.
    steps(200);
    EXPECT_TRUE(the.m_pCarvSound->isVOPlaying() || the.m_pCutscene->isPlaying());
    // While lines play, the pulse timer is held above its period.
    EXPECT_GT(level.getAwardPulseTimer(), HomeLevel::AWARD_PULSE_TICKS);
    ASSERT_TRUE(untilQuiet());
    EXPECT_LE(level.getAwardPulseTimer(), 1u) << "the pulse came with the silence";
    int largest = 0;
    // Over 40 frames the confirmation grows to 5120, which is 1.25 against 4096, and shrinks back
    // to 4096.
    for (int i = 0; i < 40; ++i) {
        step();
        largest = std::max(largest, confirmation->getScale().x);
    }
    EXPECT_EQ(largest, 5120) << "up to 1.25";
    EXPECT_EQ(confirmation->getScale().x, 4096) << "and back";

    // The HUD lies on the screen itself.
    const dslib::basic_sBox<int> box = confirmation->getAbsBoundingBox();
    // The sum of the box's edges shifted by 13 halves the sum and drops 12 fraction bits; for
    // example, edges 120 and 136 pixels give (120 + 136) * 4096 >> 13 = 128.
    tap((box.minX + box.maxX) >> 13, (box.minY + box.maxY) >> 13);
    EXPECT_FALSE(level.isOrletAwardDisplayed());
    EXPECT_FALSE(shown(level.getAwardSticker()));
    EXPECT_FALSE(shown(level.getCoverPixel()));
    EXPECT_TRUE(level.getCameraLead()->isMovementEnabled());
    EXPECT_TRUE(shown(room().getHud()->getBackButton()));
    EXPECT_EQ(level.getNPCInstance(1035, "ORLET")->getPriority(), 100);
    // Putting the award away restores the HUD, the cover pixel, the lead and the assistant's
    // priority of 100, but not the award state.
    EXPECT_EQ(level.getAwardState(), HomeLevel::AWARD_SHOWN) << "the award state stays for the visit";
}

TEST_F(HomeScripts, FromTheStoryIntroTheHostGreetsThenTheFirstVisitIsNarrated)
{
    // Entering from the story intro state makes this arrival one that follows the intro.
    change(game::StoryCutsceneState::ID,
           boost::make_shared<game::StoryCutsceneStateParameters>(game::StoryCutsceneState::kStoryIntro));
    const size_t before = mark();
    enterHome(std::string(kLead) + kCast);
    ASSERT_TRUE(untilQuiet());
    EXPECT_TRUE(inOrder(heardSince(before), {"FPM_PELLINE_INTRO1.ogg", "HOME_NA_FIRSTTIMEINTRO.ogg"}));
    // The first-visit narration marks the room as visited in the save.
    EXPECT_TRUE(save().getHasVisitedHomeBefore());
}

TEST_F(HomeScripts, FromTheBowPickupTheNarratorNamesTheCustomerAndCountsTheBows)
{
    // The pickup scene delivers the order after those already served.
    struct Case {
        unsigned servedBefore;
        bool namesTheCustomer;
        std::vector<std::string> count;
    } const cases[] = {
        {0, true, {"CS_PICKUP_END_1BOWMADE.ogg"}},
        {1, true, {"CS_PICKUP_END_2BOWSMADE.ogg"}},
        {2, true, {"CS_PICKUP_END_3BOWSMADE.ogg"}},
        {3, false, {"CS_PICKUP_END_ALLBOWSMADE.ogg", "CS_PICKUP_END_ALLBOWSMADE_TAP.ogg"}},
    };
    // The cases run in sequence on one save, and each relies on the served count the case before
    // it left.
    save().setHasVisitedHomeBefore();
    for (Case const& c : cases) {
        SCOPED_TRACE(c.servedBefore);
        ASSERT_EQ(save().getNumCustomersServed(), c.servedBefore);
        change(game::StoryCutsceneState::ID,
               boost::make_shared<game::StoryCutsceneStateParameters>(game::StoryCutsceneState::kBowPickup));
        const size_t before = mark();
        enterHome(std::string(kLead) + kCast);
        // Entering the room from the pickup scene serves one more customer.
        ASSERT_EQ(save().getNumCustomersServed(), c.servedBefore + 1);
        ASSERT_TRUE(untilQuiet());
        const std::vector<std::string> heard = heardSince(before);

        std::vector<std::string> wanted;
        if (c.namesTheCustomer) {
            // The customer is looked up by the order just served, and the index must fit the four
            // name lines.
            const unsigned customer = save().getCustomerFor(c.servedBefore);
            ASSERT_LT(customer, 4u);
            // The narrator says NA4, then the customer's name, then NA1, and the count lines
            // follow.
            wanted = {"CS_PICKUP_END_NA4.ogg", std::string(HomeLevel::CUSTOMER_NAME_LINES[customer]) + ".ogg",
                      "CS_PICKUP_END_NA1.ogg"};
        }
        wanted.insert(wanted.end(), c.count.begin(), c.count.end());
        std::vector<std::string> said;
        // Only pickup-end lines are kept, so the comparison checks their exact sequence and count.
        for (std::string const& name : heard) {
            if (name.rfind("CS_PICKUP_END_", 0) == 0) said.push_back(name);
        }
        EXPECT_EQ(said, wanted);
        EXPECT_EQ(countOf(heard, "HOME_NA_FIRSTTIMEINTRO.ogg"), 0);
    }
}

// The phone.

TEST_F(HomeScripts, TheFirstRingIsExplainedWithoutItsSoundEvenFarAway)
{
    const size_t before = mark();
    HomeLevel& level = enterHome(std::string(kLead) + "spawn type=87 x=1500 y=200 params=x|area/phone\n");
    ASSERT_NE(level.getPhoneButton(), nullptr);
    EXPECT_TRUE(shows(level.getPhoneButton()->getSprite(), HomeLevel::PHONE_BUTTON_RESOURCE));
    // One ring period plus two frames is enough for the first ring.
    steps(HomeLevel::PHONE_RING_TICKS + 2);
    const std::vector<std::string> heard = heardSince(before);
    EXPECT_EQ(countOf(heard, "HS_NARR_CUSTOMERCALL.ogg"), 1);
    EXPECT_EQ(countOf(heard, "CS_GEN_SFX_PHONE.ogg"), 0);
    EXPECT_TRUE(save().hasPlayerHeardPhoneBefore());
    EXPECT_TRUE(shows(level.getPhoneButton()->getSprite(), HomeLevel::PHONE_RINGING_RESOURCE));
}

// With the lead at x 300, phones 50 and 199 pixels away are heard; phones 200 and 1200 away are
// not.
TEST_F(HomeScripts, TheRingIsHeardAtVolumeThirtyOnlyNearThePhone)
{
    const struct {
        int phoneX;
        bool heard;
    } cases[] = {{350, true}, {499, true}, {500, false}, {1500, false}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.phoneX);
        knownRoom();
        const size_t before = mark();
        const std::string phone = "spawn type=87 x=" + std::to_string(c.phoneX) + " y=200 params=x|area/phone\n";
        HomeLevel& level = enterHome(std::string(kLead) + phone);
        // Two ring periods plus two frames give two rings, each at the phone's ring volume.
        steps(2 * HomeLevel::PHONE_RING_TICKS + 2);
        unsigned rings = 0;
        const std::vector<home_test::Started> all = started();
        for (size_t i = before; i < all.size(); ++i) {
            if (all[i].name != "CS_GEN_SFX_PHONE.ogg") continue;
            ++rings;
            EXPECT_EQ(all[i].volume, HomeLevel::PHONE_RING_VOLUME);
        }
        EXPECT_EQ(rings, c.heard ? 2u : 0u);
        EXPECT_TRUE(shows(level.getPhoneButton()->getSprite(), HomeLevel::PHONE_RINGING_RESOURCE))
            << "the phone rings where it is heard or not";
    }
}

TEST_F(HomeScripts, NearThePhoneTheNarratorAsksOnceForItToBeAnswered)
{
    knownRoom();
    const size_t before = mark();
    HomeLevel& level = enterHome(std::string(kLead) + "spawn type=87 x=350 y=200 params=x|area/phone\n");
    // After four ring periods the narrator has asked; eight periods more still leave that line
    // heard only once.
    steps(4 * HomeLevel::PHONE_RING_TICKS + 2);
    EXPECT_TRUE(level.wasPhonePrompted());
    steps(8 * HomeLevel::PHONE_RING_TICKS);
    EXPECT_EQ(countOf(heardSince(before), "MG_NARR_CUSTOMERCALL_1.ogg"), 1);

    // Answered, the phone is left alone for the rest of the visit.
    level.getPhoneButton()->setState(dslib::ButtonState::DOWN, false);
    // A single frame after the button goes down, the room drops the phone button.
    step();
    EXPECT_EQ(level.getPhoneButton(), nullptr);
    const size_t answered = mark();
    steps(2 * HomeLevel::PHONE_RING_TICKS);
    EXPECT_EQ(countOf(heardSince(answered), "CS_GEN_SFX_PHONE.ogg"), 0);
}

// With still (one-frame) button art the phone puts the button back every frame between rings; the
// room's steady frames must not allocate for it.
TEST_F(HomeScripts, BetweenRingsTheStillPhoneAllocatesNothing)
{
    if (!test_support::countAllocations()) GTEST_SKIP() << "no allocation counter in this build";
    // The idle art now has a single frame, so returning to it after a ring is the path under test.
    addSprites({HomeLevel::PHONE_BUTTON_RESOURCE}, 32, 32, 1);
    knownRoom();
    HomeLevel& level = enterHome(std::string(kLead) + "spawn type=87 x=1500 y=200 params=x|area/phone\n");
    // Past the first ring and its 30-frame animation, back on the button.
    steps(HomeLevel::PHONE_RING_TICKS + 40);
    ASSERT_TRUE(shows(level.getPhoneButton()->getSprite(), HomeLevel::PHONE_BUTTON_RESOURCE));
    // The 60 steady frames that follow must make no allocation at all.
    const uint64_t before = test_support::allocationsSoFar();
    steps(60);
    EXPECT_EQ(test_support::allocationsSoFar() - before, 0u);
    EXPECT_TRUE(shows(level.getPhoneButton()->getSprite(), HomeLevel::PHONE_BUTTON_RESOURCE));
    bool rang = false;
    // Within one more ring period the ringing art must appear again.
    for (unsigned i = 0; i < HomeLevel::PHONE_RING_TICKS && !rang; ++i) {
        step();
        rang = shows(level.getPhoneButton()->getSprite(), HomeLevel::PHONE_RINGING_RESOURCE);
    }
    EXPECT_TRUE(rang) << "and it still rings";
}

TEST_F(HomeScripts, WithAllOrdersDoneATapOnThePhoneCutsInOnceAndPointsToTheParty)
{
    knownRoom();
    // With all four customers served the phone takes no orders, and its button is not touchable.
    serve(4);
    HomeLevel& level = enterHome(std::string(kLead) + kCast + "spawn type=87 x=300 y=200 params=x|area/phone\n");
    game::ScrollingButton* phone = level.getPhoneButton();
    ASSERT_NE(phone, nullptr);
    EXPECT_FALSE(phone->getFlags() & dslib::Object::FLAG_TOUCHABLE) << "the phone takes no more orders";
    // A 3000-long line, started and waited on, is still playing when the phone is tapped.
    clip("SOMETHING_SAID.ogg", 3000);
    the.m_pCutscene->dialog("SOMETHING_SAID", game::ics::WAIT, 0);
    steps(2);
    ASSERT_TRUE(the.m_pCarvSound->isVOPlaying());

    // The player's touch in the world is the screen touch moved by the camera's corner.
    const dslib::basic_sBox<int> box = phone->getAbsBoundingBox();
    // The camera here is the fixture's own Camera2D, installed through the slot; its top-left
    // corner drops 12 fraction bits to become pixels.
    const int x = ((box.minX + box.maxX) >> 13) - (m_camera.getTopLeft().x >> 12);
    const int y = ((box.minY + box.maxY) >> 13) - (m_camera.getTopLeft().y >> 12);
    const size_t before = mark();
    touchDown(x, y);
    steps(5);  // the finger stays on the phone
    lift(x, y);
    steps(3);
    const std::vector<std::string> heard = heardSince(before);
    // The tap cuts the running line, plays the party line once, leaves the sequencer empty and
    // returns the host to idle.
    EXPECT_EQ(countOf(heard, "HOME_NA_IP_TAPPARTY_2B.ogg"), 1);
    EXPECT_FALSE(the.m_pCutscene->isPlaying());
    EXPECT_EQ(level.getNPCInstance(1033, "PELLINE")->getCurState(), game::CVActor::STATE_IDLE);
}

// Prompts.

TEST_F(HomeScripts, EachDoorPromptsOnceWhenTheViewPassesIt)
{
    // The door types map to 84 ribbon roundup, 85 butterfly bows, 86 mirror and 88 party; the
    // first door, at 320, lies close to the opening view at 300.
    knownRoom();
    const size_t before = mark();
    HomeLevel& level = enterHome(std::string(kLead) +
                                 "spawn type=84 x=320 y=200 params=x|area/door\n"
                                 "spawn type=85 x=1200 y=200 params=x|area/door\n"
                                 "spawn type=86 x=900 y=200 params=x|area/door\n"
                                 "spawn type=88 x=1500 y=200 params=x|area/door\n");
    // Moves the lead to x, lets the prompt start and waits until all is quiet.
    const auto visit = [&](int x) {
        level.getCameraLead()->setPosition(dslib::basic_sVector<int>(px(x), px(200), 0));
        steps(5);
        EXPECT_TRUE(untilQuiet());
    };
    steps(3);
    EXPECT_TRUE(level.wasDoorPrompted(HomeLevel::DOOR_RIBBON_ROUNDUP));
    EXPECT_FALSE(level.wasDoorPrompted(HomeLevel::DOOR_MIRROR));
    // The timer of the prompted door is already counting down from its full value.
    EXPECT_LT(level.getDoorPromptTimer(HomeLevel::DOOR_RIBBON_ROUNDUP), HomeLevel::DOOR_PROMPT_TICKS);
    EXPECT_TRUE(untilQuiet());
    // 880 nears the mirror at 900, 1210 butterfly bows, 1490 the party door; the return visits to
    // 900 and 300 must prompt nothing again.
    for (int x : {880, 320, 1210, 1490, 900, 300}) visit(x);
    const std::vector<std::string> heard = heardSince(before);
    for (char const* line : {"HOME_NA_IP_TAPRR.ogg", "HOME_NA_IP_TAPMIRROR.ogg", "HOME_NA_IP_TAPBB.ogg",
                             "HOME_NA_IP_TAPPARTY.ogg"}) {
        EXPECT_EQ(countOf(heard, line), 1) << line;
    }
    EXPECT_TRUE(inOrder(heard, {"HOME_NA_IP_TAPRR.ogg", "HOME_NA_IP_TAPMIRROR.ogg", "HOME_NA_IP_TAPBB.ogg",
                                "HOME_NA_IP_TAPPARTY.ogg"}));

    // With the view's centre under 50 pixels no door counts as near, not even one right there.
    enterHome("spawn type=41 x=20 y=200\nspawn type=84 x=30 y=200 params=x|area/door\n");
    // The door at 30 lies right next to the view at 20, yet thirty frames pass without a prompt.
    steps(30);
    EXPECT_FALSE(room().wasDoorPrompted(HomeLevel::DOOR_RIBBON_ROUNDUP));
}

TEST_F(HomeScripts, ThePartyDoorsPromptFollowsTheOrdersServed)
{
    const struct {
        unsigned served;
        // Each case adds to the same save's served count up to its value.
        std::vector<std::string> lines;  // empty: one of each list
    } cases[] = {
        {0, {"HOME_NA_IP_TAPPARTY.ogg"}}, {1, {"HOME_ORLET_BOW_IP.ogg"}}, {2, {"HOME_ORLET_ALLBOWS_IP_2.ogg"}},
        {3, {"HOME_ORLET_ALLBOWS_IP_3.ogg"}}, {4, {}},
    };
    knownRoom();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.served);
        while (save().getNumCustomersServed() < c.served) save().advanceBowOrder();
        const size_t before = mark();
        enterHome(std::string(kLead) + "spawn type=88 x=330 y=200 params=x|area/door\n");
        ASSERT_TRUE(untilQuiet());
        // Two extra frames after the silence give any late prompt its chance.
        steps(2);
        const std::vector<std::string> heard = heardSince(before);
        std::vector<std::string> prompts;
        for (std::string const& name : heard) {
            // Prompt lines are the ones with "_IP" in their name.
            if (name.find("_IP") != std::string::npos) prompts.push_back(name);
        }
        if (!c.lines.empty()) {
            EXPECT_EQ(prompts, c.lines);
            continue;
        }
        // With all four served, the door says one all-bows line and then one of the two party
        // lines.
        ASSERT_EQ(prompts.size(), 2u);
        EXPECT_EQ(prompts[0].rfind("HOME_ORLET_ALLBOWS_IP", 0), 0u) << prompts[0];
        EXPECT_TRUE(prompts[1] == "HOME_NA_IP_TAPPARTY_2.ogg" || prompts[1] == "HOME_NA_IP_TAPPARTY_2B.ogg")
            << prompts[1];
    }
}

TEST_F(HomeScripts, OnceEverythingIsPromptedTheNarratorRemindsEvery400QuietTicks)
{
    knownRoom();
    // All four doors and the phone lie near the opening view, so every prompt comes early and the
    // reminders follow.
    HomeLevel& level = enterHome(std::string(kLead) +
                                 "spawn type=84 x=290 y=200 params=x|area/door\n"
                                 "spawn type=85 x=300 y=200 params=x|area/door\n"
                                 "spawn type=86 x=310 y=200 params=x|area/door\n"
                                 "spawn type=88 x=320 y=200 params=x|area/door\n"
                                 "spawn type=87 x=330 y=200 params=x|area/phone\n");
    room().setMovementButtonsVisible(false);  // no panning tutorial in between
    std::vector<unsigned> reminders;
    bool wasQueued = false;
    for (unsigned frame = 0; frame < 1800; ++frame) {
        step();
        const std::vector<std::string> queued = queuedLines();
        // A reminder counts when the first-visit line newly reaches the front of the queue, not
        // each frame it stays there.
        const bool queuedNow = !queued.empty() && queued.front() == "HOME_NA_FIRSTTIMEINTRO";
        if (queuedNow && !wasQueued) reminders.push_back(frame);
        wasQueued = queuedNow;
    }
    EXPECT_TRUE(level.wasPhonePrompted());
    ASSERT_GE(reminders.size(), 2u);
    for (size_t i = 1; i < reminders.size(); ++i) {
        // Consecutive reminders are IDLE_REMINDER_TICKS to four frames more apart.
        EXPECT_GE(reminders[i] - reminders[i - 1], HomeLevel::IDLE_REMINDER_TICKS);
        EXPECT_LE(reminders[i] - reminders[i - 1], HomeLevel::IDLE_REMINDER_TICKS + 4);
    }
}

// The room's objects.

TEST_F(HomeScripts, InteractablesAreSteppedByTheRoomBesidesTheScene)
{
    knownRoom();
    // The bell lies near the opening view, so it is drawn and can be tapped.
    HomeLevel& level = enterHome(std::string(kLead) + "spawn type=100 x=265 y=100 params=home/bell bytes=2,0,0,0,0\n");
    ASSERT_EQ(level.getInteractables().size(), 1u);
    game::HomeInteractable* bell = level.getInteractables()[0];
    EXPECT_EQ(bell->getParent(), level.getWorldRoot());

    // The room's own frame step alone runs the bell's state: a touch begun in this pass rings it.
    bell->raiseFlags(dslib::Object::FLAG_TOUCHING);
    // The mark covers only the ring caused by the room's own update.
    const size_t rung = mark();
    // Calls the room's update alone, without a whole frame, to show that this pass by itself runs
    // the bell.
    level.update();
    EXPECT_EQ(bell->getHandler()->getCurrentState(), 1u);
    EXPECT_EQ(countOf(heardSince(rung), "HOME_SX_BELLRING.ogg"), 1);
    bell->lowerFlags(dslib::Object::FLAG_TOUCHING);
    // Ten frames after the touch ends, the bell is idle again.
    steps(10);
    ASSERT_EQ(bell->getHandler()->getCurrentState(), 0u);

    // In play the touched animation of six one-tick frames is stepped twice a frame, by the room and
    // by the scene: it takes three frames, and the bell is idle again in the fourth (once a frame,
    // in the seventh).
    const size_t before = mark();
    tapOn(*bell);
    unsigned touchedFrames = 2;  // the tap's own two frames
    for (int i = 0; i < 20 && bell->getHandler()->getCurrentState() == 1; ++i) {
        step();
        ++touchedFrames;
    }
    EXPECT_EQ(countOf(heardSince(before), "HOME_SX_BELLRING.ogg"), 1);
    // Six one-tick frames stepped twice a frame take three frames, so with the tap's two frames
    // the bell is done four frames in.
    EXPECT_EQ(touchedFrames, 4u);
    EXPECT_EQ(bell->getHandler()->getCurrentState(), 0u);
    // Id 1 sets bit 1 << 1, which is 0x2.
    EXPECT_EQ(slot().homeArea.interactablesTouched & 0x2, 0x2) << "noted by its id, 1";
}

TEST_F(HomeScripts, StackedShelvesStartOneSoundAndNoneWhileItPlays)
{
    knownRoom();
    // Every shelf sound is given a 500-long clip.
    for (char const* name : HomeLevel::BOWRACK_SFX_FOURSHELF) clip(name, 500);
    HomeLevel& level = enterHome(std::string(kLead) +
                                 "spawn type=1 x=265 y=100 params=decor/shelf\n"
                                 "spawn type=1 x=265 y=100 params=decor/shelf\n");
    ASSERT_EQ(level.getNoiseMakers().size(), 2u);
    // Picks the started shelf sounds since the mark, with their volumes.
    const auto shelfSounds = [&](size_t since) {
        std::vector<home_test::Started> sounds;
        const std::vector<home_test::Started> all = started();
        for (size_t i = since; i < all.size(); ++i) {
            for (char const* name : HomeLevel::BOWRACK_SFX_FOURSHELF) {
                if (all[i].name == name) sounds.push_back(all[i]);
            }
        }
        return sounds;
    };
    size_t before = mark();
    tapOn(*level.getNoiseMakers()[0]->getSprite());
    std::vector<home_test::Started> sounds = shelfSounds(before);
    ASSERT_EQ(sounds.size(), 1u);
    // One tap on the stacked pair starts exactly one sound, at the noise volume.
    EXPECT_EQ(sounds[0].volume, HomeLevel::NOISE_VOLUME);
    const std::string first = sounds[0].name;

    before = mark();
    tapOn(*level.getNoiseMakers()[0]->getSprite());
    // A second tap while that sound plays starts nothing from either shelf.
    EXPECT_TRUE(shelfSounds(before).empty()) << "the first sound still plays";

    // These 40 frames outlast the 500-long clips, so the next tap plays again.
    steps(40);
    before = mark();
    tapOn(*level.getNoiseMakers()[0]->getSprite());
    sounds = shelfSounds(before);
    ASSERT_EQ(sounds.size(), 1u);
}

TEST_F(HomeScripts, TheServedCustomersBowShowsTheCountOnce)
{
    knownRoom();
    serve(3);
    HomeLevel& level = enterHome(std::string(kLead) +
                                 "spawn type=132 x=60 y=40\n"
                                 "spawn type=132 x=90 y=40\n");
    game::PartyTimeIndicator* indicator = level.getPartyTimeIndicator();
    ASSERT_NE(indicator, nullptr);
    // The indicator's frame equals the served count, 3.
    EXPECT_EQ(indicator->getSprite().getFrame(), 3u);
    EXPECT_EQ(indicator->getSprite().getPosition(), dslib::basic_sVector<int>(px(60), px(40), 0));
    EXPECT_EQ(indicator->getSprite().getPriority(), game::PartyTimeIndicator::PRIORITY);
    EXPECT_EQ(indicator->getSprite().getParent(), level.getWorldRoot());
    // It is drawn in the world through camera 1 at the indicator's own priority.
    EXPECT_EQ(indicator->getSprite().getFirstCameraIndex(), 1);
}

}  // namespace
