// The pieces of the 3D camera rig: points produce a position, a look-at target or an up vector each
// frame; transitions set the weights (percents) with which the manager blends points and other
// transitions; filters post-process the blended vectors. The manager owns all three through shared
// pointers. Everything is 20.12 fixed point.
#pragma once

#include "dslib/core/math/FixedPoint.h"
#include "dslib/core/math/Vector.h"

#include <cstdint>
#include <list>

namespace dslib {

// Fixed underlying types: callers pass values outside the named ones (the manager rejects them).
namespace CameraType {
enum Camera : int { TOP = 0, BOTTOM = 1, BOTH = 2 };
}

namespace CameraPointType {
enum Type : int { POSITION = 0, TARGET = 1, UP = 2 };
}

// One entry of a vector list of the manager: it refers into a registered point.
struct camVector {
    const basic_uVector<int>* vector;
    // Read anew every frame, so a point's setCamera counts at once.
    const CameraType::Camera* camera;
    X<int, 12u> percent;
    bool hasPercent;
    uint32_t id;
};

class BaseCameraPoint {
public:
    BaseCameraPoint(CameraPointType::Type pointType, CameraType::Camera pointCamera)
        : type(pointType), camera(pointCamera) {}
    virtual ~BaseCameraPoint() = default;
    BaseCameraPoint(const BaseCameraPoint&) = delete;
    BaseCameraPoint& operator=(const BaseCameraPoint&) = delete;

    // Recomputes `vector`; anything but 1 makes the manager drop the point.
    virtual int update() = 0;
    void setCamera(CameraType::Camera value) { camera = value; }

    basic_uVector<int> vector;
    CameraPointType::Type type;
    CameraType::Camera camera;
    // 0 until registered; removal leaves it as it was.
    uint32_t id = 0;
};

class BaseCameraTransition {
public:
    BaseCameraTransition() = default;
    virtual ~BaseCameraTransition() = default;
    BaseCameraTransition(const BaseCameraTransition&) = delete;
    BaseCameraTransition& operator=(const BaseCameraTransition&) = delete;

    // Sets this frame's percents; anything but 1 makes the manager drop the transition.
    virtual int update() = 0;
    // The ids this transition sets percents on, in a fixed order.
    virtual std::list<unsigned int> getTargets() = 0;

    // Weighted by this transition's own percent; reaches the manager only while registered.
    void setPercent(const unsigned int& targetId, const X<int, 12u>& value);

    // Rank in the transition graph: higher runs earlier.
    uint32_t priority = 0;
    uint32_t id = 0;
    X<int, 12u> percent;
    bool hasPercent = false;
};

class BaseCameraFilter {
public:
    explicit BaseCameraFilter(CameraType::Camera filterCamera) : camera(filterCamera) {}
    virtual ~BaseCameraFilter() = default;
    BaseCameraFilter(const BaseCameraFilter&) = delete;
    BaseCameraFilter& operator=(const BaseCameraFilter&) = delete;

    // Changes the vectors in place; anything but 1 makes the manager drop the filter.
    virtual int applyFilter(basic_uVector<int>& position, basic_uVector<int>& target, basic_uVector<int>& up) = 0;

    CameraType::Camera camera;
};

class UnchangingCameraPoint : public BaseCameraPoint {
public:
    // Takes either kind of vector.
    UnchangingCameraPoint(const basic_Vector<int>& value, CameraPointType::Type pointType,
                          CameraType::Camera pointCamera)
        : BaseCameraPoint(pointType, pointCamera) {
        vector = value;
    }
    int update() override { return 1; }
};

// A handle on a whole camera: the weight it is given passes on to each of its ids.
class CollectionTransition : public BaseCameraTransition {
public:
    explicit CollectionTransition(const std::list<unsigned int>& targets) : ids(targets) {}
    int update() override;
    std::list<unsigned int> getTargets() override { return ids; }

    std::list<unsigned int> ids;
};

}  // namespace dslib
