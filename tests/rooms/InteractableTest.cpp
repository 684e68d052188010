// The rooms' interactables: a tap plays the touched animation and sound and returns to idle (through
// a second idle and touched pair for home objects that have one), the party objects' two looks, their
// reported first touch, and the music that ducks under their sounds.
#include "RoomTestSupport.h"
#include "sound/SoundFixture.h"

#include "game/rooms/GameLevelStandard.h"
#include "game/rooms/HomeInteractable.h"
#include "game/rooms/PartyInteractable.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using game::HomeInteractable;
using game::PartyInteractable;
using room_test::px;

class InteractableTest : public room_test::RoomFixtureOn<soundtest::SoundFixture> {
protected:
    void SetUp() override
    {
        RoomFixtureOn::SetUp();
        // Routes the game's sound calls to the fixture's sound, so every clip an interactable
        // starts shows up in the trace that played() reads.
        theDSLib.m_pCarvSound = &sound();
        // Restarts the home object numbering for each test; the spawn-order test relies on the
        // first object built getting id 1.
        HomeInteractable::ms_idGenerator = 0;
        for (const char* name : {"HOME_SX_BELLRING.ogg", "HOME_SX_DRAWEROPEN.ogg", "HOME_SX_DRAWERCLOSE.ogg",
                                 "HOME_SX_LARGEBOW.ogg", "INTERACTIVE_SFX_2.ogg", "music.ogg"}) {
            // Only music.ogg starts with 'm', so the music gets a long length (10000) that
            // outlasts every test, while each effect gets 100 and ends within a few frames.
            clip(name, name[0] == 'm' ? 10000 : 100);
        }
    }
    void TearDown() override
    {
        // Cleared before the base teardown so the game keeps no pointer to the fixture's sound
        // once it is gone.
        theDSLib.m_pCarvSound = nullptr;
        RoomFixtureOn::TearDown();
    }

    // A level whose spawn records describe the objects; the records stay with the level.
    const dslib::SpawnObject* spawns(const std::string& records)
    {
        // Every level gets the same header and is named "Home"; the records follow it as one text.
        addLevel("Home", "level main=0 width=2000 height=600\n" + records);
        // Kept in m_level because the returned spawn array belongs to the level's resource, and
        // the objects built from it need it to stay alive.
        m_level = std::make_unique<game::GameLevelStandard>(0);
        return m_level->getLevelResource().getSpawns();
    }

    // One frame with the stylus landing on the object (or resting on it).
    static void tap(game::Interactable& object, bool resting = false)
    {
        // With resting, the touch counts as carried over from an earlier frame, which the drawer
        // test shows does not start a tap.
        object.raiseFlags(dslib::Object::FLAG_TOUCHING | (resting ? dslib::Object::FLAG_WAS_TOUCHING : 0u));
        object.update();
        // Clears every touch bit except FLAG_TOUCHABLE, so the next update sees no touch and the
        // object stays touchable.
        object.lowerFlags(dslib::Object::FLAG_TOUCH_MASK & ~dslib::Object::FLAG_TOUCHABLE);
    }
    // Frames until the handler leaves the state, at most limit.
    static unsigned runWhile(game::Interactable& object, unsigned state, unsigned limit = 20)
    {
        unsigned frames = 0;
        // The limit keeps a stuck state from looping forever; a return value equal to limit means
        // the state never changed.
        while (object.getHandler()->getCurrentState() == state && frames < limit) {
            object.update();
            ++frames;
        }
        return frames;
    }
    std::vector<std::string> played()
    {
        std::vector<std::string> names;
        for (const auto& line : soundtest::callsOf(trace(), "StartAudio")) {
            // Drops the folder prefix so the checks compare bare file names such as
            // "HOME_SX_DRAWEROPEN.ogg".
            names.push_back(line.text("path").substr(folder().size()));
        }
        return names;
    }

    std::unique_ptr<game::GameLevelStandard> m_level;
};

