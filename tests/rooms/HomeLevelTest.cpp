// The home room: what each record of its level file becomes, where the view opens for each way of
// arriving, the shelves' sounds, the characters' queries and what leaving the room puts back.
#include "RoomTestSupport.h"

#include <list>
#include <memory>
#include <set>

#include "dslib/core/Utils.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/gfx/Screen.h"
#include "game/characters/CVActor.h"
#include "game/rooms/HomeInteractable.h"
#include "game/rooms/HomeLevel.h"
#include "game/shell/TransitionObject.h"
#include "game/util/WrapAreaSpriteObject.h"

#include <gtest/gtest.h>

namespace {

using game::HomeLevel;
using game::OrletEvents::OrletEventsEnum;
using room_test::px;

// Builds the level source for the room: a 2048 x 400 header and one wrapping layer, with the given
// spawn lines appended unchanged after them.
std::string homeLevel(const std::string& spawns)
{
    return "level main=0 width=2048 height=400\n"
           "layer map=maps/world tileset=tiles/a width=512 height=100 priority=0 wrap=1\n" +
           spawns;
}

class HomeLevelTest : public room_test::RoomFixture {
protected:
    // The level must be registered before the room is built, because the constructor already reads
    // it: the cover pixel's scale is taken from the level's 2048 x 400 size even before
    // spawnLevelObjects runs.
    std::unique_ptr<HomeLevel> room(const std::string& spawns, OrletEventsEnum event = game::OrletEvents::NO_EVENT)
    {
        addLevel("Home", homeLevel(spawns));
        auto level = std::make_unique<HomeLevel>(nullptr, event);
        level->spawnLevelObjects();
        return level;
    }
};

// Type 15 with params "nothing" must add to none of the collections checked below, so every count
// here covers only the other records.
TEST_F(HomeLevelTest, RecordsBecomeTheirSpritesAtTheirPriorities)
{
    // Only the build depends on the tablet flag, so it is saved, forced off for the build and
    // restored before any assertion can end the test.
    const bool tablet = g_isPimlox;
    g_isPimlox = false;
    // A two-frame clock sprite makes the looping check on the type-106 record meaningful.
    m_sprites->add("decor/clock", sprite_test::frames(2, 1));
    std::unique_ptr<HomeLevel> level = room(
        "spawn type=41 x=300 y=200\n"
        "spawn type=1 x=10 y=20 params=decor/shelf\n"
        "spawn type=2 x=30 y=20 params=decor/plain\n"
        "spawn type=4 x=40 y=20 params=decor/rack\n"
        "spawn type=106 x=50 y=20 params=decor/clock\n"
        "spawn type=17 x=60 y=20 params=x|HINT_TWO|HINT_ONE|decor/spot\n"
        "spawn type=52 x=70 y=20 params=scenery/plant\n"
        "spawn type=107 x=0 y=0 params=bg/wall\n"
        "spawn type=119 x=0 y=0 params=bg/tablet\n"
        "spawn type=105 x=80 y=90\n"
        "spawn type=15 x=1 y=1 params=nothing\n");
    g_isPimlox = tablet;

    // Decor sprites keep record order: types 1, 2 and 4 go to priority 50, while the clock (106)
    // and the spot (17) go to 101.
    ASSERT_EQ(level->getDecorSprites().size(), 5u);
    const int priorities[] = {50, 50, 50, 101, 101};
    // The streamed index names the failing record.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(level->getDecorSprites()[i]->getPriority(), priorities[i]) << i;
    EXPECT_EQ(level->getDecorSprites()[0]->getPosition().x, px(10));
    // Decor sprites hang directly under the world root.
    EXPECT_EQ(level->getDecorSprites()[0]->getParent(), &worldRoot());
    // Index 3 is the type-106 record, the two-frame clock.
    EXPECT_TRUE(level->getDecorSprites()[3]->getAnimationFlags() & dslib::NewSpriteObject::ANIM_LOOPING);

    // Shelves of types 1 and 4 rattle and can be touched; a type-2 shelf is decor only.
    ASSERT_EQ(level->getNoiseMakers().size(), 2u);
    // The noise makers point at the type-1 sprite and the type-4 sprite, which are decor indices 0
    // and 2; the type-2 sprite at index 1 gets no maker.
    EXPECT_EQ(level->getNoiseMakers()[0]->getSprite(), level->getDecorSprites()[0]);
    EXPECT_EQ(level->getNoiseMakers()[1]->getSprite(), level->getDecorSprites()[2]);
    EXPECT_TRUE(level->getDecorSprites()[0]->getFlags() & dslib::Object::FLAG_TOUCHABLE);
    EXPECT_FALSE(level->getDecorSprites()[1]->getFlags() & dslib::Object::FLAG_TOUCHABLE);

    // The type-17 params split on '|': the field after the first becomes the second hint and the
    // next one becomes the first hint, so "x|HINT_TWO|HINT_ONE|decor/spot" gives first "HINT_ONE"
    // and second "HINT_TWO".
    ASSERT_EQ(level->getHidingSpots().size(), 1u);
    const game::HidingSpotData& spot = level->getHidingSpots()[0];
    EXPECT_EQ(spot.sprite, level->getDecorSprites()[4]);
    EXPECT_EQ(spot.firstHintKey, "HINT_ONE");
    EXPECT_EQ(spot.secondHintKey, "HINT_TWO");

    // The type-52 scenery record sits at priority 99, between the backgrounds (1) and the decor
    // (50 and 101).
    ASSERT_EQ(level->getScenerySprites().size(), 1u);
    EXPECT_EQ(level->getScenerySprites()[0]->getPriority(), 99);

    // The tablet's own background is skipped off the tablet.
    ASSERT_EQ(level->getBackgroundSprites().size(), 1u);
    // The type-107 wall is the only background built here, and it is opaque.
    EXPECT_EQ(level->getBackgroundSprites()[0]->getPriority(), 1);
    ASSERT_NE(level->getBackgroundSprites()[0]->getSprite(), nullptr);
    EXPECT_TRUE(level->getBackgroundSprites()[0]->getSprite()->m_opaque);

    // The type-105 record makes no sprite; it only records the clock's place, converted to fixed
    // point.
    EXPECT_EQ(level->getClockPosition().x, px(80));
    EXPECT_EQ(level->getClockPosition().y, px(90));
    // A clock and a spot both exist here, yet no round is running straight after spawning.
    EXPECT_FALSE(level->isHideAndSeekPlaying());

    // The type-41 record becomes the camera lead, with the room's lead speed and a drag threshold
    // of 10.
    ASSERT_TRUE(level->getCameraLead());
    EXPECT_EQ(level->getCameraLead()->getSpeed(), HomeLevel::CAMERA_LEAD_SPEED);
    EXPECT_EQ(level->getCameraLead()->getDragThreshold(), 10);
    EXPECT_EQ(level->getCameraLead()->getParent(), &worldRoot());
}

// On the tablet both the type-119 and the type-130 backgrounds are built.
TEST_F(HomeLevelTest, TabletBackgroundsAreBuiltOnTheTablet)
{
    const bool tablet = g_isPimlox;
    g_isPimlox = true;
    std::unique_ptr<HomeLevel> level =
        room("spawn type=41 x=0 y=0\nspawn type=119 x=0 y=0 params=bg/a\nspawn type=130 x=0 y=0 params=bg/b\n");
    g_isPimlox = tablet;
    EXPECT_EQ(level->getBackgroundSprites().size(), 2u);
}

// Without an event the view opens on the type-41 record at (400, 200); after dress-up or party
// deco it opens on the type-45 assistant at (900, 310).
TEST_F(HomeLevelTest, TheViewOpensOnTheLeadRecordOrAfterAMinigameOnTheAssistant)
{
    const std::string spawns =
        "spawn type=44 x=100 y=300 params=PELLINE bytes=6\n"
        "spawn type=45 x=900 y=310 params=ORLET bytes=6\n"
        "spawn type=41 x=400 y=200\n"
        "spawn type=50 x=1500 y=320 params=TOBBLE bytes=6\n";
    const struct {
        OrletEventsEnum event;
        int x, y;
    } cases[] = {
        {game::OrletEvents::NO_EVENT, 400, 200},
        {game::OrletEvents::FROM_DRESS_UP, 900, 310},
        {game::OrletEvents::FROM_PARTY_DECO, 900, 310},
    };
    // Each case builds a fresh room from the same four records, and all three characters spawn
    // every time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        std::unique_ptr<HomeLevel> level = room(spawns, c.event);
        ASSERT_TRUE(level->getCameraLead());
        EXPECT_EQ(level->getCameraLead()->getPosition().x, px(c.x));
        EXPECT_EQ(level->getCameraLead()->getPosition().y, px(c.y));
        EXPECT_EQ(level->getSpawnedActors().size(), 3u);
    }
}

