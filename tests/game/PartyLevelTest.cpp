// The party room's level: the room built from its level file and the saved decoration, the stickers,
// the saving of the decoration and the dance of everyone around the bonus item.
#include "GameTestSupport.h"
#include "rooms/RoomTestSupport.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/gfx/Screen.h"
#include "game/characters/CVActor.h"
#include "game/characters/Clickable.h"
#include "game/characters/OrletComposite.h"
#include "game/rooms/PartyInteractable.h"
#include "game/rooms/PartyLevel.h"
#include "game/shell/Globals.h"
#include "game/shell/Trinklet.h"

#include <gtest/gtest.h>

namespace {

using dslib::basic_sVector;

bool shown(const dslib::Object* object) { return (object->getFlags() & dslib::Object::FLAG_VISIBLE) != 0; }
using game::ClickableDefs;
using game::CVActor;
using game::InteractableDefs;
using game::PartyLevel;
using room_test::px;

// Party time, without a game loop. Characters in spawn order Pelline, Orlet, Whirra, Vesperine; the
// banner, then two other clickables; one wallpaper panel; a balloon, the bonus cake and its stand-in.
const char* const kRoom = R"(
level main=0 width=2048 height=256
layer map=maps/world tileset=tiles/a width=1024 height=400 priority=0 wrap=1
spawn type=41 x=10 y=100
spawn type=44 x=900 y=120 params=PELLINE
spawn type=45 x=300 y=120 params=ORLET
spawn type=46 x=400 y=120 params=WHIRRA
spawn type=47 x=500 y=120 params=VESPERINE
spawn type=52 x=20 y=20 params=party/hidden
spawn type=54 x=30 y=30 params=party/shown
spawn type=56 x=40 y=40 params=party/banner
spawn type=57 x=50 y=40 params=party/lamp
spawn type=58 x=60 y=40 params=party/chair
spawn type=66 x=0 y=0 params=party/wall/|panelA
spawn type=90 x=200 y=150 params=balloon bytes=5
spawn type=92 x=220 y=150 params=cake bytes=6
spawn type=98 x=220 y=150 params=party/standin
spawn type=51 x=0 y=0
)";

// Each test starts a game with its save and the level PartyRoom from kRoom; the Trinklet
// availability is zeroed before and after, since it is static and decides whether the bonus cake
// spawns.
class PartyLevelTest : public room_test::RoomFixtureOn<gametest::SaveFixture> {
protected:
    void SetUp() override
    {
        SaveFixture::SetUp();
        startGame();
        game::Trinklet::m_sTrinkLetsAvailable = 0;
        addLevel("PartyRoom", kRoom);
    }
    void TearDown() override
    {
        game::Trinklet::m_sTrinkLetsAvailable = 0;
        SaveFixture::TearDown();
    }

    // Makes a level and spawns its objects from the level file and the save; the level is
    // destroyed when the returned pointer goes out of scope.
    std::unique_ptr<PartyLevel> build()
    {
        auto level = std::make_unique<PartyLevel>();
        level->spawnLevelObjects();
        return level;
    }
    game::Clickable* clickable(PartyLevel& level, unsigned i) { return level.getClickables().at(i); }
    game::PartyInteractable* interactable(PartyLevel& level, unsigned i)
    {
        // The cast takes every interactable of this room to be a PartyInteractable.
        return static_cast<game::PartyInteractable*>(level.getInteractables().at(i));
    }
};

