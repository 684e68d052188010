// A 3D model in the scene graph: a scene object that owns one model, hands it the object's
// position, scale, rotation and opacity, runs the model's update with its own, and answers touch
// tests by projecting the model's view-space boxes with the touch camera.
#pragma once

#include <cstdint>
#include <string>

#include "dslib/model/Model3D.h"
#include "dslib/scene/ClassId.h"
#include "dslib/scene/Object.h"

namespace dslib {

class Object3D : public virtual Object {
public:
    static constexpr unsigned ID = CLASS_OBJECT_3D;
    // Frames for which a touch inside the model's overall box still counts after a bone-box hit.
    static constexpr uint8_t kTouchHold = 16;

    Object3D(std::string const& name, bool flag1, bool flag2, bool flag3);
    Object3D(char const* name, bool flag1, bool flag2, bool flag3);
    Object3D(bool flag1, bool flag2, bool flag3);
    ~Object3D() override;

    bool instanceOf(unsigned id) const override;
    void update() override;
    void render() override;
    basic_sBox<int> getAbsBoundingBox() const override;
    basic_sBox<int> getTouchBox() const override;
    basic_sVector<int> const& getScale() const override;
    basic_sVector<int> const& getRotation() const override;
    void setScale(basic_sVector<int> const& scale) override;
    void setRotation(basic_sVector<int> const& rotation) override;
    void setOpacity(int opacity) override;
    bool checkTouching(InputEvent const& event, bool test) const override;
    std::string toString() const override;

    Model3D& getModel() { return m_model; }
    Model3D const& getModel() const { return m_model; }
    uint8_t getTouchHold() const { return m_touchHold; }

    // A switch for drawing the boxes; nothing draws them on this platform.
    static bool ms_drawBoxes;

private:
    Model3D m_model;
    // Mutable: the touch test is const but counts down the hold.
    mutable uint8_t m_touchHold = 0;
};

}  // namespace dslib
