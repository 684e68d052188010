// The sprite-set button: one animation of a sprite set per button state, the state machine and
// events of NewButton with simpler rules (every change with sending on is announced, before the
// animation changes), and a focus overlay from the set's animation 6. The dialog window's title bar
// is one.
#pragma once

#include <cstdint>
#include <string>

#include "dslib/scene/Event.h"
#include "dslib/ui/ButtonEvent.h"
#include "dslib/ui/Component.h"

namespace dslib {

class Sprite;
class SpriteObject;
struct SpriteAnimset;

class Button : public Component, public Sender<ButtonEvent> {
public:
    // The sprite objects go to the sub screen's engine when subEngine is set. A null set gives a
    // button without sprite objects: an invisible touch area once it has a box of its own.
    Button(unsigned id, SpriteAnimset const* set, bool subEngine);
    ~Button() override;

    bool instanceOf(unsigned id) const override;
    void update() override;
    void setEnabled(bool enabled) override;
    basic_sBox<int> const& getBoundingBox() const override;
    void setBoundingBox(basic_sBox<int> const& box) override;
    basic_sVector<int> const& getScale() const override;
    void setScale(basic_sVector<int> const& scale) override;
    void setColor(unsigned short color) override;
    void setOpacity(int opacity) override;
    bool checkTouching(InputEvent const& event, bool allowed) const override;
    void touch(InputEvent const& event) override;
    std::string toString() const override;
    void target() override;
    void untarget() override;

    // The only operation that sends events: the event goes out first, then the state's animation
    // (or a stand-in) plays from its start.
    virtual void setState(ButtonState::Type state, bool send);

    // Shows the animation in the state from now on, at once when it is the current state.
    void mapStateToAnimAndUpdate(ButtonState::Type state, unsigned animation);

    void setHotKeys(unsigned keys) { m_hotKeys = static_cast<uint16_t>(keys); }
    void setTargetKeys(unsigned keys) { m_targetKeys = static_cast<uint16_t>(keys); }

    ButtonState::Type getState() const { return m_state; }
    ButtonEvent const& getEvent() const { return m_event; }
    SpriteObject* getSpriteObject() const { return m_pSprite; }
    SpriteObject* getTargetOverlay() const { return m_pTargetSprite; }
    unsigned getStateAnimation(ButtonState::Type state) const;
    unsigned getHotKeys() const { return m_hotKeys; }
    unsigned getTargetKeys() const { return m_targetKeys; }
    int getOverlayFadeStep() const { return m_fadeStep; }

protected:
    void init();
    // The sprite of the sprite object; null without one.
    Sprite* sprite() const;
    bool hasAnimation(ButtonState::Type state) const;
    void showAnimation(ButtonState::Type state);

    SpriteObject* m_pSprite = nullptr;        // owned child
    SpriteObject* m_pTargetSprite = nullptr;  // owned child, shown while the button is the target
    ButtonEvent m_event;
    ButtonState::Type m_state = ButtonState::UP;
    bool m_ownBox = false;
    int16_t m_fadeStep = 0;
    int16_t m_fadeMax = 2048;
    int16_t m_fadeRate = 205;
    uint16_t m_hotKeys = 0;
    uint16_t m_targetKeys = 0;
    uint16_t m_stateAnimations[ButtonState::TARGET + 1] = {0, 1, 2, 3, 4, 5, 6};
};

}  // namespace dslib