TEST_F(PartyLevelTest, PartyTimeBuildsTheRoomWithTheSavedDecorationAndItsGuestsHidden)
{
    // The saved decoration: banner disco, the two other clickables flower and disco, wallpaper
    // flower, the balloon in variant 1 and two stickers, sticker 7 at (700, 30) and 36 at (12,
    // 184).
    save().setBannerTheme(ClickableDefs::THEME_DISCO);
    save().setClickableTheme(0, ClickableDefs::THEME_FLOWER);
    save().setClickableTheme(1, ClickableDefs::THEME_DISCO);
    save().setWallpaperTheme(ClickableDefs::THEME_FLOWER);
    save().setVariant(InteractableDefs::TYPE_BALLOON, InteractableDefs::Variant(1));
    save().setStickerData(0, 7, 700, 30);
    save().setStickerData(1, 36, 12, 184);
    save().setNumStickersPlaced(2);
    // A high starting id shows that building the room numbers its characters 1 to 4 again.
    CVActor::ms_idGenerator = 40;

    auto level = build();

    // Stickers come back in save order at their saved pixel positions, attached to the world root.
    ASSERT_EQ(level->getStickers().size(), 2u);
    EXPECT_EQ(level->getStickers()[0]->getId(), 7u);
    EXPECT_EQ(level->getStickers()[0]->getPosition(), basic_sVector<int>(px(700), px(30), 0));
    EXPECT_EQ(level->getStickers()[1]->getId(), 36u);
    EXPECT_EQ(level->getStickers()[1]->getPosition(), basic_sVector<int>(px(12), px(184), 0));
    EXPECT_EQ(level->getStickers()[0]->getParent(), static_cast<dslib::Object*>(&worldRoot()));

    const char* const names[] = {"PELLINE", "ORLET", "WHIRRA", "VESPERINE"};
    ASSERT_EQ(level->getPartyCharacters().size(), 4u) << "without a saved outfit the assistant actor counts";
    for (unsigned i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        CVActor* character = level->getPartyCharacters()[i];
        EXPECT_EQ(character->getName(), names[i]);
        EXPECT_EQ(character->getCharacterId(), int(i + 1)) << "the counter starts again for the room";
        // Index 1 is Orlet, the one shown from the start; index 0, Pelline, is the one whose idle
        // time-outs stay on.
        EXPECT_EQ(shown(character), i == 1) << "only the assistant shows from the start";
        EXPECT_EQ(character->isTimeOutEnabled(), i == 0) << "only the main character keeps its idle time-outs";
    }
    EXPECT_FALSE(level->getOrletComposite());
    // A name that only begins the same, WHIRR for WHIRRA, finds nothing.
    EXPECT_EQ(level->getNPCInstance(1033, "PELLINE"), level->getPartyCharacters()[0]);
    EXPECT_EQ(level->getNPCInstance(1032, "ORLET"), nullptr) << "the class must match as well as the name";
    EXPECT_EQ(level->getNPCInstance(1032, "WHIRR"), nullptr);
    // Pelline spawned at (900, 120), so the camera lead starts there.
    ASSERT_TRUE(level->getCameraLead());
    EXPECT_EQ(level->getCameraLead()->getPosition(), basic_sVector<int>(px(900), px(120), 0))
        << "the view centres on the main character";

    // Three clickables, the banner first; saved clickable theme i goes to clickable i + 1, giving
    // disco, flower, disco, and none of them takes touches.
    ASSERT_EQ(level->getClickables().size(), 3u);
    const ClickableDefs::Theme themes[] = {ClickableDefs::THEME_DISCO, ClickableDefs::THEME_FLOWER,
                                           ClickableDefs::THEME_DISCO};
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(clickable(*level, i)->getTheme(), themes[i]) << i;
        EXPECT_FALSE(clickable(*level, i)->isTouchEnabled()) << i;
    }

    // The spawn parameter party/wall/|panelA splits at the bar into folder and file, and the saved
    // flower theme reads back as theme 1.
    ASSERT_EQ(level->getWallpaper().size(), 1u);
    EXPECT_EQ(level->getWallpaper()[0]->getTheme(), 1u);
    EXPECT_EQ(level->getWallpaper()[0]->getFolder(), "party/wall/");
    EXPECT_EQ(level->getWallpaper()[0]->getFile(), "panelA");
    EXPECT_EQ(level->getWallpaper()[0]->getParent(), static_cast<dslib::Object*>(&worldRoot()));
    ASSERT_NE(level->getWallpaper()[0]->getSprite(), nullptr);
    EXPECT_TRUE(level->getWallpaper()[0]->getSprite()->m_opaque) << "nothing shows through the wall";
    level->getWallpaper()[0]->setTheme(2);
    EXPECT_TRUE(level->getWallpaper()[0]->getSprite()->m_opaque) << "whatever its theme";

    // The balloon takes the saved variant 1 with its interaction off; the cake, type 92, needs the
    // bonus item.
    ASSERT_EQ(level->getInteractables().size(), 1u) << "without the bonus item the cake is not spawned";
    EXPECT_EQ(interactable(*level, 0)->getVariant(), 1u);
    EXPECT_FALSE(interactable(*level, 0)->isInteractionEnabled());
    EXPECT_EQ(level->getBonusInteractable(), nullptr);

    ASSERT_EQ(level->getDecorSprites().size(), 3u);
    const struct {
        int priority;
        bool visible;
    } decor[] = {{99, false}, {99, true}, {100, true}};
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(level->getDecorSprites()[i]->getPriority(), decor[i].priority) << i;
        EXPECT_EQ(shown(level->getDecorSprites()[i]), decor[i].visible) << i;
    }
    // The cover starts hidden and is scaled to the whole 2048 by 256 level; the stylus hint starts
    // hidden too.
    EXPECT_FALSE(shown(&level->getCover()));
    EXPECT_FALSE(shown(&level->getStylus()));
    EXPECT_EQ(level->getCover().getScale(), basic_sVector<int>(px(2048), px(256), 0));
}

