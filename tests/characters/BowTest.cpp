// Bows worn by characters: a customer's bow rebuilt from its saved design (ribbon, glitter, gems
// scaled for the room), and every bow following its character's attack box and turning along its
// first two vulnerable boxes while the character animates.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ActorTestSupport.h"
#include "dslib/gfx/LevelData.h"
#include "game/characters/Bow.h"
#include "game/characters/GameActor2D.h"
#include "game/save/Slot.h"

namespace {

using actor_test::at;
using dslib::basic_sVector;
using dslib::Object;
using game::StdNpcBow;
using sprite_test::ParamEntry;
using sprite_test::px;
using sprite_test::SpriteRecipe;

// Prefix under which the fixture registers the blank bows; each case below compares the bow's
// resource with this prefix plus its own name.
constexpr const char* kBowPath = "minigames/bowdesigner/blankbows/";

// A customer actor (a character actor of the customer kind) from a spawn record of the given type.
class Customer : public game::GameActor2D {
public:
    Customer(const dslib::SpawnObject* spawn, const Handle& resource) : GameActor2D(spawn, resource) {}
    // Reporting ids 1032 and 1029 on top of the base class's is what the bow needs to treat this
    // actor as a customer: in PriorityByTheKindOfCharacter a plain GameActor2D with the same
    // sprite never moves its bow.
    bool instanceOf(unsigned id) const override { return id == 1032 || id == 1029 || GameActor2D::instanceOf(id); }
};

// Frame 0: two vulnerable boxes centred on (ax, ay) and (bx, by); frame 1: one. The attack box
// 0..20 x 0..10 on both frames.
SpriteRecipe customerSprite(int ax, int ay, int bx, int by)
{
    SpriteRecipe recipe = actor_test::durations({1, 1});
    recipe.hasParams = true;
    // Each vulnerable box is 4 by 4 with its corner 2 px up and left of the given point, so its
    // centre is that point. The attack box's centre is (10, 5), the offset the bow ends up at from
    // its character.
    recipe.params = {
        ParamEntry::point("center", 0, 0),
        ParamEntry::box("attackbox", 0, 0, 20, 10, 0, 1),
        ParamEntry::box("attackbox", 0, 0, 20, 10, 1, 1),
        ParamEntry::box("vulnerablebox", ax - 2, ay - 2, 4, 4, 0, 1),
        ParamEntry::box("vulnerablebox", bx - 2, by - 2, 4, 4, 0, 2),
        ParamEntry::box("vulnerablebox", 0, 0, 4, 4, 1, 1),
    };
    return recipe;
}

// clear() starts every field and slot empty, so each test sets only what it checks;
// isSlotAvailable(0) below relies on it.
save::BowData emptyDesign()
{
    save::BowData design;
    design.clear();
    return design;
}

// Only the placeholder, three blank bows, two small glitters and two small gems exist; any other
// path a bow asks for finds nothing.
class Bows : public testing::Test {
protected:
    Bows()
    {
        resources.factory().add("tools/broken", sprite_test::frames(1, 1));
        for (const char* bow : {"vesperine_party/blankbow_party_yellow", "vesperine_party/blankbow_party_red",
                                "party/blankbow_party_blue"}) {
            resources.factory().add(std::string(kBowPath) + bow, sprite_test::frames(1, 1));
        }
        resources.factory().add("minigames/bowdesigner/glitter/glitter_small/glitter1", sprite_test::frames(2, 1));
        resources.factory().add("minigames/bowdesigner/glitter/glitter_small/glitter3", sprite_test::frames(2, 1));
        resources.factory().add("minigames/bowdesigner/dazzle/gem_small/gem2", sprite_test::frames(1, 1));
        resources.factory().add("minigames/bowdesigner/dazzle/gem_small/gem7", sprite_test::frames(1, 1));
    }

    sprite_test::Handle get(const std::string& name) { return resources.manager().getNonSafe(name); }

