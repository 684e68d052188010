// The global 2D camera: the centre of the view over a level world in world pixels (20.12), kept
// inside the world, and the top-left corner that level code and the layer scroller place the scene
// by. It can follow a world object in one of seven tracking modes.
#pragma once

#include "dslib/core/math/Box.h"
#include "dslib/core/math/Vector.h"

namespace dslib {

class GameObject;

class Camera2D {
public:
    // Tracking modes of update.
    enum Mode : int {
        MODE_CENTERED = 1,
        MODE_LAG_XY = 2,
        MODE_LAG_X = 3,
        MODE_LAG_Y = 4,
        MODE_FIXED_OFFSET = 5,
        MODE_CENTERED_LEAD_X = 6,
        MODE_LEAD_X_LAG_Y = 7,
    };

    Camera2D();
    ~Camera2D() = default;
    Camera2D(const Camera2D&) = delete;
    Camera2D& operator=(const Camera2D&) = delete;

    // Centre = corner + the current half screen size, then updateLocation.
    void setTopLeftPosition(const basic_sVector<int>& topLeft);
    // Clamps the centre on the clamped axes and recomputes the top-left corner.
    void updateLocation();
    // The visible rectangle in whole pixels (20.12), from the current screen size.
    basic_uBox<int> getScreenBox() const;
    // Squared distance in whole pixels from the object to the centre; saturates at INT_MAX.
    int getDistanceToCamera(const GameObject* object) const;

    void setTrackedTarget(const GameObject* target);
    void setupTarget(const GameObject* target);
    // One tracking step towards the target; nothing without a target or in an unknown mode.
    void update();
    void offsetX(int pixels);
    void offsetY(int pixels);

    void trackCentered();
    void trackLagX();
    void trackLagY();
    void trackLeadX();
    void trackBoxLagY() {}
    void calculateAvgFutureOffset();
    void calculateAvgDestination();
    void calculateNewPosition();

    // Field access for the level code.
    basic_sVector<int> const& getCenter() const { return m_center; }
    void setCenter(basic_sVector<int> const& center) { m_center = center; }
    basic_sVector<int> const& getTopLeft() const { return m_topLeft; }
    basic_sVector<int> const& getOffset() const { return m_offset; }
    void setOffset(basic_sVector<int> const& offset) { m_offset = offset; }
    const GameObject* getTarget() const { return m_target; }
    int getMode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode; }
    basic_sVector<int> const& getWorldSize() const { return m_worldSize; }
    void setWorldSize(basic_sVector<int> const& size) { m_worldSize = size; }
    bool getClampX() const { return m_clampX; }
    void setClampX(bool clamp) { m_clampX = clamp; }
    bool getClampY() const { return m_clampY; }
    void setClampY(bool clamp) { m_clampY = clamp; }

private:
    basic_sVector<int> m_center;
    basic_sVector<int> m_topLeft;
    basic_sVector<int> m_destination;
    basic_sVector<int> m_futureOffset;
    basic_sVector<int> m_offset;
    basic_sVector<int> m_shift;
    basic_sVector<int> m_trackBase;
    const GameObject* m_target = nullptr;
    int m_mode = MODE_CENTERED;
    int m_maxStepY = 1792;  // whole pixels
    int m_anchorY = 0;      // whole pixels
    basic_sVector<int> m_worldSize;
    bool m_clampX = true;
    bool m_clampY = true;
};

}  // namespace dslib
