/*
 * Provides a 3D camera in 20.12 fixed point (kOne is 1.0) that keeps eye, look-at and up vectors
 * plus projection parameters. Setters only store values and raise dirty bits; each matrix getter
 * rebuilds its matrix when its bit is set and clears it, even in const methods, and the inverse
 * getters pull in the forward matrices they need. World, view, clip and screen conversions use
 * these cached matrices. Static members record the current and touch cameras and the render depth
 * that renderQueue advances per queued object.
 */
#include "dslib/gfx/Camera3D.h"

#include <algorithm>

#include "FixedMath.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/core/math/AngleTables.h"
#include "dslib/core/math/Ray.h"
#include "dslib/gfx/CommandBufferGLES.h"
#include "dslib/scene/Object.h"
#include "sdk/mtx.h"

namespace dslib {

using namespace gfx_fx;

// Cleared by the destructor when it points at the camera being destroyed.
Camera3D* Camera3D::ms_pCurrentCamera = nullptr;
Camera3D* Camera3D::ms_pTouchCamera = nullptr;
// Set by renderQueue and raised by ms_renderDepthStep before each queued object draws.
int32_t Camera3D::ms_renderDepth = -1024;
int32_t Camera3D::ms_initialRenderDepth = -1024;
int32_t Camera3D::ms_renderDepthStep = 2;
int32_t Camera3D::ms_defaultFarPlane = 1024 * kOne;

namespace {

// 4/3 in 20.12: 4096 * 4 / 3, truncated.
constexpr int32_t kAspect4by3 = 5461;

// Entry of the 4096-step sine table nearest to a 20.12 angle in degrees.
unsigned sineIndexOfDegrees(int32_t degrees)
{
    // degrees / 4096 * 4096 / 360 = raw / 360, rounded to the nearest entry.
    const int64_t twice = static_cast<int64_t>(degrees) * 2;
    // Rounds half away from zero: 30 degrees (122880) gives 245760, and (245760 + 360) / 720 is
    // 341; the mask wraps negative angles to the top of the table.
    int64_t index = twice >= 0 ? (twice + 360) / 720 : -((-twice + 360) / 720);
    return static_cast<unsigned>(index) & 4095u;
}

// (v, w) x m with row vectors, one truncating shift per sum of products.
void transform4(const int32_t v[4], const FxMtx44& m, int32_t out[4])
{
    // Sums run in 64 bits so products of 20.12 values cannot overflow before the shift; wrap32
    // narrows each column back to 32 bits.
    for (int c = 0; c < 4; ++c) {
        int64_t sum = 0;
        for (int r = 0; r < 4; ++r)
            sum += static_cast<int64_t>(v[r]) * m.m[r][c];
        out[c] = wrap32(sum >> 12);
    }
}

basic_uVector<int> transform43(const basic_uVector<int>& v, const Matrix43& m)
{
    basic_uVector<int> out;
    MTX_MultVec43(&v, &m, &out);
    return out;
}

bool inUnitRange(int32_t v) { return v >= 0 && v <= kOne; }

CommandBufferGLES* batcher() { return theDSLib.m_pCommandBuffer; }

}  // namespace

// Near and far come from the box's z range unless minZ is 0, which gives 1.0 and 1000.0; box y
// supplies top and bottom and box x left and right.
Camera3D::Camera3D(CameraMode mode, const basic_uBox<int>& box, bool is2D)
    : m_params{0, 0, 0, 0},
      m_box(box),
      m_eye(0, 0, 0),
      m_lookAt(0, kOne, kOne / 2),
      m_up(0, 0, kOne),
      m_perspectiveTranslate{0, 0, 0},
      m_perspectiveRotation(0),
      m_scaleW(kOne),
      m_near(box.minZ != 0 ? box.minZ : kOne),
      m_far(box.minZ != 0 ? box.maxZ : 1000 * kOne),
      m_renderDepth(0),
      m_revision(0),
      m_dirty(DIRTY_POSITION),
      m_mode(mode),
      m_is2D(is2D)
{
    // Matrices that a builder leaves unwritten on this platform read as the identity, not garbage.
    MTX_Identity44(&m_projection);
    // Identity here is also what getInvProjectionMtx keeps if the first inversion fails.
    MTX_Identity44(&m_invProjection);
    MTX_Identity43(&m_cameraMtx);
    MTX_Identity43(&m_invCameraMtx);
    MTX_Identity44(&m_invCameraProjection);
    // Only reserves room; queued objects are added elsewhere and cleared after each renderQueue.
    m_renderQueue.reserve(10);
    switch (mode) {
    case MODE_ORTHO: setOrtho(box.minY, box.maxY, box.minX, box.maxX); break;
    case MODE_FRUSTUM: setFrustum(box.minY, box.maxY, box.minX, box.maxX); break;
    case MODE_PERSPECTIVE:
        m_params[3] = kAspect4by3;
        setFOV(30 * kOne);
        break;
    default: break;
    }
    updateOrientation();
}

Camera3D::~Camera3D()
{
    if (ms_pCurrentCamera == this)
        ms_pCurrentCamera = nullptr;
    if (ms_pTouchCamera == this)
        ms_pTouchCamera = nullptr;
}

// Copies cached matrices and dirty bits together, so the copy needs no rebuild; the render queue
// is not copied.
void Camera3D::setFrom(const Camera3D& other)
{
    if (&other == this)
        return;
    std::copy(other.m_params, other.m_params + 4, m_params);
    m_projection = other.m_projection;
    m_invProjection = other.m_invProjection;
    m_cameraMtx = other.m_cameraMtx;
    m_invCameraMtx = other.m_invCameraMtx;
    m_invCameraProjection = other.m_invCameraProjection;
    m_moveBounds = other.m_moveBounds;
    m_box = other.m_box;
    m_eye = other.m_eye;
    m_lookAt = other.m_lookAt;
    m_up = other.m_up;
    std::copy(other.m_perspectiveTranslate, other.m_perspectiveTranslate + 3, m_perspectiveTranslate);
    m_perspectiveRotation = other.m_perspectiveRotation;
    m_scaleW = other.m_scaleW;
    m_near = other.m_near;
    m_far = other.m_far;
    m_renderDepth = other.m_renderDepth;
    m_revision = other.m_revision;
    m_dirty = other.m_dirty;
    m_mode = other.m_mode;
    m_is2D = other.m_is2D;
}

void Camera3D::setOrtho(int32_t top, int32_t bottom, int32_t left, int32_t right)
{
    // For ortho and frustum modes the four parameters are top, bottom, left and right.
    m_params[0] = top;
    m_params[1] = bottom;
    m_params[2] = left;
    m_params[3] = right;
    m_mode = MODE_ORTHO;
    m_dirty |= DIRTY_PROJECTIONS;
}

void Camera3D::setFrustum(int32_t top, int32_t bottom, int32_t left, int32_t right)
{
    // Shares the parameter layout of setOrtho and overrides only the mode.
    setOrtho(top, bottom, left, right);
    m_mode = MODE_FRUSTUM;
}

void Camera3D::setFOV(int32_t degrees)
{
    // The parameters hold the degrees and the two values of the nearest table entry, which the
    // perspective builder reads.
    const unsigned index = sineIndexOfDegrees(degrees);
    m_params[0] = degrees;
    m_params[1] = SinCosTable16[index][0];
    m_params[2] = SinCosTable16[index][1];
    m_params[3] = kAspect4by3;
    m_mode = MODE_PERSPECTIVE;
    m_dirty |= DIRTY_PROJECTIONS;
}

void Camera3D::setClipPlanes(int32_t nearZ, int32_t farZ)
{
    // Takes effect at the next projection rebuild.
    m_near = nearZ;
    m_far = farZ;
    m_dirty |= DIRTY_PROJECTIONS;
}

void Camera3D::positionCamera(const basic_uVector<int>& eye, const basic_uVector<int>& lookAt,
                              const basic_uVector<int>& up)
{
    m_eye = eye;
    m_lookAt = lookAt;
    m_up = up;
    m_dirty |= DIRTY_POSITION;
}

const Matrix44& Camera3D::getProjectionMtx() const
{
    // Starts from identity, so a mode outside the three cases leaves the identity matrix.
    if (m_dirty & DIRTY_PROJECTION) {
        m_dirty &= ~DIRTY_PROJECTION;
        MTX_Identity44(&m_projection);
        switch (m_mode) {
        case MODE_ORTHO:
            MTX_OrthoW(m_params[0], m_params[1], m_params[2], m_params[3], m_near, m_far, m_scaleW, &m_projection);
            break;
        case MODE_FRUSTUM:
            MTX_FrustumW(m_params[0], m_params[1], m_params[2], m_params[3], m_near, m_far, m_scaleW, &m_projection);
            break;
        case MODE_PERSPECTIVE:
            m_projection._setPerspectiveW(m_params[1], m_params[2], m_params[3], m_near, m_far, m_scaleW, 0);
            break;
        }
    }
    return m_projection;
}

const Matrix44& Camera3D::getInvProjectionMtx() const
{
    if (m_dirty & DIRTY_INV_PROJECTION) {
        const Matrix44& projection = getProjectionMtx();
        m_dirty &= ~DIRTY_INV_PROJECTION;
        Matrix44 inverse = projection;
        // The inverse is stored only when inverse() returns 0; otherwise the previous inverse
        // stays.
        if (inverse.inverse() == 0)
            m_invProjection = inverse;
    }
    return m_invProjection;
}

const Matrix43& Camera3D::getCameraMtx() const
{
    if (m_dirty & DIRTY_CAMERA) {
        m_dirty &= ~DIRTY_CAMERA;
        MTX_LookAt(&m_eye, &m_up, &m_lookAt, &m_cameraMtx);
    }
    return m_cameraMtx;
}

const Matrix43& Camera3D::getInvCameraMtx() const
{
    if (m_dirty & DIRTY_INV_CAMERA) {
        const Matrix43& camera = getCameraMtx();
        m_dirty &= ~DIRTY_INV_CAMERA;
        MTX_Inverse43(&camera, &m_invCameraMtx);
        // m_revision counts camera-matrix rebuilds and is copied by setFrom.
        ++m_revision;
    }
    return m_invCameraMtx;
}

const Matrix44& Camera3D::getInvCameraProjectionMtx() const
{
    if (m_dirty & DIRTY_INV_CAMERA_PROJECTION) {
        const Matrix44& invProjection = getInvProjectionMtx();
        Matrix44 invCamera;
        MTX_Copy43To44(&getInvCameraMtx(), &invCamera);
        m_dirty &= ~DIRTY_INV_CAMERA_PROJECTION;
        // screenPosToWorldLine multiplies clip-space points by this matrix to reach world space.
        MTX_Concat44(&invProjection, &invCamera, &m_invCameraProjection);
    }
    return m_invCameraProjection;
}

int Camera3D::viewPosToClipPos(const basic_uVector<int>& view, basic_uVector<int>& out) const
{
    const int32_t v[4] = {view.x, view.y, view.z, kOne};
    int32_t p[4];
    transform4(v, getProjectionMtx(), p);
    if (p[3] == 0) {
        // A point on the eye plane has no projection: it is off the screen rather than a division by 0.
        out.set(0, 0, 0);
        return -1;
    }
    // Maps -1..1 to 0..1: a projected 0 gives 0.5 (2048); the result is 0 only when both axes land
    // in 0..1.
    const int32_t nx = (div(p[0], p[3]) + kOne) / 2;
    const int32_t ny = (div(p[1], p[3]) + kOne) / 2;
    out.set(nx, ny, 0);
    return inUnitRange(nx) && inUnitRange(ny) ? 0 : -1;
}

int Camera3D::viewPosToScreenPos(const basic_uVector<int>& view, basic_uVector<int>& out) const
{
    basic_uVector<int> clip;
    const int result = viewPosToClipPos(view, clip);
    // Scales to the screen with y flipped: clip (0.5, 0.5) gives (128.0, 95.0). The position is
    // written even when the point is off-screen.
    out.set(mul(clip.x, 255 * kOne) + kOne / 2, 190 * kOne + kOne / 2 - mul(clip.y, 191 * kOne), 0);
    return result;
}

int Camera3D::worldPosToClipPos(const basic_uVector<int>& world, basic_uVector<int>& out) const
{
    // The world point is first taken to view space by the camera matrix.
    return viewPosToClipPos(transform43(world, getCameraMtx()), out);
}

int Camera3D::worldPosToScreenPos(const basic_uVector<int>& world, basic_uVector<int>& out) const
{
    return viewPosToScreenPos(transform43(world, getCameraMtx()), out);
}

basic_uVector<int> Camera3D::viewPosToWorldPos(const basic_uVector<int>& view) const
{
    return transform43(view, getInvCameraMtx());
}

int Camera3D::screenPosToWorldLine(const basic_uVector<int>& screen, basic_uVector<int>& nearPoint,
                                   basic_uVector<int>& farPoint) const
{
    // Reverses the screen scaling into 0..1 and then -1..1 for unprojection.
    const int32_t nx = div(screen.x, 255 * kOne);
    const int32_t ny = div(screen.y - 191 * kOne, -191 * kOne);
    const int32_t cx = 2 * nx - kOne;
    const int32_t cy = 2 * ny - kOne;
    const Matrix44& inverse = getInvCameraProjectionMtx();
    bool finite = true;
    const auto unproject = [&](int32_t cz, basic_uVector<int>& point) {
        const int32_t v[4] = {cx, cy, cz, kOne};
        int32_t p[4];
        transform4(v, inverse, p);
        // A clip point that maps to infinity (w = 0) gives the origin and an off-screen result.
        finite = finite && p[3] != 0;
        point.set(div(p[0], p[3]), div(p[1], p[3]), div(p[2], p[3]));
    };
    // Clip z -1 gives the point on the near plane and z 1 the point on the far plane.
    unproject(-kOne, nearPoint);
    unproject(kOne, farPoint);
    return inUnitRange(nx) && inUnitRange(ny) && finite ? 0 : -1;
}

int Camera3D::screenPosToWorldPos(const basic_uVector<int>& screen, basic_uVector<int>& out,
                                  int32_t planeDistance) const
{
    basic_uVector<int> nearPoint;
    basic_uVector<int> farPoint;
    const int result = screenPosToWorldLine(screen, nearPoint, farPoint);
    const Ray ray(nearPoint, farPoint, false);
    // The plane's normal is the y axis, at planeDistance along it.
    const Plane plane{basic_uVector<int>(0, kOne, 0), planeDistance};
    const int32_t t = ray.getDistanceBetween(nearPoint, plane);
    const basic_uVector<int>& d = ray.getDirection();
    out.set(nearPoint.x + mul(d.x, t), nearPoint.y + mul(d.y, t), nearPoint.z + mul(d.z, t));
    // Returns the validity of the screen position; the plane point is computed either way.
    return result;
}

void Camera3D::renderQueue(int32_t depth)
{
    // Example: depth -1024 and step 2 draw the first queued object at -1022, the next at -1020.
    m_renderDepth = depth;
    ms_renderDepth = depth;
    ms_pCurrentCamera = this;
    render();
    // Last pushed first: the walk pushes an object after its descendants, so parents draw first.
    for (size_t i = m_renderQueue.size(); i-- > 0;) {
        if (i >= m_renderQueue.size())
            continue;  // an object's render shortened the queue
        ms_renderDepth += ms_renderDepthStep;
        m_renderQueue[i]->render();
    }
    m_renderQueue.clear();
}

void Camera3D::render()
{
    CommandBufferGLES* buffer = batcher();
    if (!buffer)
        return;
    buffer->setGlobalModelviewTranslate(0, 0, 0);
    buffer->setGlobalTextureTranslate(0, 0, 0);
    // A 2D camera becomes current and shifts drawing by minus the eye's x and y.
    if (m_is2D) {
        ms_pCurrentCamera = this;
        buffer->setGlobalModelviewTranslate(-m_eye.x, -m_eye.y, 0);
    }
}

void Camera3D::renderReset()
{
    CommandBufferGLES* buffer = batcher();
    // Only 2D cameras with a command buffer reset their translation.
    if (!m_is2D || !buffer)
        return;
    ms_pCurrentCamera = this;
    buffer->setGlobalModelviewTranslate(-m_eye.x, -m_eye.y, 0);
    buffer->setGlobalTextureTranslate(0, 0, 0);
}

void Camera3D::renderCurrent()
{
    // Called for its side effect of rebuilding the projection if it is dirty.
    getProjectionMtx();
    if (CommandBufferGLES* buffer = batcher())
        buffer->setGlobalModelviewTranslate(-m_eye.x, -m_eye.y, 0);
}

void Camera3D::renderWithDepthBias(int)
{
    // The depth bias argument is not used.
    if (CommandBufferGLES* buffer = batcher())
        buffer->setGlobalModelviewTranslate(-m_eye.x, -m_eye.y, 0);
}

void Camera3D::move(const basic_sVector<int>& delta)
{
    basic_uVector<int> target(m_lookAt.x + delta.x, m_lookAt.y + delta.y, m_lookAt.z + delta.z);
    // Only x and z are limited by m_moveBounds; y moves freely.
    target.x = target.x < m_moveBounds.minX ? m_moveBounds.minX : target.x > m_moveBounds.maxX ? m_moveBounds.maxX : target.x;
    target.z = target.z < m_moveBounds.minZ ? m_moveBounds.minZ : target.z > m_moveBounds.maxZ ? m_moveBounds.maxZ : target.z;
    // The eye moves by the same limited amount, so the view direction is kept.
    m_eye.set(m_eye.x + (target.x - m_lookAt.x), m_eye.y + (target.y - m_lookAt.y), m_eye.z + (target.z - m_lookAt.z));
    m_lookAt = target;
    m_dirty |= DIRTY_POSITION;
}

namespace {

// v scaled to length 1.0 by its full 3D length; a zero vector stays zero.
basic_uVector<int> unit(const basic_uVector<int>& v)
{
    const uint64_t squares = static_cast<uint64_t>(static_cast<int64_t>(v.x) * v.x) +
                             static_cast<uint64_t>(static_cast<int64_t>(v.y) * v.y) +
                             static_cast<uint64_t>(static_cast<int64_t>(v.z) * v.z);
    // Squares are summed in 64 bits before the integer square root.
    const int32_t length = static_cast<int32_t>(isqrt64(squares));
    return basic_uVector<int>(div(v.x, length), div(v.y, length), div(v.z, length));
}

}  // namespace

void Camera3D::moveForward(int32_t distance)
{
    const basic_uVector<int> dir = unit(basic_uVector<int>(m_lookAt.x - m_eye.x, m_lookAt.y - m_eye.y, m_lookAt.z - m_eye.z));
    const int32_t dx = mul(distance, dir.x);
    const int32_t dz = mul(distance, dir.z);
    const int32_t z = m_lookAt.z + dz;
    // Unlike move, a step whose look-at z would reach or pass a bound is dropped entirely; y never
    // changes.
    if (z <= m_moveBounds.minZ || z >= m_moveBounds.maxZ)
        return;
    m_eye.x += dx;
    m_eye.z += dz;
    m_lookAt.x += dx;
    m_lookAt.z = z;
    m_dirty |= DIRTY_POSITION;
}

void Camera3D::strafe(int32_t distance)
{
    const basic_uVector<int> view(m_lookAt.x - m_eye.x, m_lookAt.y - m_eye.y, m_lookAt.z - m_eye.z);
    // View cross up gives the sideways direction.
    const basic_uVector<int> cross(mul(view.y, m_up.z) - mul(view.z, m_up.y), mul(view.z, m_up.x) - mul(view.x, m_up.z),
                                   mul(view.x, m_up.y) - mul(view.y, m_up.x));
    const basic_uVector<int> dir = unit(cross);
    const int32_t dx = mul(distance, dir.x);
    const int32_t dz = mul(distance, dir.z);
    const int32_t x = m_lookAt.x + dx;
    // A step whose look-at x would reach or pass a bound is dropped.
    if (x <= m_moveBounds.minX || x >= m_moveBounds.maxX)
        return;
    m_eye.x += dx;
    m_eye.z += dz;
    m_lookAt.x = x;
    m_lookAt.z += dz;
    m_dirty |= DIRTY_POSITION;
}

void Camera3D::rotateView(int32_t angle, const basic_uVector<int>& axis)
{
    // The low 16 bits are a full turn, shifted into 4096 table entries: 16384 (a quarter turn)
    // gives entry 1024.
    const unsigned index = (static_cast<uint32_t>(angle) & 0xFFFFu) >> 4;
    Matrix43 rotation;
    MTX_RotAxis43(&rotation, &axis, SinCosTable16[index][0], SinCosTable16[index][1]);
    const basic_uVector<int> offset(m_lookAt.x - m_eye.x, m_lookAt.y - m_eye.y, m_lookAt.z - m_eye.z);
    // The look-at point turns around the eye; the eye stays put.
    const basic_uVector<int> turned = transform43(offset, rotation);
    m_lookAt.set(m_eye.x + turned.x, m_eye.y + turned.y, m_eye.z + turned.z);
    m_dirty |= DIRTY_POSITION;
}

void Camera3D::rotatePerspective() const
{
    const Matrix44& projection = getProjectionMtx();
    // Works in place on m_projection, so each call applies the translation and rotation again on
    // top of the previous result until the projection is rebuilt.
    MTX_TransApply44(&projection, &m_projection, m_perspectiveTranslate[0], m_perspectiveTranslate[1],
                     m_perspectiveTranslate[2]);
    const unsigned index = sineIndexOfDegrees(m_perspectiveRotation);
    Matrix44 rotation;
    MTX_Identity44(&rotation);
    MTX_RotZ44(&rotation, SinCosTable16[index][0], SinCosTable16[index][1]);
    Matrix44 result;
    MTX_Concat44(&m_projection, &rotation, &result);
    m_projection = result;
}

}  // namespace dslib