    sprite_test::ResourceScope resources;
};

TEST_F(Bows, ACustomersBowIsRebuiltFromItsDesign)
{
    const struct Case {
        const char* name;
        uint32_t ribbon, glitter;
        unsigned customer;
        const char* bow;      // under the blank bows; null: no resource
        const char* glitterShown;  // null: none
    } cases[] = {
        {"plain", 2, 2, 0, "vesperine_party/blankbow_party_red", "glitter3"},
        {"no ribbon shows ribbon 0", 24, 4, 0, "vesperine_party/blankbow_party_yellow", nullptr},
        {"a glitter beyond the list shows the first", 3, 9, 2, "party/blankbow_party_blue", "glitter1"},
        {"no such customer: an empty bow", 2, 0, 4, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        save::BowData design = emptyDesign();
        design.ribbon = c.ribbon;
        design.glitter = c.glitter;
        // A filled gem slot in every case; only the empty bow must build no gems from it.
        design.decoSlots[3] = {3, 4, 1, 2};
        StdNpcBow bow(design, game::CustomerDefs::CustomerId(c.customer));
        if (c.bow != nullptr) {
            EXPECT_EQ(bow.getResource(), get(std::string(kBowPath) + c.bow));
        } else {
            EXPECT_FALSE(bow.getResource());
            // A bow without a resource builds no gems, even with slot 3 filled.
            EXPECT_TRUE(bow.getDazzles().empty());
        }
        if (c.glitterShown != nullptr) {
            ASSERT_NE(bow.getGlitter(), nullptr);
            EXPECT_EQ(bow.getGlitter()->getResource(),
                      get(std::string("minigames/bowdesigner/glitter/glitter_small/") + c.glitterShown));
            EXPECT_EQ(bow.getGlitter()->getParent(), &bow);
            // The glitter is an owned, visible child of the bow, drawn at priority 4 and looping.
            EXPECT_TRUE(bow.getGlitter()->hasFlags(Object::FLAG_OWNED | Object::FLAG_VISIBLE));
            EXPECT_EQ(bow.getGlitter()->getPriority(), 4);
            EXPECT_EQ(bow.getGlitter()->getAnimationFlags() & dslib::NewSpriteObject::ANIM_LOOPING,
                      dslib::NewSpriteObject::ANIM_LOOPING);
        } else {
            EXPECT_EQ(bow.getGlitter(), nullptr);
        }
        EXPECT_FALSE(bow.hasFlags(Object::FLAG_OWNED)) << "only its holder deletes a bow";
    }
}

TEST_F(Bows, GemsKeepTheirDesignOffsetsScaledForTheRoom)
{
    save::BowData design = emptyDesign();
    design.ribbon = 0;
    // The last field goes with the priority: 2 here gives 7, 0 in slot 1 gives 5.
    design.decoSlots[5] = {3, 4, 1, 2};      // gem2, placed third
    design.decoSlots[1] = {-10, 0, 6, 0};    // gem7, placed first
    design.decoSlots[9] = {0, 0, 12, 1};     // a kind the designer never makes: the placeholder
    // Built from a temporary, as the party room does: the bow keeps what it needs.
    auto bow = std::make_unique<StdNpcBow>(save::BowData(design), game::CustomerDefs::CUSTOMER_VESPERINE);
    // Changing the caller's copy afterwards must not reach the bow: slot 5 still shows gem2 and
    // keeps x 3.
    design.decoSlots[5].deco = 7;

    // 592 on the 4096 scale is about 0.1445, the factor the placements below use.
    EXPECT_EQ(bow->getDecoScale(), basic_sVector<int>(592, 592, 0));
    ASSERT_EQ(bow->getDazzles().size(), 3u);
    const StdNpcBow::DazzleData& first = bow->getDazzles()[0];
    const StdNpcBow::DazzleData& gem = bow->getDazzles()[2];
    EXPECT_EQ(first.sprite->getResource(), get("minigames/bowdesigner/dazzle/gem_small/gem7")) << "slot order";
    EXPECT_EQ(bow->getDazzles()[1].sprite->getResource(), get("minigames/bowdesigner/dazzle/gem_small/gem2"));
    EXPECT_EQ(gem.sprite->getResource(), get("tools/broken"));
    // Distance is the length of the design offset: (-10, 0) gives 10 px, and (3, 4) gives 5 px.
    EXPECT_EQ(first.distance, px(10));
    EXPECT_EQ(first.sprite->getPriority(), 5);
    EXPECT_EQ(bow->getDazzles()[1].distance, px(5));
    EXPECT_EQ(bow->getDazzles()[1].sprite->getPriority(), 7);
    EXPECT_EQ(bow->getDazzles()[1].sprite->getParent(), bow.get());
    EXPECT_TRUE(bow->getDazzles()[1].sprite->hasFlags(Object::FLAG_OWNED));
    // Each gem is also drawn at 3482 on the 4096 scale, on both axes.
    EXPECT_EQ(bow->getDazzles()[1].sprite->getScale(), basic_sVector<int>(3482, 3482, 0));

    // Slot 5 is filled by the design, slot 0 is empty, and slot 20 is out of range, so it is both
    // unavailable and null.
    EXPECT_FALSE(bow->isSlotAvailable(5)) << "the bow's own design";
    EXPECT_EQ(bow->getSlot(5)->x, 3);
    EXPECT_TRUE(bow->isSlotAvailable(0));
    EXPECT_FALSE(bow->isSlotAvailable(20));
    EXPECT_EQ(bow->getSlot(20), nullptr);

    // Placed by the update, whatever the bow's own turn: about 0.1445 of the design offset.
    bow->setRotation(basic_sVector<int>(0, 0, -px(0x1234)));
    bow->update();
    const basic_sVector<int>& placed = bow->getDazzles()[1].sprite->getPosition();
    // x is 3 × 592 = 1776 on the 4096 scale, which the tolerance of 8 allows for.
    EXPECT_NEAR(placed.x, 0.1445 * 3 * 4096, 8);
    EXPECT_NEAR(placed.y, 0.1445 * 4 * 4096, 8);
    EXPECT_EQ(placed.z, 0);
    EXPECT_NEAR(first.sprite->getPosition().x, -0.1445 * 10 * 4096, 8);
    EXPECT_NEAR(first.sprite->getPosition().y, 0, 16) << "within the sine table's resolution";
    EXPECT_EQ(first.sprite->getRotation().z, -px(0x1234)) << "each gem turns in place with the bow";
}

TEST_F(Bows, ABowFollowsItsCustomerWhileItAnimates)
{
    // Spawn type 46 gives priority 75, as PriorityByTheKindOfCharacter shows.
    dslib::SpawnObject spawn{};
    spawn.type = 46;
    Object room;
    Customer customer(&spawn, sprite_test::makeSprite(customerSprite(0, 0, 10, 10)));
    customer.setCameraIndices(1, 1);
    customer.setPosition(at(100, 50));
    room.add(&customer);
    Object elsewhere;
    StdNpcBow bow(emptyDesign(), game::CustomerDefs::CUSTOMER_ROSALT);
    // The bow starts owned under another parent; the update must move it without losing the flag.
    bow.raiseFlags(Object::FLAG_OWNED);
    elsewhere.add(&bow);
    bow.setCharacter(&customer);
    EXPECT_TRUE(bow.hasCharacter());

    customer.play(true, false);
    customer.setFrame(0);
    bow.update();
    // The bow is taken out of elsewhere and added to room, its customer's parent.
    EXPECT_EQ(bow.getParent(), &room) << "moved into its character's parent";
    EXPECT_TRUE(elsewhere.getChildren().empty());
    EXPECT_TRUE(bow.hasFlags(Object::FLAG_OWNED)) << "the owned flag is back after the move";
    // Camera indices are copied from the customer.
    EXPECT_EQ(bow.getFirstCameraIndex(), 1);
    EXPECT_EQ(bow.getSwappedCameraIndex(), 1);
    EXPECT_EQ(bow.getPriority(), 75);
    // The customer at (100, 50) plus the attack box centre (10, 5) gives (110, 55).
    EXPECT_EQ(bow.getPosition(), at(110, 55)) << "the centre of the attack box";
    // The stored angle is the negated angle of the line from box (0, 0) to box (10, 10).
    EXPECT_EQ(bow.getRotation().z, -px(0x2000)) << "turned along the two vulnerable boxes";

    // Only the first two boxes' whole-pixel x decides which end starts the line.
    const struct Case {
        int ax, ay, bx, by;
        int angle;
    } cases[] = {
        {10, 10, 0, 0, 0x2000},
        {5, 0, 5, 10, 0xC000},  // equal x: the second box starts
        {0, 0, 10, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ax << "," << c.ay << " " << c.bx << "," << c.by);
        Customer other(&spawn, sprite_test::makeSprite(customerSprite(c.ax, c.ay, c.bx, c.by)));
        other.play(true, false);
        // This bow belongs to no parent, yet it still turns along its character's boxes.
        StdNpcBow turned(emptyDesign(), game::CustomerDefs::CUSTOMER_ROSALT);
        turned.setCharacter(&other);
        turned.update();
        EXPECT_EQ(turned.getRotation().z, -px(c.angle));
    }

    // One vulnerable box: the bow still follows, keeping its angle.
    customer.setFrame(1);
    customer.setPosition(at(200, 60));
    bow.update();
    EXPECT_EQ(bow.getPosition(), at(210, 65));
    EXPECT_EQ(bow.getRotation().z, -px(0x2000));

    // Stopped: it stays where it was.
    customer.stopAnim();
    customer.setPosition(at(300, 70));
    bow.update();
    EXPECT_EQ(bow.getPosition(), at(210, 65));
}

// The bow hides and shows with its wearer, whether or not the wearer animates: a guest waiting
// hidden in the dark room must not leave her bow floating there.
TEST_F(Bows, ABowShowsOnlyWithItsWearer)
{
    dslib::SpawnObject spawn{};
    spawn.type = 46;
    Object room;
    Customer customer(&spawn, sprite_test::makeSprite(customerSprite(0, 0, 10, 10)));
    room.add(&customer);
    StdNpcBow bow(emptyDesign(), game::CustomerDefs::CUSTOMER_ROSALT);
    bow.setCharacter(&customer);
    // Visibility follows the wearer in both play states, so following and showing are separate
    // steps in the update.
    for (const bool playing : {true, false}) {
        SCOPED_TRACE(playing ? "animating" : "stopped");
        if (playing) {
            customer.play(true, false);
        } else {
            customer.stopAnim();
        }
        customer.setVisible(false);
        bow.update();
        EXPECT_FALSE(bow.hasFlags(Object::FLAG_VISIBLE));
        customer.setVisible(true);
        bow.update();
        EXPECT_TRUE(bow.hasFlags(Object::FLAG_VISIBLE));
    }
    // Both stack objects are taken out of room before they go. The bow is there because the update
    // moved it into its character's parent.
    room.remove(&bow);
    room.remove(&customer);
}

TEST_F(Bows, PriorityByTheKindOfCharacter)
{
    Object room;
    const struct Case {
        uint32_t spawnType;
        bool customer;
        int priority;
    } cases[] = {{46, true, 75}, {47, true, 75}, {48, true, 105}, {45, false, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spawnType);
        dslib::SpawnObject spawn{};
        spawn.type = c.spawnType;
        std::unique_ptr<game::GameActor2D> character(
            c.customer ? new Customer(&spawn, sprite_test::makeSprite(customerSprite(0, 0, 1, 1)))
                       : new game::GameActor2D(&spawn, sprite_test::makeSprite(customerSprite(0, 0, 1, 1))));
        room.add(character.get());
        StdNpcBow bow(emptyDesign(), game::CustomerDefs::CUSTOMER_TIBBET);
        bow.setCharacter(character.get());
        bow.setPosition(at(1, 2));
        character->play(true, false);
        bow.update();
        EXPECT_EQ(bow.getPriority(), c.priority);
        // A character of the wrong kind never moves its bow.
        EXPECT_EQ(bow.getPosition(), c.customer ? at(10, 5) : at(1, 2));
        room.remove(&bow);
        room.remove(character.get());
    }
}

}  // namespace

namespace {

// Each index names the part one past it (deco 0 is gem1, deco 6 is gem7, glitter 3 is glitter4).
// An index past a list, or no customer, gives an empty path. Gem and glitter paths start with a
// slash and party bows do not.
TEST(BowPaths, ResourcePathsOfBowParts)
{
    using namespace game::BowDesignerDefs;
    const struct {
        std::string got;
        const char* want;
    } cases[] = {
        {getDecoInstancePath(DecoTypeId(0), BOW_SIZE_SMALL), "/minigames/BowDesigner/dazzle/Gem_Small/gem1"},
        {getDecoInstancePath(DecoTypeId(6), BOW_SIZE_FULL), "/minigames/BowDesigner/dazzle/gem7"},
        {getDecoInstancePath(DecoTypeId(7), BOW_SIZE_FULL), ""},
        {getGlitterInstancePath(GlitterTypeId(3), BOW_SIZE_SMALL), "/minigames/BowDesigner/glitter/Glitter_Small/glitter4"},
        {getGlitterInstancePath(GlitterTypeId(4), BOW_SIZE_FULL), ""},
        {getPartyBowInstancePath(0, game::CustomerDefs::CUSTOMER_VESPERINE),
         "minigames/BowDesigner/blankBows/vesperine_party/BlankBow_Party_Yellow"},
        {getPartyBowInstancePath(14, game::CustomerDefs::CUSTOMER_WHIRRA),
         "minigames/BowDesigner/blankBows/whirranix_party/BlankBow_Party_DarkPinkStripes"},
        {getPartyBowInstancePath(23, game::CustomerDefs::CUSTOMER_TIBBET),
         "minigames/BowDesigner/blankBows/party/BlankBow_Party_PurpleDots"},
        {getPartyBowInstancePath(3, game::CustomerDefs::CUSTOMER_NONE), ""},
        {getPartyBowInstancePath(24, game::CustomerDefs::CUSTOMER_ROSALT), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.got, c.want);
    }
}

}  // namespace
