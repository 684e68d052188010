/*
 * Builds actors from spawn records through GameObjectFactoryTable and files each new actor in a
 * per-type list of pointers. The constructor creates an empty list for every type that has a table
 * row. spawnFromType finds the record's row with findEntry, calls its maker, lists the result and
 * sets its camera indices. removeActorByID and findActorByID scan those lists by unique id, and
 * the destructor frees only the lists, not the actors in them.
 */
#include "game/rooms/ObjectFactory.h"

#include "game/characters/Clickable.h"
#include "game/characters/GameActor.h"
#include "game/characters/NPC.h"
#include "game/characters/Orlet.h"
#include "game/characters/Pelline.h"
#include "game/characters/Tobble.h"
#include "game/rooms/PartyInteractable.h"

namespace game {

// The characters place themselves at their record's position.
GameActor* MakePelline(const dslib::SpawnObject* spawn) { return new Pelline(spawn, "characters/Pelline/HubScale/"); }
// The hub characters are given the folder of their hub-scale art; NPC and Clickable get only the
// record.
GameActor* MakeOrlet(const dslib::SpawnObject* spawn) { return new Orlet(spawn, "characters/Orlet/HubScale/"); }
GameActor* MakeNPC(const dslib::SpawnObject* spawn) { return new NPC(spawn); }
GameActor* MakeTobble(const dslib::SpawnObject* spawn) { return new Tobble(spawn, "characters/Tobble/HubScale/Tobble/"); }
GameActor* MakeClickable(const dslib::SpawnObject* spawn) { return new Clickable(spawn); }

// Searched front to back by findEntry, so the first row of a type wins. Every row here has flag 1,
// so every actor made from this table gets the shared camera index for both indices.
const ObjectFactory::TableEntry GameObjectFactoryTable[] = {
    {44, MakePelline, 1},
    {45, MakeOrlet, 1},
    {46, MakeNPC, 1},
    {47, MakeNPC, 1},
    {48, MakeNPC, 1},
    {49, MakeNPC, 1},
    {50, MakeTobble, 1},
    {56, MakeClickable, 1},
    {57, MakeClickable, 1},
    {58, MakeClickable, 1},
    {59, MakeClickable, 1},
    {64, MakeClickable, 1},
    {60, MakeClickable, 1},
    {61, MakeClickable, 1},
    {62, MakeClickable, 1},
    {63, MakeClickable, 1},
    {65, MakeClickable, 1},
    {90, MakePartyInteractable, 1},
    {91, MakePartyInteractable, 1},
    {92, MakePartyInteractable, 1},
    {94, MakePartyInteractable, 1},
    {93, MakePartyInteractable, 1},
    {95, MakePartyInteractable, 1},
    {96, MakePartyInteractable, 1},
    {97, MakePartyInteractable, 1},
    {ObjectFactory::END_OF_TABLE, nullptr, 0},
};

ObjectFactory::ObjectFactory(unsigned firstCameraIndex, unsigned secondCameraIndex, unsigned sharedCameraIndex)
    : m_firstCameraIndex(firstCameraIndex),
      m_secondCameraIndex(secondCameraIndex),
      m_sharedCameraIndex(sharedCameraIndex)
{
    // Types without a row keep a null list, which getActorListByType reports as no list.
    for (ActorList*& list : m_actorLists) list = nullptr;
    for (const TableEntry* row = GameObjectFactoryTable; row->type != END_OF_TABLE; ++row) {
        // A type that appears on several rows still gets a single list.
        if (m_actorLists[row->type] == nullptr) m_actorLists[row->type] = new ActorList();
    }
}

ObjectFactory::~ObjectFactory()
{
    // Deleting the lists leaves the actors they point to alive; null entries are skipped by
    // delete.
    for (ActorList* list : m_actorLists) delete list;
}

const ObjectFactory::TableEntry* ObjectFactory::findEntry(uint32_t type)
{
    for (const TableEntry* row = GameObjectFactoryTable; row->type != END_OF_TABLE; ++row) {
        if (row->type == type) return row;
    }
    return nullptr;
}

GameActor* ObjectFactory::spawnFromType(const dslib::SpawnObject* spawn)
{
    if (spawn == nullptr) return nullptr;
    const TableEntry* row = findEntry(spawn->type);
    // findEntry never returns the END_OF_TABLE row, so this catches only unknown types and rows
    // without a maker.
    if (row == nullptr || row->maker == nullptr) return nullptr;
    GameActor* actor = row->maker(spawn);
    if (actor == nullptr) return nullptr;
    // row->type equals spawn->type here and is below TYPE_COUNT for every row in the table.
    ActorList*& list = m_actorLists[row->type];
    if (list == nullptr) list = new ActorList();
    list->push_back(actor);
    if (row->flag == 1) {
        // Only the low 8 bits of the shared index are used: a shared index of 0x105 becomes 5.
        const int shared = static_cast<uint8_t>(m_sharedCameraIndex);
        actor->setCameraIndices(shared, shared);
    } else {
        actor->setCameraIndices(static_cast<int>(m_firstCameraIndex), static_cast<int>(m_secondCameraIndex));
    }
    return actor;
}

void ObjectFactory::removeActorByID(unsigned type, unsigned id)
{
    // ANY_TYPE widens the range to every type 0..137; any other type searches the single range
    // [type, type + 1).
    const unsigned first = type == ANY_TYPE ? 0 : type;
    const unsigned last = type == ANY_TYPE ? TYPE_COUNT : type + 1;
    // The extra bound also stops a lone out-of-range type, so type 200 searches nothing.
    for (unsigned t = first; t < last && t < TYPE_COUNT; ++t) {
        ActorList* list = m_actorLists[t];
        if (list == nullptr) continue;
        for (auto it = list->begin(); it != list->end(); ++it) {
            if (static_cast<unsigned>((*it)->getUniqueId()) == id) {
                // Erasing only unlists the actor. Returning at once means the erased iterator is
                // never advanced and later duplicates stay listed.
                list->erase(it);
                return;
            }
        }
    }
}

GameActor* ObjectFactory::findActorByID(unsigned type, unsigned id) const
{
    const ActorList* list = getActorListByType(type);
    if (list == nullptr) return nullptr;
    for (GameActor* actor : *list) {
        if (static_cast<unsigned>(actor->getUniqueId()) == id) return actor;
    }
    return nullptr;
}

ObjectFactory::ActorList* ObjectFactory::getActorListByType(unsigned type) const
{
    return type < TYPE_COUNT ? m_actorLists[type] : nullptr;
}

}  // namespace game