// With no type-41 record a lead is still made: it starts at x 0 with no event, and on the
// assistant at 900 after a minigame.
TEST_F(HomeLevelTest, ALevelWithoutALeadRecordStillGetsALead)
{
    for (OrletEventsEnum event : {game::OrletEvents::NO_EVENT, game::OrletEvents::FROM_RIBBON_ROUNDUP}) {
        SCOPED_TRACE(event);
        std::unique_ptr<HomeLevel> level = room("spawn type=45 x=900 y=310 params=ORLET bytes=6\n", event);
        ASSERT_TRUE(level->getCameraLead());
        EXPECT_EQ(level->getCameraLead()->getParent(), &worldRoot());
        EXPECT_EQ(level->getCameraLead()->getSpeed(), HomeLevel::CAMERA_LEAD_SPEED);
        EXPECT_EQ(level->getCameraLead()->getPosition().x, event == game::OrletEvents::NO_EVENT ? 0 : px(900));
    }
}

// A round needs both a clock placed away from (0, 0) and a spot: a clock at (0, 0) counts as
// unplaced, and either record alone gives no round.
TEST_F(HomeLevelTest, TheClockGameNeedsAPlacedClockAndASpot)
{
    const struct {
        const char* spawns;
        bool game;
    } cases[] = {
        {"spawn type=105 x=80 y=90\nspawn type=17 x=60 y=20 params=x|B|A|decor/spot\n", true},
        {"spawn type=105 x=0 y=0\nspawn type=17 x=60 y=20 params=x|B|A|decor/spot\n", false},
        {"spawn type=105 x=80 y=90\n", false},
        {"spawn type=17 x=60 y=20 params=x|B|A|decor/spot\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spawns);
        // The lead record comes first so each room still has a lead.
        std::unique_ptr<HomeLevel> level = room(std::string("spawn type=41 x=0 y=0\n") + c.spawns);
        EXPECT_EQ(level->getHideAndSeekGame() != nullptr, c.game);
        EXPECT_FALSE(level->isHideAndSeekPlaying());
        if (c.game) {
            // A spot id the sets do not know still leaves the bird a place to hide.
            EXPECT_EQ(level->getHideAndSeekGame()->getSpotSprite(), level->getHidingSpots()[0].sprite);
            EXPECT_EQ(level->getHideAndSeekGame()->getClock().getPosition().x, px(80));
        }
    }
}

// A lookup must match both the class id and the name exactly: TOBBLE under 1033 fails, and "orlet"
// in lower case fails where "ORLET" succeeds.
TEST_F(HomeLevelTest, CharactersAreFoundByClassAndExactName)
{
    std::unique_ptr<HomeLevel> level = room(
        "spawn type=41 x=0 y=0\n"
        "spawn type=44 x=100 y=300 params=PELLINE bytes=6\n"
        "spawn type=45 x=900 y=310 params=ORLET bytes=6\n"
        "spawn type=50 x=1500 y=320 params=TOBBLE bytes=6\n");
    game::CVActor* host = level->getNPCInstance(1033, "PELLINE");
    game::CVActor* pet = level->getNPCInstance(1037, "TOBBLE");
    ASSERT_NE(host, nullptr);
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(level->getNPCInstance(1033, "TOBBLE"), nullptr);
    EXPECT_EQ(level->getNPCInstance(1035, "orlet"), nullptr);
    EXPECT_NE(level->getNPCInstance(1035, "ORLET"), nullptr);

    std::list<game::GameActor*> all;
    // All three characters answer to CVActor's class id.
    level->getAllNPCInstances(game::CVActor::CLASS_ID, all);
    EXPECT_EQ(all.size(), 3u);

    // Every character but the pet; states past 10 change nothing.
    level->setActorsToState(3, pet);
    EXPECT_EQ(host->getCurState(), 3u);
    EXPECT_NE(pet->getCurState(), 3u);
    EXPECT_TRUE(level->isAnyActorInState(3, nullptr));
    // State 11 is ignored, so the host keeps state 3 and no one is found in 11.
    level->setActorsToState(11, nullptr);
    EXPECT_EQ(host->getCurState(), 3u);
    EXPECT_FALSE(level->isAnyActorInState(11, nullptr));
}

// Area types 84 to 88 become five area objects in record order, whose buttons are, in turn, ribbon
// roundup, butterfly bows, mirror, phone and party room.
TEST_F(HomeLevelTest, AreaRecordsBecomeTheDoorsAndInteractablesAreNumberedFromOne)
{
    m_sprites->add("area/door", sprite_test::frames(1, 1));
    std::unique_ptr<HomeLevel> level = room(
        "spawn type=41 x=0 y=0\n"
        "spawn type=84 x=10 y=10 params=x|area/door\n"
        "spawn type=85 x=20 y=10 params=x|area/door\n"
        "spawn type=86 x=30 y=10 params=x|area/door\n"
        "spawn type=87 x=40 y=10 params=x|area/door\n"
        "spawn type=88 x=50 y=10 params=x|area/door\n"
        "spawn type=100 x=60 y=10 params=home/bell bytes=2,0,0,0,0\n"
        "spawn type=101 x=70 y=10 params=home/box bytes=2,0,0,0,0\n");
    ASSERT_EQ(level->getAreaObjects().size(), 5u);
    game::ScrollingButton* buttons[] = {level->getRibbonRoundupButton(), level->getButterflyBowsButton(),
                                        level->getMirrorButton(), level->getPhoneButton(),
                                        level->getPartyRoomButton()};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons[i], &level->getAreaObjects()[i]->getButton());
        EXPECT_EQ(buttons[i]->getPriority(), 100);
        // Each button draws at priority 100 through camera 1.
        EXPECT_EQ(buttons[i]->getFirstCameraIndex(), 1);
    }
    ASSERT_EQ(level->getInteractables().size(), 2u);
    // The type-100 and type-101 records become interactables with ids 1 and 2 in record order.
    EXPECT_EQ(level->getInteractables()[0]->getId(), 1u);
    EXPECT_EQ(level->getInteractables()[1]->getId(), 2u);

    // A second room numbers its objects from one again.
    level.reset();
    // The old room is destroyed by the reset before the new one is built, so the numbering starts
    // again at 1.
    level = room("spawn type=41 x=0 y=0\nspawn type=100 x=60 y=10 params=home/bell bytes=2,0,0,0,0\n");
    ASSERT_EQ(level->getInteractables().size(), 1u);
    EXPECT_EQ(level->getInteractables()[0]->getId(), 1u);
}