TEST_F(PartyLevelTest, TheBonusItemReplacesItsStandInAndMakesEveryoneButTheTalkerDance)
{
    game::Trinklet::m_sTrinkLetsAvailable = 1u << 2;
    auto level = build();
    ASSERT_EQ(level->getInteractables().size(), 2u);
    ASSERT_NE(level->getBonusInteractable(), nullptr);
    EXPECT_EQ(level->getBonusInteractable(), level->getInteractables()[1]);
    EXPECT_EQ(level->getDecorSprites().size(), 2u) << "the stand-in is not made";

    CVActor* whirra = level->getNPCInstance(1032, "WHIRRA");
    ASSERT_NE(whirra, nullptr);
    // Whirra is talking when the bonus item is touched; after one update every other party
    // character dances and she keeps talking.
    whirra->setState(CVActor::STATE_TALK);
    level->getBonusInteractable()->raiseFlags(dslib::Object::FLAG_TOUCHING);
    level->update();
    for (CVActor* character : level->getPartyCharacters()) {
        EXPECT_EQ(character->getCurState(), character == whirra ? CVActor::STATE_TALK : CVActor::STATE_DANCE)
            << character->getName();
    }
}

TEST_F(PartyLevelTest, AValidSavedOutfitShowsTheAssistantAsTheCompositeOutsideThePartyCharacters)
{
    // A saved outfit with three items makes the room show Orlet as a composite and leave her out
    // of the party characters.
    save::OrletCustomOutfitData outfit;
    outfit.items[0] = save::OutfitItemData{0, 1, 2, 0, {0, 0}};
    outfit.items[1] = save::OutfitItemData{1, 0, 3, 0, {0, 0}};
    outfit.items[2] = save::OutfitItemData{2, 2, 1, 0, {0, 0}};
    save().setOrletOutfit(outfit);

    auto level = build();
    ASSERT_TRUE(level->getOrletComposite());
    EXPECT_EQ(level->getPartyCharacters().size(), 3u);
    EXPECT_EQ(level->getNPCInstance(1035, "ORLET"), nullptr);
    // The composite still takes id 2 from Orlet's place in spawn order, so Whirra keeps 3; it has
    // no time-outs and stands at Orlet's spawn point (300, 120) under the world root.
    EXPECT_EQ(level->getOrletComposite()->getCharacterId(), 2) << "numbered with the characters in spawn order";
    EXPECT_EQ(level->getNPCInstance(1032, "WHIRRA")->getCharacterId(), 3);
    EXPECT_FALSE(level->getOrletComposite()->isTimeOutEnabled());
    EXPECT_EQ(level->getOrletComposite()->getParent(), static_cast<dslib::Object*>(&worldRoot()));
    EXPECT_EQ(level->getOrletComposite()->getPosition(), basic_sVector<int>(px(300), px(120), 0));
}

