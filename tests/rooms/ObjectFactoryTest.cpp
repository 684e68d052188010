// The object factory: spawn records of the table's actor types become actors listed by type; others
// yield nothing.
#include "RoomTestSupport.h"

#include "game/rooms/ObjectFactory.h"

#include <gtest/gtest.h>

namespace {

using game::ObjectFactory;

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
