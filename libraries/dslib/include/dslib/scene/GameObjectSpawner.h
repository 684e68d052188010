// Builds a level's game objects from its spawn groups: a subclass makes the object of one spawn record
// and tells how long the record is. The spawner owns what it built.
#pragma once

#include <cstdint>
#include <list>

namespace dslib {

class GameObject;
struct LevelData;
struct SpawnObject;

class GameObjectSpawner {
public:
    GameObjectSpawner() = default;
    virtual ~GameObjectSpawner();
    GameObjectSpawner(const GameObjectSpawner&) = delete;
    GameObjectSpawner& operator=(const GameObjectSpawner&) = delete;

    // Creates (through addGameObject) the object of one spawn record; answers the record's size in
    // bytes.
    virtual uint32_t spawnObject(SpawnObject const& record) = 0;

    // clearLevel, then every record of every spawn group in turn.
    void loadLevel(LevelData const* level);
    // Deletes every object built so far.
    void clearLevel();
    void addGameObject(GameObject* object);

    std::list<GameObject*> const& getGameObjects() const { return m_objects; }

private:
    std::list<GameObject*> m_objects;
};

}  // namespace dslib