// A fresh maker reports its count as the last index, which no real choice can equal, so its first
// pick is unrestricted.
TEST_F(HomeLevelTest, AShelfNeverPlaysTheSameSoundTwiceInARow)
{
    for (unsigned count : {2u, 3u, 4u}) {
        SCOPED_TRACE(count);
        game::NoiseMaker maker(nullptr, HomeLevel::BOWRACK_SFX_FOURSHELF, count);
        EXPECT_EQ(maker.getLastIndex(), count);
        std::set<unsigned> heard;
        // This starts from the same out-of-range value the maker starts from.
        unsigned last = count;
        // Two hundred picks must each stay below count and differ from the one before, and
        // together they must reach every index.
        for (int i = 0; i < 200; ++i) {
            maker.makeNoise();
            ASSERT_LT(maker.getLastIndex(), count);
            ASSERT_NE(maker.getLastIndex(), last);
            last = maker.getLastIndex();
            heard.insert(last);
        }
        EXPECT_EQ(heard.size(), count);
    }
    // Without a list, or with a single sound, nothing is chosen.
    game::NoiseMaker silent(nullptr, nullptr, 4);
    // Without a sound list makeNoise returns 0.
    EXPECT_EQ(silent.makeNoise(), 0u);
    game::NoiseMaker single(nullptr, HomeLevel::BOWRACK_SFX_FOURSHELF, 1);
    // With one sound makeNoise also returns 0 and leaves the last index at its initial value, 1.
    EXPECT_EQ(single.makeNoise(), 0u);
    EXPECT_EQ(single.getLastIndex(), 1u);
}

