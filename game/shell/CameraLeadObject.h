// The point a room's camera follows: an invisible world object that moves along x at a constant speed
// while the player drags on the touch screen like a joystick, holds a pan key or holds one of the
// HUD's pan buttons, and that keeps itself inside the room (wrapping round in a room that loops).
#pragma once

#include <cstdint>
#include <string>

#include "dslib/core/Ref.h"
#include "dslib/core/math/Vector.h"
#include "dslib/scene/GameObject.h"
#include "dslib/ui/ButtonEvent.h"

namespace dslib {
class NewSpriteObject;
struct InputEvent;
}  // namespace dslib

namespace game {

class CameraLeadObject : public dslib::GameObject {
public:
    static constexpr unsigned CLASS_ID = 1028;

    enum VirtualButton : unsigned { PAN_LEFT = 0, PAN_RIGHT = 1 };
    enum Direction : uint32_t { DIR_NONE = 0, DIR_LEFT = 1, DIR_RIGHT = 2 };
    enum : uint8_t {
        INPUT_DRAG = 0x1,      // a drag has passed the threshold
        INPUT_LEFT = 0x2,      // towards negative x
        INPUT_RIGHT = 0x4,     // towards positive x
        INPUT_HUD_HELD = 0x8,  // a HUD pan button is held: touches and keys are ignored
    };

    // The invisible marker the rooms use.
    CameraLeadObject(int speed, int areaWidth, bool isWrapping, int cameraIndex);
    // A visible marker showing the named sprite.
    CameraLeadObject(const std::string& spriteName, int speed, int areaWidth, bool isWrapping, int cameraIndex);
    ~CameraLeadObject() override;

    bool instanceOf(unsigned id) const override;
    void update() override;
    void render() override;
    bool checkTouching(const dslib::InputEvent& event, bool allowed) const override;

    void setDragThreshold(int pixels);
    void resetDragInput();
    void updateInput(const dslib::InputEvent& event);
    // Answers whether movement is allowed.
    bool updateButtonInput(VirtualButton button, dslib::ButtonState::Type state);
    bool isAllowedToMove() const;
    // -1 towards negative x, +1 towards positive x, 0 standing.
    int getDirVal() const;

    uint32_t getDir() const { return m_dir; }
    uint8_t getInputFlags() const { return m_inputFlags; }
    int getDragThreshold() const { return m_dragThreshold; }
    int getDragDelta() const { return m_dragDelta; }
    const dslib::basic_sVector<int>& getDragStart() const { return m_dragStart; }
    int getSpeed() const { return m_speed; }
    const dslib::Ref<dslib::NewSpriteObject>& getSprite() const { return m_sprite; }
    bool isMovementEnabled() const { return m_isMovementEnabled; }
    void setMovementEnabled(bool enabled) { m_isMovementEnabled = enabled; }

private:
    void initCommon(int cameraIndex);
    void updateMovement();
    void checkAndEnforceAreaBounds();

    dslib::basic_sVector<int> m_dragStart;
    int32_t m_speed;  // 20.12 pixels per frame
    int32_t m_areaWidth;
    bool m_isWrapping;
    int32_t m_dragThreshold = 10;
    int32_t m_dragDelta = 0;
    dslib::Ref<dslib::NewSpriteObject> m_sprite;
    uint32_t m_dir = DIR_NONE;
    uint8_t m_inputFlags = 0;
    bool m_isMovementEnabled = true;
};

}  // namespace game
