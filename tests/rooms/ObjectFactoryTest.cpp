// The object factory: spawn records of the table's actor types become actors listed by type; others
// yield nothing.
#include "RoomTestSupport.h"

#include "game/characters/GameActor.h"
#include "game/rooms/ObjectFactory.h"

#include <memory>

#include <gtest/gtest.h>

namespace {

using game::ObjectFactory;
using room_test::px;

dslib::SpawnObject record(uint32_t type) { return dslib::SpawnObject{type, 10, 20, dslib::SpawnParams()}; }

TEST(ObjectFactoryTest, TypesWithoutARowYieldNothingAndGetNoList)
{
    ObjectFactory factory(1, 2, 1);
    for (uint32_t type : {0u, 41u, 51u, 132u, 137u, 138u, 139u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(type);
        const dslib::SpawnObject spawn = record(type);
        EXPECT_EQ(factory.spawnFromType(&spawn), nullptr);
        EXPECT_EQ(factory.getActorListByType(type), nullptr);
        EXPECT_EQ(factory.findActorByID(type, 1), nullptr);
        factory.removeActorByID(type, 1);
    }
    EXPECT_EQ(factory.spawnFromType(nullptr), nullptr);
    factory.removeActorByID(ObjectFactory::ANY_TYPE, 12345);
}

TEST(ObjectFactoryTest, EveryRowOfTheTableHasAListFromTheStart)
{
    ObjectFactory factory(1, 2, 1);
    const ObjectFactory::TableEntry* row = game::GameObjectFactoryTable;
    for (; row->type != ObjectFactory::END_OF_TABLE; ++row) {
        ASSERT_LT(row->type, ObjectFactory::TYPE_COUNT);
        ASSERT_NE(row->maker, nullptr);
        ASSERT_NE(factory.getActorListByType(row->type), nullptr) << row->type;
        EXPECT_TRUE(factory.getActorListByType(row->type)->empty());
        EXPECT_EQ(ObjectFactory::findEntry(row->type), row);
    }
    EXPECT_EQ(row->maker, nullptr);
    EXPECT_EQ(ObjectFactory::findEntry(ObjectFactory::END_OF_TABLE), nullptr);
}

}  // namespace

namespace {

class ObjectFactoryActors : public room_test::RoomFixture {
protected:
    const dslib::LevelResource& level(const std::string& records)
    {
        addLevel("Home", "level main=0 width=2000 height=600\n" + records);
        EXPECT_TRUE(m_level.load("Home"));
        return m_level;
    }
    dslib::LevelResource m_level;
};

TEST_F(ObjectFactoryActors, ActorTypesMakeTheirActorsListedByTypeOnTheWorldCamera)
{
    const struct {
        uint32_t type;
        unsigned classId;
    } cases[] = {
        {44, 1033}, {45, 1035}, {46, 1032}, {47, 1032}, {48, 1032}, {49, 1032}, {50, 1037},
        {56, 1038}, {57, 1038}, {58, 1038}, {59, 1038}, {60, 1038}, {61, 1038}, {62, 1038}, {63, 1038},
        {64, 1038}, {65, 1038},
        {90, 1041}, {91, 1041}, {92, 1041}, {93, 1041}, {94, 1041}, {95, 1041}, {96, 1041}, {97, 1041},
    };
    std::string records;
    for (const auto& c : cases) records += "spawn type=" + std::to_string(c.type) + " x=40 y=50 params=p bytes=6\n";
    const dslib::LevelResource& file = level(records);
    ObjectFactory factory(3, 2, 0x101);
    for (uint32_t i = 0; i < file.getSpawnCount(); ++i) {
        const dslib::SpawnObject& spawn = file.getSpawns()[i];
        SCOPED_TRACE(spawn.type);
        std::unique_ptr<game::GameActor> actor(factory.spawnFromType(&spawn));
        ASSERT_NE(actor, nullptr);
        EXPECT_TRUE(actor->instanceOf(cases[i].classId));
        EXPECT_EQ(actor->getPosition(), dslib::basic_sVector<int>(px(40), px(50), 0));
        EXPECT_EQ(actor->getFirstCameraIndex(), 1) << "the shared index's low byte";
        EXPECT_EQ(actor->getSwappedCameraIndex(), 1);
        ASSERT_NE(factory.getActorListByType(spawn.type), nullptr);
        EXPECT_EQ(factory.getActorListByType(spawn.type)->size(), 1u);
        EXPECT_EQ(factory.findActorByID(spawn.type, unsigned(actor->getUniqueId())), actor.get());
        factory.removeActorByID(spawn.type, unsigned(actor->getUniqueId()));
        EXPECT_TRUE(factory.getActorListByType(spawn.type)->empty());
    }
}

TEST_F(ObjectFactoryActors, RemovingByIdTakesOnlyThatActorFromItsTypeOrFromAnyType)
{
    const dslib::LevelResource& file =
        level("spawn type=90 x=1 y=1 params=a bytes=5\nspawn type=90 x=2 y=2 params=b bytes=5\n"
              "spawn type=97 x=3 y=3 params=c bytes=12\n");
    ObjectFactory factory(1, 2, 1);
    std::unique_ptr<game::GameActor> first(factory.spawnFromType(&file.getSpawns()[0]));
    std::unique_ptr<game::GameActor> second(factory.spawnFromType(&file.getSpawns()[1]));
    std::unique_ptr<game::GameActor> other(factory.spawnFromType(&file.getSpawns()[2]));
    ASSERT_TRUE(first && second && other);
    EXPECT_NE(first->getUniqueId(), second->getUniqueId());
    const ObjectFactory::ActorList& balloons = *factory.getActorListByType(90);
    ASSERT_EQ(balloons.size(), 2u);

    factory.removeActorByID(97, unsigned(first->getUniqueId()));
    EXPECT_EQ(balloons.size(), 2u) << "another type's list is not searched";
    factory.removeActorByID(90, unsigned(first->getUniqueId()));
    EXPECT_EQ(balloons, (ObjectFactory::ActorList{second.get()}));
    factory.removeActorByID(ObjectFactory::ANY_TYPE, unsigned(other->getUniqueId()));
    EXPECT_TRUE(factory.getActorListByType(97)->empty());
    EXPECT_EQ(balloons.size(), 1u);
}

}  // namespace