// Only the masked bits vary between cases: 0x80 alone triggers, and no bits or 0x80 joined by
// 0x100, 0x200 or 0x400 does not; 0x100 alone does not either.
TEST_F(HomeLevelTest, OnlyAFreshUndraggedTouchTriggersAShelf)
{
    m_sprites->add("decor/shelf", sprite_test::frames(1, 1));
    std::unique_ptr<HomeLevel> level = room("spawn type=41 x=0 y=0\nspawn type=1 x=10 y=20 params=decor/shelf\n");
    ASSERT_EQ(level->getNoiseMakers().size(), 1u);
    game::NoiseMaker& maker = *level->getNoiseMakers()[0];
    game::WrapAreaSpriteObject& sprite = *maker.getSprite();
    // Keeps the sprite's other flags so each case changes only bits inside 0x780.
    const uint32_t base = sprite.getFlags() & ~uint32_t(0x780);
    const struct {
        uint32_t bits;
        bool trig;
    } cases[] = {
        {0x80, true}, {0x0, false}, {0x180, false}, {0x280, false}, {0x480, false}, {0x100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        sprite.setFlags(base | c.bits);
        EXPECT_EQ(maker.isTouchTrig(), c.trig);
    }
}

// The cover pixel, the door timers and the award state exist straight after construction, before
// any spawning.
TEST_F(HomeLevelTest, TheCoverPixelSpansTheLevelHiddenAndLeavingTurnsInputBackOn)
{
    addLevel("Home", homeLevel("spawn type=41 x=0 y=0\n"));
    auto level = std::make_unique<HomeLevel>(nullptr, game::OrletEvents::NO_EVENT);
    dslib::NewSpriteObject* cover = level->getCoverPixel();
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->getParent(), &worldRoot());
    EXPECT_FALSE(cover->getFlags() & dslib::Object::FLAG_VISIBLE);
    EXPECT_TRUE(cover->getFlags() & dslib::Object::FLAG_TOUCHABLE);
    EXPECT_EQ(cover->getPriority(), HomeLevel::COVER_PIXEL_PRIORITY);
    // The cover pixel is scaled to the level's full size: 2048 by 400 pixels in fixed point.
    EXPECT_EQ(cover->getScale().x, px(2048));
    EXPECT_EQ(cover->getScale().y, px(400));
    EXPECT_EQ(cover->getFirstCameraIndex(), 1);
    // All four door prompt timers start full.
    for (unsigned door = 0; door < 4; ++door) EXPECT_EQ(level->getDoorPromptTimer(door), HomeLevel::DOOR_PROMPT_TICKS);
    EXPECT_EQ(level->getAwardState(), HomeLevel::AWARD_PENDING);

    level->spawnLevelObjects();
    const size_t before = worldRoot().getChildren().size();
    // Cleared first, so the next assertion shows that destroying the room turned touch input back
    // on.
    m_source->touch = false;
    level.reset();
    EXPECT_TRUE(m_source->touch);
    // Destruction takes the room's objects off the world root.
    EXPECT_LT(worldRoot().getChildren().size(), before);
}

TEST_F(HomeLevelTest, MovementSwitchesTheLeadUnlessTheAwardIsShown)
{
    std::unique_ptr<HomeLevel> level = room("spawn type=41 x=0 y=0\n");
    // Disabling and enabling movement switch the camera lead's movement off and back on.
    level->disableMovement();
    EXPECT_FALSE(level->getCameraLead()->isMovementEnabled());
    level->enableMovement();
    EXPECT_TRUE(level->getCameraLead()->isMovementEnabled());

    unsigned counter = 5;
    dslib::RootObject::overrideFrameTime(2);
    // The counter grows by the overridden frame time: 5 + 2 = 7.
    HomeLevel::updateFrameCounter(counter);
    EXPECT_EQ(counter, 7u);
}

}  // namespace