TEST_F(InteractableTest, ADrawerWithTwoSetsOpensOnOneTapAndClosesOnTheNext)
{
    for (const char* art : {"idle", "click1", "idle2", "click2"}) {
        m_sprites->add(std::string("home/drawer") + art, sprite_test::frames(3, 1));
    }
    // The first byte 3 gives this drawer its second set (the one-set cases use 0, 1 and 2), and
    // the last byte 2 picks the drawer sound type.
    HomeInteractable drawer(&spawns("spawn type=102 x=300 y=120 params=home/drawer bytes=3,0,0,0,2\n")[0]);
    EXPECT_EQ(drawer.getPosition(), dslib::basic_sVector<int>(px(300), px(120), 0));
    EXPECT_EQ(drawer.getType(), 2);
    EXPECT_TRUE(drawer.hasSecondAnimationSet());
    // Four states in order: idle, click1, idle2, click2, matching the four arts added above.
    EXPECT_EQ(drawer.getStates().size(), 4u);
    EXPECT_EQ(drawer.getHandler()->getCurrentState(), 0u);

    tap(drawer, true);
    EXPECT_EQ(drawer.getHandler()->getCurrentState(), 0u) << "a touch that began elsewhere";
    tap(drawer);
    EXPECT_EQ(drawer.getHandler()->getCurrentState(), 1u);
    // The click art has 3 frames, so the touched state lasts more than one update before it moves
    // on to the second idle.
    EXPECT_GT(runWhile(drawer, 1), 1u) << "the touched animation plays out first";
    EXPECT_EQ(drawer.getHandler()->getCurrentState(), 2u);
    drawer.update();
    EXPECT_EQ(drawer.getHandler()->getCurrentState(), 2u) << "the second idle waits for a tap";
    tap(drawer);
    EXPECT_EQ(drawer.getHandler()->getCurrentState(), 3u);
    runWhile(drawer, 3);
    EXPECT_EQ(drawer.getHandler()->getCurrentState(), 0u);
    // Each of the two taps starts one sound: the first opens the drawer and the second closes it.
    EXPECT_EQ(played(), (std::vector<std::string>{"HOME_SX_DRAWEROPEN.ogg", "HOME_SX_DRAWERCLOSE.ogg"}));
}

TEST_F(InteractableTest, HomeObjectsOfOneSetReturnToIdleWithTheirTypesSound)
{
    const struct {
        const char* bytes;  // set count, then sound type
        int type;
        const char* sound;  // of a tap; empty: none
    } cases[] = {
        {"2,0,0,0,0", 0, "HOME_SX_BELLRING.ogg"},
        {"0,0,0,0,4", 4, "HOME_SX_LARGEBOW.ogg"},
        {"2,0,0,0,2", 2, "HOME_SX_DRAWEROPEN.ogg"},
        {"1,0,0,0,7", 7, ""},
        {"2,0,0,0,255", -1, ""},
    };
    std::string records;
    // All records share the bell art, and only its click art is added, so each object has the same
    // two states and only its sound type differs.
    for (const auto& c : cases) records += std::string("spawn type=100 x=10 y=10 params=home/bell bytes=") + c.bytes + "\n";
    const dslib::SpawnObject* records0 = spawns(records);
    m_sprites->add("home/bellclick1", sprite_test::frames(2, 1));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].bytes);
        // The trace keeps every sound from earlier cases, so each case checks only what its own
        // tap adds.
        const size_t before = played().size();
        HomeInteractable object(&records0[i]);
        EXPECT_EQ(object.getId(), i + 1) << "numbered from 1 in spawn order";
        // Type comes from the last byte; 255 gives -1, and type 7 plays nothing even though it is
        // a valid type.
        EXPECT_EQ(object.getType(), cases[i].type);
        EXPECT_FALSE(object.hasSecondAnimationSet());
        EXPECT_EQ(object.getStates().size(), 2u);
        tap(object);
        ASSERT_EQ(object.getHandler()->getCurrentState(), 1u);
        runWhile(object, 1);
        EXPECT_EQ(object.getHandler()->getCurrentState(), 0u);
        const std::vector<std::string> names = played();
        if (cases[i].sound[0] == '\0') {
            EXPECT_EQ(names.size(), before);
        } else {
            ASSERT_EQ(names.size(), before + 1);
            EXPECT_EQ(names.back(), cases[i].sound);
        }
    }
}

