// Turns a level's spawn records into actors by the spawn table and keeps, per spawn type, the actors it
// made. The level that owns the factory owns the actors; the factory only lists them.
#pragma once

#include <cstdint>
#include <list>

#include "dslib/gfx/LevelData.h"

namespace game {

class GameActor;

class ObjectFactory {
public:
    // Spawn types run from 0 to 137; 138 ends the spawn table.
    static constexpr unsigned TYPE_COUNT = 138;
    static constexpr uint32_t END_OF_TABLE = 138;
    // With type ANY_TYPE, removeActorByID searches every list.
    static constexpr unsigned ANY_TYPE = 0xFFFFFFFFu;

    using Maker = GameActor* (*)(const dslib::SpawnObject*);
    using ActorList = std::list<GameActor*>;

    // flag 1: both camera indices are the shared index; flag 0: the first and second indices.
    struct TableEntry {
        uint32_t type;
        Maker maker;
        uint32_t flag;
    };

    ObjectFactory(unsigned firstCameraIndex, unsigned secondCameraIndex, unsigned sharedCameraIndex);
    ~ObjectFactory();
    ObjectFactory(const ObjectFactory&) = delete;
    ObjectFactory& operator=(const ObjectFactory&) = delete;

    // The actor of the record's type, listed under that type and given its camera indices; null for a
    // type without a table row, a maker that makes nothing, or no record.
    GameActor* spawnFromType(const dslib::SpawnObject* spawn);
    // Drops the first listed actor with that unique id from the type's list (from every list, in type
    // order, for ANY_TYPE). Unknown types and ids are ignored.
    void removeActorByID(unsigned type, unsigned id);
    GameActor* findActorByID(unsigned type, unsigned id) const;
    // Null for a type that has no list (yet) and for types past the table's range.
    ActorList* getActorListByType(unsigned type) const;

    // The table row of that spawn type, or null.
    static const TableEntry* findEntry(uint32_t type);

private:
    ActorList* m_actorLists[TYPE_COUNT];
    uint32_t m_firstCameraIndex;
    uint32_t m_secondCameraIndex;
    uint32_t m_sharedCameraIndex;
};

// The makers of the spawn table's actor rows.
GameActor* MakePelline(const dslib::SpawnObject* spawn);
GameActor* MakeOrlet(const dslib::SpawnObject* spawn);
GameActor* MakeNPC(const dslib::SpawnObject* spawn);
GameActor* MakeTobble(const dslib::SpawnObject* spawn);
GameActor* MakeClickable(const dslib::SpawnObject* spawn);
GameActor* MakePartyInteractable(const dslib::SpawnObject* spawn);

// Rows in the order the levels expect, ended by a row of type END_OF_TABLE without a maker.
extern const ObjectFactory::TableEntry GameObjectFactoryTable[];

}  // namespace game
