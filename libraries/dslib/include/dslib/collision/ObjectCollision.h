// The object collision: finds overlapping game objects and tells both of each pair through
// collidedWith. It works from its own list of registered objects, or (as the game does, once a level
// is loaded) through the space partition's grid.
#pragma once

#include <cstdint>
#include <list>

#include "dslib/core/math/Box.h"

namespace dslib {

class GameObject;
class Object;

class ObjectCollision {
public:
    struct Entry {
        GameObject* object;
        uint8_t visited;
        uint8_t removed;
    };

    // The object being handled and its absolute box, handed to the grid walk for each candidate.
    struct CollisionFunctor {
        GameObject* object;
        basic_sBox<int> box;
        // False once the handled object was destroyed by a callback: the walk ends.
        bool operator()(Object* candidate) const;
    };

    ObjectCollision() = default;
    ~ObjectCollision() = default;
    ObjectCollision(const ObjectCollision&) = delete;
    ObjectCollision& operator=(const ObjectCollision&) = delete;

    void add(GameObject* object);
    void remove(GameObject* object);
    // Forgets every registered object (a level going away); during a collision walk the entries are
    // only marked removed, as remove does.
    void clear();
    // Once per frame, after the scene update: each pair of the list may be tested again.
    void update();
    void handleCollision(GameObject* object);

    // The two mode bytes: search the grid instead of the list, and walk it from cell snapshots.
    void setGridMode(bool useGrid, bool safeGrid) {
        m_gridMode = useGrid ? 1 : 0;
        m_safeGrid = safeGrid ? 1 : 0;
    }
    bool isGridMode() const { return m_gridMode != 0; }
    bool isSafeGrid() const { return m_safeGrid != 0; }
    std::list<Entry> const& getEntries() const { return m_entries; }
    uint32_t getDepth() const { return m_depth; }

private:
    // Tests one candidate against the object; false once the object was destroyed by a callback.
    static bool test(GameObject* object, basic_sBox<int> const& box, GameObject* candidate, bool grid);

    std::list<Entry> m_entries;
    uint32_t m_depth = 0;
    uint8_t m_gridMode = 0;
    uint8_t m_safeGrid = 0;
};

}  // namespace dslib