TEST_F(InteractableTest, ClassIdsAndTheObjectsOwnSettings)
{
    const dslib::SpawnObject* records =
        spawns("spawn type=100 x=1 y=2 params=home/bell bytes=2,0,0,0,0\nspawn type=91 x=3 y=4 params=cake bytes=6\n");
    HomeInteractable home(&records[0]);
    PartyInteractable party(&records[1]);
    // These ids are accepted by both classes, while 1040 is home only and 1041 party only.
    for (unsigned id : {0u, 2u, 1025u, 1026u}) {
        EXPECT_TRUE(home.instanceOf(id)) << id;
        EXPECT_TRUE(party.instanceOf(id)) << id;
    }
    EXPECT_TRUE(home.instanceOf(1040));
    EXPECT_FALSE(home.instanceOf(1041));
    EXPECT_TRUE(party.instanceOf(1041));
    EXPECT_FALSE(party.instanceOf(1040));
    EXPECT_FALSE(party.instanceOf(1));
    for (game::Interactable* object : {static_cast<game::Interactable*>(&home), static_cast<game::Interactable*>(&party)}) {
        EXPECT_EQ(object->getFirstCameraIndex(), 1);
        EXPECT_EQ(object->getSwappedCameraIndex(), 1);
        EXPECT_EQ(object->getPriority(), 100);
        EXPECT_TRUE(object->hasFlags(dslib::Object::FLAG_TOUCHABLE));
        EXPECT_EQ(object->getGameObjectFlags() & (dslib::GameObject::FLAG_PHYSICS | dslib::GameObject::FLAG_OBJECT_COLLISION), 0);
        // Asking to deactivate leaves FLAG_ACTIVE raised, as the message below states.
        object->setActive(false);
        EXPECT_TRUE(object->hasFlags(dslib::Object::FLAG_ACTIVE)) << "never deactivated";
    }
    // A party object's name is its params text.
    EXPECT_EQ(party.getName(), "cake");
}

TEST_F(InteractableTest, APartyObjectTakesItsLookFromItsVariant)
{
    const dslib::SpawnObject* records = spawns("spawn type=91 x=3 y=4 params=cake bytes=6\nspawn type=91 x=3 y=4 params=x bytes=13\n");
    m_sprites->add("objects/interactables/party/cake/cakeb_idle", sprite_test::frames(2, 1));
    PartyInteractable cake(&records[0]);
    EXPECT_EQ(cake.getType(), 6);
    // Variant 2 is the state before any look is set, and changeVariant turns it into 1.
    EXPECT_EQ(cake.getVariant(), 2u);
    EXPECT_TRUE(cake.getStates().empty()) << "no look before the room sets one";

    cake.changeVariant();
    EXPECT_EQ(cake.getVariant(), 1u) << "none goes to B";
    ASSERT_EQ(cake.getStates().size(), 2u);
    EXPECT_TRUE(cake.getStates().at("state0").resource);
    // Only the B idle art is added, so the idle state gets a resource and the touched state gets
    // none.
    EXPECT_FALSE(cake.getStates().at("state1").resource);
    EXPECT_EQ(cake.getResource(), cake.getStates().at("state0").resource) << "the new idle shows at once";
    // Variant B uses sound row 3, and variant 0 below uses row 2.
    EXPECT_EQ(cake.getHandler()->getSoundRow(), 3);
    cake.changeVariant();
    EXPECT_EQ(cake.getVariant(), 0u);
    EXPECT_EQ(cake.getHandler()->getSoundRow(), 2);
    // Out of range, 5 ends up as variant 0.
    cake.setVariant(5);
    EXPECT_EQ(cake.getVariant(), 0u);

    PartyInteractable odd(&records[1]);
    odd.setVariant(0);
    EXPECT_TRUE(odd.getStates().empty()) << "types past 12 have no look";
    EXPECT_EQ(odd.getHandler()->getSoundRow(), -1);
}

