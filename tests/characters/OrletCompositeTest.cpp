// The assistant drawn in her saved outfit: pieces found from the outfit, the head piece worn as a bow
// on the torso, her eight states with their allowed changes, the time-out, the talk that lasts as
// long as its line, the talk variants used once per cycle, and touches across the room's wrap.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CharacterTestSupport.h"
#include "game/characters/Bow.h"
#include "game/characters/OrletComposite.h"
#include "game/util/SoundUtil.h"
#include "gameutil/TouchCaseSupport.h"
#include "gameutil/WrappingRoomSupport.h"

namespace {

using dslib::Object;
using game::OrletComposite;
using sprite_test::ParamEntry;
using sprite_test::px;

// Resource root of her pieces; lookups use it with the leading "/", while serve() drops that first
// character through kBase + 1.
constexpr const char* kBase = "/characters/Orlet/HubScale/";
constexpr const char* kTorso = "blue_3/torso/";
constexpr const char* kFeet = "pink_1/feet/";
// Every animation the figure may switch to must be served for both the torso and the feet, or that
// piece has no sprite for the suffix.
const std::vector<std::string> kSuffixes = {"_Idle",     "_Talk_In", "_Talk1",  "_Talk2",    "_Talk3",
                                            "_Talk_Out", "_Laugh",   "_Dance", "_Surprise", "_Timeout1"};

save::OutfitItemData piece(int32_t category, int32_t color, uint8_t style, uint8_t special = 0)
{
    // The trailing pair is zeroed, so two pieces built with the same arguments compare equal.
    return save::OutfitItemData{category, color, style, special, {0, 0}};
}

// Green head piece 2, blue torso 3, pink feet 1.
save::OrletCustomOutfitData outfit()
{
    // Slot 0 is the head, 1 the torso and 2 the feet; the style is the number after the colour's
    // name, so torso colour 0 style 3 becomes "blue_3/torso/".
    save::OrletCustomOutfitData data;
    data.items[0] = piece(0, 1, 2);
    data.items[1] = piece(1, 0, 3);
    data.items[2] = piece(2, 2, 1);
    return data;
}

// Animations of two frames of one tick: a one-shot started in an update has ended two updates later.
class Assistant : public character_test::CharacterFixture {
protected:
    void SetUp() override
    {
        // The base fixture must be set up first, because serve() registers into its resources.
        CharacterFixture::SetUp();
        // The factory serves names without the leading "/".
        serve(std::string(kBase + 1) + kTorso + "Orlet", kSuffixes);
        serve(std::string(kBase + 1) + kFeet + "Orlet", kSuffixes);
        serve("minigames/DressingRoom/head/head_green_2", {""});
    }

    // The figure under a scene root, whose tree update steps the figure and then its pieces.
    std::unique_ptr<OrletComposite> make(save::OrletCustomOutfitData const& data = outfit())
    {
        // The returned pointer owns the figure and the root only links it; destroying the figure
        // takes it and its bow off the root.
        auto figure = std::make_unique<OrletComposite>(data);
        root.add(figure.get());
        return figure;
    }
    void updates(unsigned count)
    {
        for (unsigned i = 0; i < count; ++i) {
            // One call is one tick of the whole tree, as the game loop would run it.
            root.updateTree();
        }
    }
    void TearDown() override
    {
        // Empties the root while the base fixture's resources still exist.
        root.clear();
        CharacterFixture::TearDown();
    }

