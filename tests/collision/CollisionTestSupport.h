// Helpers of the collision and world-object tests: the three collision managers in the global table
// for a test's lifetime, a game object that logs what it is told, objects that count activation, and
// level files written by titlekit.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dslib/collision/ObjectCollision.h"
#include "dslib/collision/SpacePartition.h"
#include "dslib/collision/VectorCollision.h"
#include "dslib/core/GlobalTable.h"
#include "dslib/core/Memory.h"
#include "dslib/core/file/RamFile.h"
#include "dslib/gfx/LevelData.h"
#include "dslib/resource/BinaryResourceData.h"
#include "dslib/resource/BinaryResourceLoader.h"
#include "dslib/scene/GameObject.h"
#include "dslib/scene/RootObject.h"
#include "spriteobject/SpriteObjectTestSupport.h"
#include "titlekit/level.h"

namespace collision_test {

using sprite_test::px;
using sprite_test::vec;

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

// A level file written by titlekit and read as the level base reads it; null level data when the file
// is refused.
class LevelFile {
public:
    explicit LevelFile(titlekit::LevelSpec const& spec) {
        dslib::Memory::init(true);  // the file's block comes from the engine heap
        std::string error;
        EXPECT_TRUE(titlekit::writeLevel(spec, m_bytes, &error)) << error;
        m_loader.reset(new dslib::BinaryResourceLoader(
            Ref<dslib::File>(new dslib::RamFile(m_bytes.data(), unsigned(m_bytes.size()))), 4, -1));
        m_loader->load();
        auto const* binary = dynamic_cast<dslib::BinaryResourceData const*>(m_loader->getData());
        m_read = binary != nullptr && m_resource.read(*binary);
    }
    ~LevelFile() {
        m_resource.release();
        m_loader->unload();
    }
    LevelFile(LevelFile const&) = delete;
    LevelFile& operator=(LevelFile const&) = delete;

    dslib::LevelData const* level() const { return m_read ? m_resource.getLevelData() : nullptr; }

private:
    std::vector<uint8_t> m_bytes;
    std::unique_ptr<dslib::BinaryResourceLoader> m_loader;
    dslib::LevelResource m_resource;
    bool m_read = false;
};

// A level of that size with these segments (and a collision block even without any).
inline titlekit::LevelSpec levelWith(std::vector<titlekit::LevelSegmentSpec> segments, uint16_t width = 1000,
                                     uint16_t height = 300) {
    titlekit::LevelSpec spec;
    spec.width = width;
    spec.height = height;
    spec.hasCollision = true;
    spec.segments = std::move(segments);
    return spec;
}

// The segment from (x0, y0) to (x1, y1), whole pixels, as centre, unit direction and half-length.
inline titlekit::LevelSegmentSpec segmentBetween(int x0, int y0, int x1, int y1, uint8_t type, uint8_t flags = 0) {
    double const dx = x1 - x0;
    double const dy = y1 - y0;
    double const length = std::sqrt(dx * dx + dy * dy);
    titlekit::LevelSegmentSpec s;
    s.centreX = int32_t(std::lround((x0 + x1) * 2048.0));
    s.centreY = int32_t(std::lround((y0 + y1) * 2048.0));
    s.directionX = length > 0 ? int32_t(std::lround(dx / length * 4096.0)) : 0;
    s.directionY = length > 0 ? int32_t(std::lround(dy / length * 4096.0)) : 0;
    s.halfLength = int32_t(std::lround(length * 2048.0));
    s.type = type;
    s.flags = flags;
    return s;
}

// A floor from x0 to x1 at y: its normal faces up.
inline titlekit::LevelSegmentSpec floorAt(int x0, int x1, int y, uint8_t flags = 0) {
    return segmentBetween(x0, y, x1, y, dslib::CollisionVector::TYPE_FLOOR, flags);
}

}  // namespace collision_test