TEST_F(InteractableTest, APartyTapNeedsInteractionAndDucksTheMusicUntilItsSoundEnds)
{
    const dslib::SpawnObject* records = spawns("spawn type=91 x=3 y=4 params=cake bytes=6\n");
    PartyInteractable cake(&records[0]);
    cake.setVariant(0);
    // Music starts at 51; the tap ducks it to 30.
    sound().playMusic("music.ogg", 51, true);

    cake.setInteractionEnabled(false);
    tap(cake);
    EXPECT_EQ(cake.getHandler()->getCurrentState(), 0u);
    // With interaction off the tap changes nothing, so the trace holds only the music start.
    EXPECT_EQ(played().size(), 1u) << "only the music";

    cake.setInteractionEnabled(true);
    tap(cake);
    EXPECT_EQ(cake.getHandler()->getCurrentState(), 1u);
    auto* handler = static_cast<game::PartyInteractableStateHandler*>(cake.getHandler());
    // The first accepted touch is recorded on the handler.
    EXPECT_TRUE(handler->isTouchNoted());
    EXPECT_EQ(played().back(), "INTERACTIVE_SFX_2.ogg");
    EXPECT_EQ(sound().getMusicVolume(), 30);
    cake.update();
    EXPECT_EQ(sound().getMusicVolume(), 30) << "while the sound plays";
    // Twelve fixture frames let the 100-long effect end; the next update restores the music to 51
    // and clears the handle.
    for (int i = 0; i < 12; ++i) frame();
    cake.update();
    EXPECT_EQ(sound().getMusicVolume(), 51);
    EXPECT_EQ(handler->getSoundHandle(), soundtest::kNoHandle);

    // Music raised above 50 meanwhile keeps its level, and the handle is kept.
    runWhile(cake, 1);
    // This tap ducks the music to 30 again before it is raised to 60.
    tap(cake);
    sound().setMusicVolume(60);
    for (int i = 0; i < 12; ++i) frame();
    cake.update();
    EXPECT_EQ(sound().getMusicVolume(), 60);
    EXPECT_NE(handler->getSoundHandle(), soundtest::kNoHandle);
}

TEST_F(InteractableTest, TheCdPlayerStopsWithWhicheverEndsFirstItsSongOrItsAnimation)
{
    const struct {
        uint32_t songMs;
        unsigned animationFrames;
        unsigned expectedAtMost;  // frames in the touched state
    } cases[] = {{50, 60, 10}, {5000, 3, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.songMs);
        clip("INTERACTIVE_SFX_11.ogg", c.songMs);
        m_sprites->add("objects/interactables/party/cdplayer/cdplayera_touched", sprite_test::frames(c.animationFrames, 1));
        // Empties the loaded resources so this case's player picks up the art with this case's
        // frame count.
        m_resources.clear();
        const dslib::SpawnObject* records = spawns("spawn type=92 x=3 y=4 params=cd bytes=7\n");
        PartyInteractable player(&records[0]);
        player.setVariant(0);
        tap(player);
        ASSERT_EQ(player.getHandler()->getCurrentState(), 1u);
        unsigned frames = 0;
        while (player.getHandler()->getCurrentState() == 1 && frames < 100) {
            // frame() moves the sound forward, so the song can end while update() moves the
            // animation.
            frame();
            player.update();
            ++frames;
        }
        EXPECT_LE(frames, c.expectedAtMost);
        EXPECT_EQ(player.getHandler()->getCurrentState(), 0u);
        // Drops this case's level before the next case builds a new one with spawns().
        m_level.reset();
    }
}

}  // namespace