    Object root;
};

TEST_F(Assistant, BuiltFromTheSavedOutfit)
{
    std::unique_ptr<OrletComposite> figure = make();
    // Two type ids of hers and the base id 0 match, while the unrelated id 1 does not.
    EXPECT_TRUE(figure->instanceOf(1036));
    EXPECT_TRUE(figure->instanceOf(1030));
    EXPECT_TRUE(figure->instanceOf(0));
    EXPECT_FALSE(figure->instanceOf(1));
    EXPECT_TRUE(figure->hasFlags(Object::FLAG_TOUCHABLE));
    EXPECT_EQ(figure->getName(), "Orlet");
    EXPECT_TRUE(figure->isTimeOutEnabled());
    EXPECT_EQ(figure->getCurrentStateId(), OrletComposite::OC_IDLE);
    EXPECT_TRUE(figure->isAnimPlaying()) << "idle loops";

    // The torso is element 0 and the feet element 1, so two elements in all.
    ASSERT_TRUE(figure->getTorsoComponent());
    EXPECT_EQ(figure->getTorsoComponent()->subDir, kTorso);
    EXPECT_EQ(figure->getTorsoComponent()->resourceName, "Orlet");
    EXPECT_EQ(figure->getTorsoComponent()->getResource(), resource(std::string(kBase) + kTorso + "Orlet_Idle"));
    EXPECT_EQ(figure->getElement(1)->subDir, kFeet);
    EXPECT_FALSE(figure->isValidId(2)) << "the head piece is no element";

    ASSERT_TRUE(figure->getBow());
    EXPECT_EQ(figure->getBow()->getResource(), resource("/minigames/DressingRoom/head/head_green_2"));
    // The bow points back at her but is not owned by anything, so its lifetime follows hers, as
    // checked at the end of TheHeadPieceFollowsTheTorso.
    EXPECT_EQ(figure->getBow()->getCharacter(), figure.get());
    EXPECT_FALSE(figure->getBow()->hasFlags(Object::FLAG_OWNED));
    EXPECT_EQ(figure->getBow()->getScale(), dslib::basic_sVector<int>(2662, 2662, 0));
}

TEST_F(Assistant, IncompleteOrDamagedOutfits)
{
    // Extra sprites for the special case: a special head of style 4 and a special torso of style 5
    // with only an idle.
    serve("minigames/DressingRoom/head/special_head_4", {""});
    serve(std::string(kBase + 1) + "special_5/torso/Orlet", {"_Idle"});
    // Each row names what the figure should hold after being built from one damaged outfit.
    const struct Case {
        const char* name;
        save::OrletCustomOutfitData data;
        const char* firstSubDir;  // null: no elements
        unsigned elements;
        const char* head;         // null: no bow
    } cases[] = {
        {"not valid", {{piece(0, 1, 2), piece(1, 0, 255), piece(2, 2, 1)}}, nullptr, 0, nullptr},
        {"special pieces ignore the colour", {{piece(0, 9, 4, 1), piece(1, 9, 5, 1), piece(2, 2, 1)}},
         "special_5/torso/", 2, "/minigames/DressingRoom/head/special_head_4"},
        {"no torso sprite: the feet come first", {{piece(0, 1, 2), piece(1, 3, 3), piece(2, 2, 1)}}, kFeet, 1,
         "/minigames/DressingRoom/head/head_green_2"},
        {"a negative category or colour is left out", {{piece(-1, 1, 2), piece(1, -2, 3), piece(2, 2, 1)}}, kFeet, 1,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // First row: a torso style of 255 makes the whole outfit invalid, so even the good head
        // and feet are dropped. Second: the special flag ignores colour 9 and picks
        // special_<style>. Third: torso colour 3 has no served sprite, so the feet become element
        // 0. Fourth: negative values drop the head and torso.
        std::unique_ptr<OrletComposite> figure = make(c.data);
        if (c.firstSubDir != nullptr) {
            ASSERT_TRUE(figure->getTorsoComponent());
            EXPECT_EQ(figure->getTorsoComponent()->subDir, c.firstSubDir);
        } else {
            EXPECT_FALSE(figure->getTorsoComponent());
        }
        // Ids 0 to elements - 1 are valid and the id equal to the count is not, which pins the
        // element count exactly.
        EXPECT_TRUE(c.elements == 0 || figure->isValidId(c.elements - 1));
        EXPECT_FALSE(figure->isValidId(c.elements));
        if (c.head != nullptr) {
            ASSERT_TRUE(figure->getBow());
            EXPECT_EQ(figure->getBow()->getResource(), resource(c.head));
        } else {
            EXPECT_FALSE(figure->getBow());
        }
    }

    // With nothing to animate, every state that waits for its animation ends in the next update.
    save::OrletCustomOutfitData none;
    // Clearing leaves no pieces, so no animation plays and a dance has nothing to wait for.
    none.clear();
    std::unique_ptr<OrletComposite> empty = make(none);
    empty->setState(OrletComposite::OC_DANCE);
    EXPECT_EQ(empty->getCurrentStateId(), OrletComposite::OC_DANCE);
    updates(1);
    EXPECT_EQ(empty->getCurrentStateId(), OrletComposite::OC_IDLE);
}

TEST_F(Assistant, OnlyAllowedChangesAndTheirReturnToIdle)
{
    std::unique_ptr<OrletComposite> figure = make();
    // Each one-shot is entered from idle, refuses a laugh while it runs, lasts past one update and
    // is back in idle after three.
    for (unsigned state : {OrletComposite::OC_LAUGH, OrletComposite::OC_SURPRISE, OrletComposite::OC_DANCE,
                           OrletComposite::OC_TIMEOUT}) {
        SCOPED_TRACE(state);
        figure->setState(state);
        EXPECT_EQ(figure->getCurrentStateId(), state);
        figure->setState(OrletComposite::OC_LAUGH);
        EXPECT_EQ(figure->getCurrentStateId(), state) << "only idle leads to a laugh";
        updates(1);
        EXPECT_EQ(figure->getCurrentStateId(), state);
        updates(2);
        EXPECT_EQ(figure->getCurrentStateId(), OrletComposite::OC_IDLE);
        EXPECT_EQ(figure->getTorsoComponent()->suffix, "_Idle");
    }
    // From idle she may not jump straight into talk or into its way out, and id 8 is refused as
    // well.
    figure->setState(OrletComposite::OC_TALK);
    figure->setState(OrletComposite::OC_TALK_TO_IDLE);
    figure->setState(8);
    EXPECT_EQ(figure->getCurrentStateId(), OrletComposite::OC_IDLE);
    // Dance from idle is accepted and switches the feet as well as the torso.
    figure->setState(OrletComposite::OC_DANCE);
    EXPECT_EQ(figure->getElement(1)->suffix, "_Dance") << "every piece switches";

    // Laugh and surprise sound on entry; dance and timeout do not, and the refused laugh requests
    // play nothing, so each key appears once.
    std::vector<std::string> sounds;
    for (const std::string& name : startedClips()) {
        if (name.rfind("PARTY_", 0) == 0) sounds.push_back(name);
    }
    EXPECT_EQ(sounds, (std::vector<std::string>{"PARTY_ORLET_LAUGH.ogg", "PARTY_ORLET_SURPRISE.ogg"}));
}

TEST_F(Assistant, IdlingTimesOutUnlessDisabledOrTouched)
{
    std::unique_ptr<OrletComposite> figure = make();
    // The 150th idle update without a touch starts the timeout.
    updates(149);
    EXPECT_EQ(figure->getCurrentStateId(), OrletComposite::OC_IDLE);
    updates(1);
    EXPECT_EQ(figure->getCurrentStateId(), OrletComposite::OC_TIMEOUT) << "150 ticks without a touch";
    // The timeout ends in three updates and the inactivity count restarts.
    updates(3);
    EXPECT_EQ(figure->getCurrentStateId(), OrletComposite::OC_IDLE);
    EXPECT_EQ(figure->getInactiveFrames(), 1u) << "counted again from 0";

    // A touch that begins on her holds the count in that update; a held touch does not.
    character_test::CharacterFixture::touch(*figure);
    updates(1);
    EXPECT_EQ(figure->getInactiveFrames(), 1u);
    // Marking the touch as already held makes it a continuing touch, which no longer holds the
    // count.
    figure->raiseFlags(Object::FLAG_WAS_TOUCHING);
    updates(1);
    EXPECT_EQ(figure->getInactiveFrames(), 2u);

    // With the time-out off the count freezes at 2 and 300 idle updates never start it.
    figure->setTimeOutEnabled(false);
    updates(300);
    EXPECT_EQ(figure->getCurrentStateId(), OrletComposite::OC_IDLE);
    EXPECT_EQ(figure->getInactiveFrames(), 2u);
}

TEST_F(Assistant, TalkLastsAsLongAsItsLine)
{
    // A 100 ms line; the figure talks until the sound system reports it finished.
    clip("PARTY_ORLET_1.ogg", 100);
    std::unique_ptr<OrletComposite> figure = make();
    figure->setVOKey("PARTY_ORLET_1");
    figure->setState(OrletComposite::OC_IDLE_TO_TALK);
    EXPECT_EQ(figure->getTorsoComponent()->suffix, "_Talk_In");
    updates(3);
    ASSERT_EQ(figure->getCurrentStateId(), OrletComposite::OC_TALK);
    EXPECT_TRUE(the.m_pCarvSound->isVOPlaying("PARTY_ORLET_1")) << "queued on an idle sequencer, it starts at once";
    // The talk animations loop as long as the line plays.
    updates(9);
    EXPECT_EQ(figure->getCurrentStateId(), OrletComposite::OC_TALK) << "talk animations repeat while it plays";

    frames(8);  // the clip's 100 ms pass
    // The sound system has to update before the figure can see that the line ended.
    the.m_pCarvSound->update();
    // Frame time is set back to one tick before the figure is stepped.
    dslib::RootObject::overrideFrameTime(1);
    updates(1);
    EXPECT_EQ(figure->getCurrentStateId(), OrletComposite::OC_TALK_TO_IDLE);
    updates(3);
    EXPECT_EQ(figure->getCurrentStateId(), OrletComposite::OC_IDLE);
    // Returning to idle clears the line's key, so the next talk starts without a line.
    EXPECT_EQ(figure->getVOKey(), "") << "idle forgets the line";

    // Without a line the talk ends at its first update.
    figure->setState(OrletComposite::OC_IDLE_TO_TALK);
    updates(3);
    ASSERT_EQ(figure->getCurrentStateId(), OrletComposite::OC_TALK);
    updates(1);
    EXPECT_EQ(figure->getCurrentStateId(), OrletComposite::OC_TALK_TO_IDLE);
}

TEST_F(Assistant, EachTalkVariantOncePerCycle)
{
    // A 2000 ms line keeps her talking through all seven variants gathered below.
    clip("PARTY_ORLET_2.ogg", 2000);
    std::unique_ptr<OrletComposite> figure = make();
    figure->setVOKey("PARTY_ORLET_2");
    figure->setState(OrletComposite::OC_IDLE_TO_TALK);
    updates(3);
    ASSERT_EQ(figure->getCurrentStateId(), OrletComposite::OC_TALK);
    // Each talk animation lasts two updates; the next one starts with a variant from the bag.
    std::vector<std::string> variants{figure->getTorsoComponent()->suffix};
    for (unsigned i = 0; i < 6; ++i) {
        updates(2);
        ASSERT_EQ(figure->getCurrentStateId(), OrletComposite::OC_TALK);
        variants.push_back(figure->getTorsoComponent()->suffix);
    }
    // Slices 0..2 and 3..5 must each hold all three variants, so no variant repeats within a
    // cycle.
    for (size_t cycle : {0u, 3u}) {
        std::set<std::string> seen(variants.begin() + long(cycle), variants.begin() + long(cycle) + 3);
        EXPECT_EQ(seen, (std::set<std::string>{"_Talk1", "_Talk2", "_Talk3"})) << "cycle from " << cycle;
    }
}

TEST_F(Assistant, TheHeadPieceFollowsTheTorso)
{
    // A torso whose attack box is 0..20 x 0..10 and whose vulnerable boxes lie on a diagonal.
    sprite_test::SpriteRecipe torso = actor_test::durations({1, 1});
    // The box across 0..20 x 0..10 is defined for both frames, so it stays put as the idle
    // animation advances.
    torso.hasParams = true;
    torso.params = {ParamEntry::point("center", 0, 0), ParamEntry::box("attackbox", 0, 0, 20, 10, 0, 1),
                    ParamEntry::box("attackbox", 0, 0, 20, 10, 1, 1),
                    ParamEntry::box("vulnerablebox", -2, -2, 4, 4, 0, 1),
                    ParamEntry::box("vulnerablebox", 8, 8, 4, 4, 0, 2)};
    // Factory names are in lower case; torso colour 1 style 4 makes "green_4".
    m_resources.factory().add("characters/orlet/hubscale/green_4/torso/orlet_idle", torso);
    save::OrletCustomOutfitData data = outfit();
    data.items[1] = piece(1, 1, 4);
    std::unique_ptr<OrletComposite> figure = make(data);
    // The bow takes her camera index, as checked below.
    figure->setCameraIndices(1, 1);
    // Position (100, 50) plus the middle of the box, (10, 5), puts the bow at (110, 55).
    figure->setPosition(dslib::basic_sVector<int>(px(100), px(50), 0));
    ASSERT_EQ(figure->getTorsoComponent()->subDir, "green_4/torso/");

    updates(1);
    game::Bow& bow = *figure->getBow();
    // The bow lies under the root beside her, not as her child.
    EXPECT_EQ(bow.getParent(), &root) << "beside the figure";
    EXPECT_EQ(bow.getPriority(), 100);
    EXPECT_EQ(bow.getFirstCameraIndex(), 1);
    EXPECT_EQ(bow.getPosition(), dslib::basic_sVector<int>(px(110), px(55), 0));
    EXPECT_EQ(bow.getRotation().z, -px(0x2000));

    // With her animation paused, moving her to x 200 leaves the bow at (110, 55).
    figure->pauseAnim();
    figure->setPosition(dslib::basic_sVector<int>(px(200), px(50), 0));
    updates(1);
    EXPECT_EQ(bow.getPosition(), dslib::basic_sVector<int>(px(110), px(55), 0)) << "stays while she is still";

    // Destroying her also removes the bow from the root, so the root ends up empty.
    figure.reset();
    EXPECT_TRUE(root.getChildren().empty()) << "the bow goes with her";
}

TEST_F(Assistant, PartySoundKeysUpperCaseOnlyTheLettersOfTheName)
{
    // A character actor's name comes from its spawn; only a to z change case in the key.
    const dslib::SpawnObject* spawn = spawns({titlekit::LevelSpawnSpec{46, 40, 100, {"`ro5e-b{z@["}, {}}});
    game::NPC odd(spawn);
    std::unique_ptr<OrletComposite> figure = make();
    // State id 8 gives the laugh key and 9 the surprise key, as the expected names show.
    game::SoundUtil::playAssociatedStateSoundForCharacter(8, &odd);
    game::SoundUtil::playAssociatedStateSoundForCharacter(9, figure.get());
    std::vector<std::string> sounds;
    for (const std::string& name : startedClips()) {
        if (name.rfind("PARTY_", 0) == 0) sounds.push_back(name);
    }
    EXPECT_EQ(sounds, (std::vector<std::string>{"PARTY_`RO5E-B{Z@[_LAUGH.ogg", "PARTY_ORLET_SURPRISE.ogg"}));
}

class AssistantInTheRoom : public wrap_test::WrappingRoom {
protected:
    // Gives the room test its own factory for the torso sprite.
    sprite_test::ResourceScope resources;
};

TEST_F(AssistantInTheRoom, ATouchMustBeginOnAPieceAcrossTheWrap)
{
    // Each frame is 10 by 20 pixels, so the torso covers a 10 by 20 box.
    sprite_test::SpriteRecipe square = actor_test::durations({1, 1});
    for (auto& f : square.frames) {
        f.w = 10;
        f.h = 20;
    }
    resources.factory().add("characters/orlet/hubscale/blue_3/torso/orlet_idle", square);
    // She is built here without a root, so the touch test calls her check directly.
    OrletComposite figure(outfit());
    figure.setCameraIndices(1, 1);
    figure.setPosition(dslib::basic_sVector<int>(px(985), px(50), 0));  // the torso 985..995 x 50..70
    // The view is shifted so that the torso is reached only across the room's wrap.
    viewAt(-30, 0);
    using touch_test::touch;
    // A touch counts only when it begins on the torso as seen through the wrapped view. Sliding
    // onto her, or touching where she lies unwrapped, does not count. A touch held after beginning
    // on her still counts wherever it moves, and nothing counts when the check is off.
    const touch_test::TouchCase cases[] = {
        {"near the view's left edge", touch(true, false, 20, 60), true, false, true},
        {"beside the piece", touch(true, false, 26, 60), true, false, false},
        {"where the piece lies unwrapped", touch(true, false, 315, 60), true, false, false},
        {"slides onto it", touch(true, true, 20, 60), true, false, false},
        {"held after beginning on it", touch(true, true, 200, 60), true, true, true},
        {"not checked", touch(true, false, 20, 60), false, false, false},
    };
    touch_test::expectTouches(figure, cases);
}

}  // namespace
