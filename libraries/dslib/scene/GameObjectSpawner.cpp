#include "dslib/scene/GameObjectSpawner.h"

#include "dslib/gfx/LevelData.h"
#include "dslib/scene/GameObject.h"
#include "sdk/os.h"

namespace dslib {

namespace {

// A spawn group: u32 record count, pointer to the packed records.
constexpr uint32_t kGroupSize = 8;

}  // namespace

GameObjectSpawner::~GameObjectSpawner() { clearLevel(); }

void GameObjectSpawner::loadLevel(LevelData const* level) {
    clearLevel();
    if (level == nullptr || !level->isValid()) {
        return;
    }
    BlobView const& view = level->view();
    uint32_t const groupCount = level->getSpawnGroupCount();
    uint32_t groups = 0;
    if (groupCount == 0) {
        return;
    }
    if (!level->target(LevelData::kSpawnGroupsField, groupCount * kGroupSize, groups)) {
        OSi_Printf("GameObjectSpawner: the spawn groups do not fit the level file\n");
        return;
    }
    for (uint32_t g = 0; g < groupCount; ++g) {
        uint32_t const group = groups + g * kGroupSize;
        uint32_t count = 0;
        uint32_t at = 0;
        view.readU32(group, count);
        if (count == 0) {
            continue;
        }
        if (!level->target(group + 4, 1, at)) {
            OSi_Printf("GameObjectSpawner: spawn group %u points outside the level file\n", g);
            continue;
        }
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t const size = spawnObject(view, at, view.size() - at);
            // Records tell their own length: one of no length, or one passing the end of the file,
            // ends the group (its count cannot be trusted beyond that).
            if (size == 0 || size > view.size() - at) {
                if (i + 1 < count) {
                    OSi_Printf("GameObjectSpawner: spawn group %u ends after %u of its %u records\n", g, i + 1, count);
                }
                break;
            }
            at += size;
            if (at >= view.size() && i + 1 < count) {
                OSi_Printf("GameObjectSpawner: spawn group %u ends after %u of its %u records\n", g, i + 1, count);
                break;
            }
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
