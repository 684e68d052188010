// A screen camera: it owns the render queue that the scene walk fills and draws it with an
// increasing render depth, after placing the draw batcher's translation at minus its eye; it also
// keeps a 20.12 projection and look-at matrix, with cached inverses, for converting between world,
// view, clip and screen positions on the handheld's 256 by 192 screen.
#pragma once

#include "dslib/core/math/Box.h"
#include "dslib/core/math/Matrix.h"
#include "dslib/core/math/Vector.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dslib {

class Object;

class Camera3D {
public:
    enum CameraMode : uint8_t { MODE_ORTHO = 0, MODE_FRUSTUM = 1, MODE_PERSPECTIVE = 2 };

    // Stale cached matrices.
    enum Dirty : uint8_t {
        DIRTY_CAMERA = 0x01,
        DIRTY_PROJECTION = 0x02,
        DIRTY_INV_PROJECTION = 0x04,
        DIRTY_INV_CAMERA = 0x08,
        DIRTY_INV_CAMERA_PROJECTION = 0x10,
        DIRTY_POSITION = DIRTY_CAMERA | DIRTY_INV_CAMERA | DIRTY_INV_CAMERA_PROJECTION,                 // 0x19
        DIRTY_PROJECTIONS = DIRTY_PROJECTION | DIRTY_INV_PROJECTION | DIRTY_INV_CAMERA_PROJECTION,     // 0x16
    };

    Camera3D(CameraMode mode, const basic_uBox<int>& box, bool is2D);
    virtual ~Camera3D();
    // A camera is not copied whole (its render queue belongs to the scene walk that fills it);
    // setFrom gives it every setting of another: mode, view box, projection, clip planes, position,
    // move bounds and the cached matrices.
    Camera3D(const Camera3D&) = delete;
    Camera3D& operator=(const Camera3D&) = delete;
    void setFrom(const Camera3D& other);

    void setOrtho(int32_t top, int32_t bottom, int32_t left, int32_t right);
    void setFrustum(int32_t top, int32_t bottom, int32_t left, int32_t right);
    void setFOV(int32_t degrees);
    void setClipPlanes(int32_t nearZ, int32_t farZ);
    void positionCamera(const basic_uVector<int>& eye, const basic_uVector<int>& lookAt, const basic_uVector<int>& up);

    const Matrix44& getProjectionMtx() const;
    const Matrix44& getInvProjectionMtx() const;
    const Matrix43& getCameraMtx() const;
    // Each recomputation raises the revision count, so holders of a copy can tell it is stale.
    const Matrix43& getInvCameraMtx() const;
    const Matrix44& getInvCameraProjectionMtx() const;

    // 0 when the position lies on the screen, -1 when not (out is filled either way).
    int worldPosToScreenPos(const basic_uVector<int>& world, basic_uVector<int>& out) const;
    int viewPosToScreenPos(const basic_uVector<int>& view, basic_uVector<int>& out) const;
    int worldPosToClipPos(const basic_uVector<int>& world, basic_uVector<int>& out) const;
    int viewPosToClipPos(const basic_uVector<int>& view, basic_uVector<int>& out) const;
    basic_uVector<int> viewPosToWorldPos(const basic_uVector<int>& view) const;
    int screenPosToWorldLine(const basic_uVector<int>& screen, basic_uVector<int>& nearPoint,
                             basic_uVector<int>& farPoint) const;
    int screenPosToWorldPos(const basic_uVector<int>& screen, basic_uVector<int>& out, int32_t planeDistance) const;

    // Draws the queue from the depth given, each object one depth step further, and empties it.
    void renderQueue(int32_t depth);
    void render();
    void renderReset();
    void renderCurrent();
    void renderWithDepthBias(int bias);

    // Free-look moves, limited by the move bounds.
    void move(const basic_sVector<int>& delta);
    void strafe(int32_t distance);
    void moveForward(int32_t distance);
    void rotateView(int32_t angle, const basic_uVector<int>& axis);
    void rotatePerspective() const;

    // Empty on this platform.
    void registerWithPropertyManager(const std::string&) {}
    void print() const {}
    void renderDefault2D() {}
    void updateOrientation() {}

    // The queue the scene walk fills (objects are not owned).
    std::vector<Object*>& getRenderList() { return m_renderQueue; }
    const basic_uVector<int>& getEye() const { return m_eye; }
    const basic_uVector<int>& getLookAt() const { return m_lookAt; }
    const basic_uVector<int>& getUp() const { return m_up; }
    // The box the camera was made with.
    const basic_uBox<int>& getViewBox() const { return m_box; }
    uint32_t getRevision() const { return m_revision; }
    CameraMode getMode() const { return m_mode; }
    bool is2D() const { return m_is2D; }
    uint8_t getDirty() const { return m_dirty; }
    void setDirty(uint8_t bits) { m_dirty |= bits; }
    int32_t getNear() const { return m_near; }
    int32_t getFar() const { return m_far; }
    int32_t getRenderDepth() const { return m_renderDepth; }
    void setScaleW(int32_t scale) { m_scaleW = scale; m_dirty |= DIRTY_PROJECTIONS; }
    int32_t getScaleW() const { return m_scaleW; }
    // Orthographic and frustum: top, bottom, left, right. Perspective: angle, sine, cosine, aspect.
    const int32_t* getProjectionParams() const { return m_params; }
    void setMoveBounds(const basic_uBox<int>& bounds) { m_moveBounds = bounds; }

    static Camera3D* ms_pCurrentCamera;
    static Camera3D* ms_pTouchCamera;
    static int32_t ms_renderDepth;
    static int32_t ms_initialRenderDepth;
    static int32_t ms_renderDepthStep;
    static int32_t ms_defaultFarPlane;

private:
    int32_t m_params[4];
    mutable Matrix44 m_projection;
    mutable Matrix44 m_invProjection;
    mutable Matrix43 m_cameraMtx;
    mutable Matrix43 m_invCameraMtx;
    mutable Matrix44 m_invCameraProjection;
    std::vector<Object*> m_renderQueue;
    basic_uBox<int> m_moveBounds;
    basic_uBox<int> m_box;
    basic_uVector<int> m_eye;
    basic_uVector<int> m_lookAt;
    basic_uVector<int> m_up;
    int32_t m_perspectiveTranslate[3];
    int32_t m_perspectiveRotation;
    int32_t m_scaleW;
    int32_t m_near;
    int32_t m_far;
    int32_t m_renderDepth;
    mutable uint32_t m_revision;
    mutable uint8_t m_dirty;
    CameraMode m_mode;
    bool m_is2D;
};

}  // namespace dslib