// The first block decorates, places two stickers and saves, then destroys its level; the second
// build must read all of it back from the save.
TEST_F(PartyLevelTest, SavedDecorationComesBackOnTheNextVisit)
{
    {
        auto level = build();
        clickable(*level, 0)->setTheme(ClickableDefs::THEME_FLOWER);
        clickable(*level, 1)->setTheme(ClickableDefs::THEME_DISCO);
        clickable(*level, 2)->setTheme(ClickableDefs::THEME_PRINCESS);
        level->getWallpaper()[0]->setTheme(2);
        interactable(*level, 0)->setVariant(0);
        // The saved position drops the fraction: 700.9 pixels comes back as 700, not 701.
        level->spawnSticker(3, basic_sVector<int>(px(700) + 3686, px(20), 0));  // 700.9 pixels
        level->spawnSticker(4, basic_sVector<int>(px(5), px(6), 0));
        level->saveObjects();
        level->saveStickers();
    }
    auto level = build();
    EXPECT_EQ(clickable(*level, 0)->getTheme(), ClickableDefs::THEME_FLOWER);
    EXPECT_EQ(clickable(*level, 1)->getTheme(), ClickableDefs::THEME_DISCO);
    EXPECT_EQ(clickable(*level, 2)->getTheme(), ClickableDefs::THEME_PRINCESS);
    EXPECT_EQ(level->getWallpaper()[0]->getTheme(), 2u);
    EXPECT_EQ(interactable(*level, 0)->getVariant(), 0u);
    ASSERT_EQ(level->getStickers().size(), 2u);
    EXPECT_EQ(level->getStickers()[0]->getId(), 3u);
    EXPECT_EQ(level->getStickers()[0]->getPosition(), basic_sVector<int>(px(700), px(20), 0));
    EXPECT_EQ(level->getStickers()[1]->getId(), 4u);
}

// The banner theme is changed while the room exists; after the game ends and starts again the save
// still holds it.
TEST_F(PartyLevelTest, LeavingTheRoomWritesTheSaveFile)
{
    {
        auto level = build();
        save().setBannerTheme(ClickableDefs::THEME_FLOWER);
    }
    endGame();
    startGame();
    EXPECT_EQ(save().getBannerTheme(), ClickableDefs::THEME_FLOWER);
}

TEST_F(PartyLevelTest, StickersLeaveInOrderAndADamagedCountStopsAtTheSlotsRecords)
{
    // Every record is filled, sticker i getting id i % 36 + 1, and the count is set past
    // kMaxStickers; the room still builds only kMaxStickers stickers.
    for (unsigned i = 0; i < PartyLevel::kMaxStickers; ++i) save().setStickerData(i, uint16_t(i % 36 + 1), 1, 2);
    slot().party.numStickersPlaced = 200;
    auto level = build();
    ASSERT_EQ(level->getStickers().size(), PartyLevel::kMaxStickers);

    std::vector<game::StickerObject*> kept(level->getStickers().begin() + 1, level->getStickers().end());
    game::StickerObject* first = level->getStickers()[0];
    // Removing the first sticker keeps the others in their order and hides the removed one.
    level->removeSticker(first);
    EXPECT_EQ(level->getStickers(), kept);
    EXPECT_FALSE(shown(first)) << "put away for the next sticker";
    level->removeSticker(first);
    EXPECT_EQ(level->getStickers().size(), kept.size()) << "a sticker no longer listed changes nothing";
    level->saveStickers();
    // The save now holds kMaxStickers - 1 records, record 0 taking the old second sticker's id, 1
    // % 36 + 1 = 2.
    EXPECT_EQ(save().getNumStickersPlaced(), PartyLevel::kMaxStickers - 1);
    EXPECT_EQ(save().getStickerData(0)->stickerId, 2u);
}

}  // namespace
