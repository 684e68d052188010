// Helpers of the collision and world-object tests: the three collision managers in the global table
// for a test's lifetime, a game object that logs what it is told, objects that count activation, and
// level files written by titlekit.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dslib/collision/ObjectCollision.h"
#include "dslib/collision/SpacePartition.h"
#include "dslib/collision/VectorCollision.h"
#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/LevelData.h"
#include "dslib/resource/BlobView.h"
#include "dslib/scene/GameObject.h"
#include "dslib/scene/RootObject.h"
#include "titlekit/level.h"

namespace collision_test {

inline int px(int pixels) { return pixels * 4096; }

inline dslib::basic_sVector<int> vec(int x, int y, int z = 0) { return dslib::basic_sVector<int>(x, y, z); }

// A box in whole pixels.
inline dslib::basic_sBox<int> pxBox(int x0, int y0, int x1, int y1) {
    return dslib::basic_sBox<int>(px(x0), px(y0), 0, px(x1), px(y1), 0);
}
inline dslib::basic_uBox<int> pxUBox(int x0, int y0, int x1, int y1) {
    return dslib::basic_uBox<int>(px(x0), px(y0), 0, px(x1), px(y1), 0);
}

// Installs fresh collision managers (grid of 128-pixel cells) and restores the previous ones.
class CollisionScope {
public:
    CollisionScope()
        : m_grid(theDSLib.m_pSpacePartition),
          m_objects(theDSLib.m_pObjectCollision),
          m_segments(theDSLib.m_pVectorCollision) {
        theDSLib.m_pSpacePartition = new dslib::SpacePartition(128, 128);
        theDSLib.m_pObjectCollision = new dslib::ObjectCollision();
        theDSLib.m_pVectorCollision = new dslib::VectorCollision();
    }
    ~CollisionScope() {
        delete theDSLib.m_pObjectCollision;
        delete theDSLib.m_pVectorCollision;
        delete theDSLib.m_pSpacePartition;
        theDSLib.m_pSpacePartition = m_grid;
        theDSLib.m_pObjectCollision = m_objects;
        theDSLib.m_pVectorCollision = m_segments;
    }
    CollisionScope(CollisionScope const&) = delete;
    CollisionScope& operator=(CollisionScope const&) = delete;

    dslib::SpacePartition& grid() { return *theDSLib.m_pSpacePartition; }
    dslib::ObjectCollision& objects() { return *theDSLib.m_pObjectCollision; }
    dslib::VectorCollision& segments() { return *theDSLib.m_pVectorCollision; }

private:
    dslib::SpacePartition* m_grid;
    dslib::ObjectCollision* m_objects;
    dslib::VectorCollision* m_segments;
};

// Sets the frame loop's frame time for the test's lifetime.
class FrameTime {
public:
    explicit FrameTime(unsigned ticks) : m_previous(dslib::RootObject::ms_frameTime) {
        dslib::RootObject::overrideFrameTime(ticks);
    }
    ~FrameTime() { dslib::RootObject::ms_frameTime = m_previous; }

private:
    uint8_t m_previous;
};

// A game object with a box that logs "<name>.hit:<other>" and "<name>.vector:<types>"; optional actions
// run inside the callbacks.
struct Actor : dslib::GameObject {
    Actor(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}

    void collidedWith(dslib::GameObject* other) override {
        if (log != nullptr) {
            log->push_back(name + ".hit:" + static_cast<Actor*>(other)->name);
        }
        if (onHit) {
            onHit(static_cast<Actor*>(other));
        }
    }
    void collidedWithVector(unsigned types) override {
        vectorTypes.push_back(types);
        if (log != nullptr) {
            log->push_back(name + ".vector:" + std::to_string(types));
        }
    }
    // Box relative to the position, in pixels.
    void setBox(int x0, int y0, int x1, int y1) { setBoundingBox(pxBox(x0, y0, x1, y1)); }
    void place(int x, int y) { setPosition(vec(px(x), px(y))); }

    std::string name;
    std::vector<std::string>* log;
    std::vector<unsigned> vectorTypes;
    std::function<void(Actor*)> onHit;
};

// Counts how often the grid switches it on and off.
struct Tracked : dslib::Object {
    void setActive(bool active) override {
        ++(active ? activations : deactivations);
        dslib::Object::setActive(active);
        if (onSetActive) {
            onSetActive(active);
        }
    }
    int activations = 0;
    int deactivations = 0;
    std::function<void(bool)> onSetActive;
};

// A level file written by titlekit, viewed as the level base would view it.
class LevelFile {
public:
    explicit LevelFile(titlekit::LevelDescription const& description) {
        std::string error;
        m_bytes = titlekit::buildLevel(description, error);
        EXPECT_TRUE(error.empty()) << error;
        open();
    }
    explicit LevelFile(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) { open(); }

    dslib::LevelData const* level() const { return &m_level; }
    std::vector<uint8_t> const& bytes() const { return m_bytes; }

private:
    void open() {
        m_view.open(m_bytes.data(), uint32_t(m_bytes.size()));
        m_level = dslib::LevelData(m_view);
    }

    std::vector<uint8_t> m_bytes;
    dslib::BlobView m_view;
    dslib::LevelData m_level{dslib::BlobView()};
};

inline titlekit::LevelSegment floorAt(int x0, int x1, int y, uint8_t flags = 0) {
    return titlekit::segmentBetween(x0, y, x1, y, dslib::CollisionVector::TYPE_FLOOR, flags);
}

}  // namespace collision_test
