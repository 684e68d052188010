#include "dslib/scene/GameObjectSpawner.h"

#include "dslib/gfx/LevelData.h"
#include "dslib/scene/GameObject.h"

namespace dslib {

GameObjectSpawner::~GameObjectSpawner() { clearLevel(); }

void GameObjectSpawner::loadLevel(LevelData const* level) {
    clearLevel();
    if (level == nullptr || level->spawnGroups == nullptr) {
        return;
    }
    for (uint32_t g = 0; g < level->spawnGroupCount; ++g) {
        SpawnGroup const& group = level->spawnGroups[g];
        // The level's records are held as 16-byte spawn records, so a record's length is taken in
        // whole records; one of no length ends its group (it would be read again and again).
        uint32_t at = 0;
        while (at < group.count) {
            uint32_t const size = spawnObject(group.records[at]);
            if (size == 0) {
                break;
            }
            uint32_t const records = (size + SpawnObject::kFileSize - 1) / SpawnObject::kFileSize;
            at = records > group.count - at ? group.count : at + records;
        }
    }
}

void GameObjectSpawner::clearLevel() {
    // Taken out of the list first: a destructor may reach back into the spawner.
    std::list<GameObject*> objects;
    objects.swap(m_objects);
    for (GameObject* object : objects) {
        delete object;
    }
}

void GameObjectSpawner::addGameObject(GameObject* object) {
    if (object != nullptr) {
        m_objects.push_back(object);
    }
}

}  // namespace dslib
