#include "dslib/model/Object3D.h"

#include "dslib/gfx/Camera3D.h"
#include "dslib/input/InputEvent.h"
#include "dslib/scene/RootObject.h"

namespace dslib {

bool Object3D::ms_drawBoxes = false;

namespace {

// A view-space box on the screen: x from p1.x to p2.x and, as screen y runs downwards, y from p2.y
// to p1.y (p1 the projected minimum corner, p2 the maximum one), in 20.12 pixels.
struct ScreenBox {
    basic_uVector<int> p1;
    basic_uVector<int> p2;

    bool contains(int x, int y) const {
        return (p1.x >> 12) <= x && x <= (p2.x >> 12) && (p2.y >> 12) <= y && y <= (p1.y >> 12);
    }
};

// False without a touch camera: then nothing is on the screen to be touched.
bool project(basic_uBox<int> const& view, ScreenBox& out) {
    Camera3D const* camera = Camera3D::ms_pTouchCamera;
    if (camera == nullptr) return false;
    camera->viewPosToScreenPos(basic_uVector<int>(view.minX, view.minY, view.minZ), out.p1);
    camera->viewPosToScreenPos(basic_uVector<int>(view.maxX, view.maxY, view.maxZ), out.p2);
    return true;
}

}  // namespace

Object3D::Object3D(std::string const& name, bool flag1, bool flag2, bool flag3) : m_model(name, flag1, flag2, flag3) {}

Object3D::Object3D(char const* name, bool flag1, bool flag2, bool flag3)
    : m_model(std::string(name != nullptr ? name : ""), flag1, flag2, flag3) {}

Object3D::Object3D(bool flag1, bool flag2, bool flag3) : m_model(flag1, flag2, flag3) {}

Object3D::~Object3D() = default;

bool Object3D::instanceOf(unsigned id) const { return id == ID || Object::instanceOf(id); }

void Object3D::update() {
    // The effects are not run here: the scene's update walk runs every object's effects right after
    // its update, and running them here as well would play a 3D object's effects at twice the speed.
    m_model.update();
}

void Object3D::render() {
    m_model.m_position = getAbsPosition();
    m_model.m_flags |= Model3D::FLAG_TRANSFORM_DIRTY;
    m_model.render();
}

basic_sBox<int> Object3D::getAbsBoundingBox() const {
    basic_uBox<int> view;
    m_model.getViewBoundingBox(view);
    ScreenBox screen;
    if (!project(view, screen)) return basic_sBox<int>();
    return basic_sBox<int>(screen.p1.x, screen.p2.y, 0, screen.p2.x, screen.p1.y, 0);
}

basic_sBox<int> Object3D::getTouchBox() const { return getAbsBoundingBox(); }

basic_sVector<int> const& Object3D::getScale() const { return m_model.m_scale; }

basic_sVector<int> const& Object3D::getRotation() const { return m_model.m_rotation; }

void Object3D::setScale(basic_sVector<int> const& scale) {
    m_model.m_scale = scale;
    m_model.m_flags |= Model3D::FLAG_TRANSFORM_DIRTY;
}

void Object3D::setRotation(basic_sVector<int> const& rotation) {
    m_model.m_rotation = rotation;
    m_model.m_flags |= Model3D::FLAG_TRANSFORM_DIRTY;
}

void Object3D::setOpacity(int opacity) {
    Object::setOpacity(opacity);
    m_model.setOpacity(opacity);
}

bool Object3D::checkTouching(InputEvent const& event, bool test) const {
    if (!test || !event.touching) {
        m_touchHold = 0;
        return false;
    }
    // Boxes are projected on even frames only; odd frames repeat the previous frame's answer.
    if ((RootObject::ms_frameCount & 1u) != 0) return (m_flags & FLAG_WAS_TOUCHING) != 0;
    const int x = event.touchX;
    const int y = event.touchY;
    basic_uBox<int> view;
    const bool boneBoxes = m_model.getViewBoundingBox(view);
    ScreenBox overall;
    if (!project(view, overall) || !overall.contains(x, y)) {
        m_touchHold = 0;
        return false;
    }
    if (!boneBoxes) {
        m_touchHold = kTouchHold;
        return true;
    }
    while (m_model.getViewBoneBox(view)) {
        ScreenBox bone;
        if (project(view, bone) && bone.contains(x, y)) {
            m_touchHold = kTouchHold;
            return true;
        }
    }
    if (m_touchHold > 0) {
        --m_touchHold;
        return true;
    }
    return false;
}

std::string Object3D::toString() const { return Object::toString() + "::<Object3D>"; }

}  // namespace dslib
