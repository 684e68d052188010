#include "dslib/collision/ObjectCollision.h"

#include "dslib/collision/SpacePartition.h"
#include "dslib/core/GlobalTable.h"
#include "dslib/scene/GameObject.h"

namespace dslib {

namespace {

// Whole-pixel overlap on every axis; touching edges count.
bool meets(basic_sBox<int> const& a, basic_sBox<int> const& b) {
    return (a.minX >> 12) <= (b.maxX >> 12) && (b.minX >> 12) <= (a.maxX >> 12) && (a.minY >> 12) <= (b.maxY >> 12) &&
           (b.minY >> 12) <= (a.maxY >> 12) && (a.minZ >> 12) <= (b.maxZ >> 12) && (b.minZ >> 12) <= (a.maxZ >> 12);
}

basic_uBox<int> toUBox(basic_sBox<int> const& box) {
    return basic_uBox<int>(box.minX, box.minY, box.minZ, box.maxX, box.maxY, box.maxZ);
}

}  // namespace

bool ObjectCollision::CollisionFunctor::operator()(Object* candidate) const {
    return test(object, box, dynamic_cast<GameObject*>(candidate), true);
}

bool ObjectCollision::test(GameObject* object, basic_sBox<int> const& box, GameObject* candidate, bool grid) {
    if (candidate == nullptr || candidate == object) {
        return true;
    }
    uint16_t const takesPart = GameObject::FLAG_OBJECT_COLLISION | GameObject::FLAG_COLLISION_TARGET;
    if (grid && (candidate->getGameObjectFlags() & takesPart) == 0) {
        return true;
    }
    if (!meets(box, candidate->getAbsBoundingBox())) {
        return true;
    }
    // Either callback may destroy either object; the pair is watched so that neither is used after.
    Object* pair[2] = {object, candidate};
    Object::WatchList watch(pair, 2);
    object->collidedWith(candidate);
    if (pair[0] != nullptr && pair[1] != nullptr) {
        candidate->collidedWith(object);
    }
    return pair[0] != nullptr;
}

void ObjectCollision::add(GameObject* object) {
    if (m_gridMode != 0 || object == nullptr) {
        return;
    }
    for (Entry const& entry : m_entries) {
        // An entry only marked removed belonged to an object that may be gone; a new object at the
        // same address needs an entry of its own.
        if (entry.object == object && entry.removed == 0) {
            return;
        }
    }
    m_entries.push_back(Entry{object, 0, 0});
}

void ObjectCollision::remove(GameObject* object) {
    // Also in grid mode: entries made before the switch must not outlive their object.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->object != object) {
            ++it;
        } else if (m_depth > 0) {
            it->removed = 1;
            ++it;
        } else {
            it = m_entries.erase(it);
        }
    }
}

void ObjectCollision::clear() {
    if (m_depth == 0) {
        m_entries.clear();
        return;
    }
    for (Entry& entry : m_entries) {
        entry.removed = 1;
    }
}

void ObjectCollision::update() {
    if (m_gridMode != 0) {
        return;
    }
    for (Entry& entry : m_entries) {
        entry.visited = 0;
    }
}

void ObjectCollision::handleCollision(GameObject* object) {
    if (object == nullptr) {
        return;
    }
    bool const still = object->getPositionDelta() == VECTOR_ZERO && object->getVelocity() == VECTOR_ZERO;
    if (still && (object->getGameObjectFlags() & GameObject::FLAG_ALWAYS_TEST) == 0) {
        return;
    }
    basic_sBox<int> const box = object->getAbsBoundingBox();
    if (m_gridMode != 0) {
        // The direct walk of the cells would break when a callback unregisters an object of the cell
        // being walked, so both grid modes walk cell snapshots; nothing else can change a cell while
        // the grid is busy.
        if (SpacePartition* grid = theDSLib.m_pSpacePartition) {
            grid->applySafe(toUBox(box), CollisionFunctor{object, box});
        }
        return;
    }
    ++m_depth;
    // Entries are only marked while a walk runs, so the iterators stay valid; entries added by a
    // callback are appended and met later in the same walk.
    for (Entry& entry : m_entries) {
        if (entry.object == object) {
            entry.visited = 1;
            continue;
        }
        if (entry.visited != 0 || entry.removed != 0) {
            continue;
        }
        if (!test(object, box, entry.object, false)) {
            break;
        }
    }
    if (--m_depth == 0) {
        m_entries.remove_if([](Entry const& entry) { return entry.removed != 0; });
    }
}

}  // namespace dslib
