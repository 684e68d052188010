// The button every menu, HUD and minigame page reacts to: one animated sprite per button state, a
// small state machine driven by touches, hardware keys, enabling and disabling, and a ButtonEvent to
// the listeners for every state change. Check boxes, radio buttons and other widgets build on it.
#pragma once

#include <cstdint>
#include <string>

#include "dslib/resource/ResourceData.h"
#include "dslib/resource/ResourceRef.h"
#include "dslib/scene/Event.h"
#include "dslib/ui/ButtonEvent.h"
#include "dslib/ui/Component.h"

namespace dslib {

class NewSpriteObject;

class NewButton : public Component, public Sender<ButtonEvent> {
public:
    // The button's own flags.
    enum : uint8_t {
        FLAG_OWN_BOX = 0x01,
        FLAG_MOMENTARY = 0x02,  // a press goes back up by itself; a release during the press animation waits
        FLAG_LOAD_PARAMS = 0x04,
        FLAG_DRAWN = 0x08,  // drawn since the last state change
        FLAG_FLIP_X = 0x10,
        FLAG_FLIP_Y = 0x20,
    };

    // The name suffix of each state's animation, in state order.
    static char const* const ms_stateSuffixes[ButtonState::COUNT];

    // With a name the states' animations are looked up and the sprite shows the intro (or, without
    // one, the up) animation; an empty name gives a button without sprite or animations.
    NewButton(unsigned id, std::string const& resourceName, bool loadParams);
    ~NewButton() override;

    bool instanceOf(unsigned id) const override;
    bool assignFromJsonData(Json::JsonValue const* value) override;
    void update() override;
    void setEnabled(bool enabled) override;
    // Only notes that the button was drawn; the sprite and the overlay draw themselves.
    void render() override;
    basic_sBox<int> getAbsBoundingBox() const override;
    basic_sBox<int> const& getBoundingBox() const override;
    void setBoundingBox(basic_sBox<int> const& box) override;
    basic_sVector<int> const& getScale() const override;
    void setScale(basic_sVector<int> const& scale) override;
    void setColor(unsigned short color) override;
    void setOpacity(int opacity) override;
    // Touches, then the target keys and the hot keys.
    bool checkTouching(InputEvent const& event, bool allowed) const override;
    void touch(InputEvent const& event) override;
    std::string toString() const override;
    void setId(unsigned id) override;
    void target() override;
    void untarget() override;

    // The only operation that sends events. Passing through GO_UP or GO_DOWN without an animation of
    // its own goes on to UP or DOWN at once, announcing both.
    virtual void setState(ButtonState::Type state, bool send);
    virtual basic_sBox<int> const& getBoundingBox();
    virtual void sendEvent(bool send, ButtonState::Type previous);

    void setResourceName(std::string const& name);
    void setResourceName(std::string const& name, char const* const* suffixes);
    // Looks the state's animation up (required: the placeholder when missing; else possibly none);
    // with apply, shows it when it is the current state's or the button has no sprite yet.
    void mapStateToAnim(ButtonState::Type state, std::string const& suffix, bool apply, bool required);
    void setPaletteName(std::string const& name);
    void setFlipX(bool flip);
    void setFlipY(bool flip);
    // Whether the touch point lands on a drawn pixel of the current sprite frame.
    bool checkTouchingUseTransparency(InputEvent const& event) const;

    // Hot keys press the button at any time; target keys while it is the target (and a touch then
    // makes it the target). None by default.
    void setHotKeys(unsigned keys) { m_hotKeys = static_cast<uint16_t>(keys); }
    void setTargetKeys(unsigned keys) { m_targetKeys = static_cast<uint16_t>(keys); }
    void setMomentary(bool momentary);
    // Whether later animations are loaded with their sprite parameters (the JSON maker clears it).
    void setLoadParams(bool load);

    ButtonState::Type getState() const { return m_state; }
    ButtonEvent const& getEvent() const { return m_event; }
    std::string const& getResourceName() const { return m_resourceName; }
    std::string const& getPaletteName() const { return m_paletteName; }
    ResourceRef<ResourceData, 0> const& getAnimation(ButtonState::Type state) const;
    NewSpriteObject* getSprite() const { return m_pSprite; }
    NewSpriteObject* getTargetOverlay() const { return m_pTargetSprite; }
    unsigned getHotKeys() const { return m_hotKeys; }
    unsigned getTargetKeys() const { return m_targetKeys; }
    int getOverlayFadeStep() const { return m_fadeStep; }
    uint8_t getButtonFlags() const { return m_buttonFlags; }
    unsigned short getDisabledColor() const { return m_disabledColor; }

protected:
    // The sprite takes the state's animation (with the flip flags).
    void loadSpriteForState(ButtonState::Type state);
    bool isSpriteAnimating() const;

    ButtonEvent m_event;
    ButtonState::Type m_state = ButtonState::UP;
    std::string m_resourceName;
    std::string m_paletteName;
    ResourceRef<ResourceData, 0> m_animations[ButtonState::COUNT];
    NewSpriteObject* m_pSprite = nullptr;        // owned child
    NewSpriteObject* m_pTargetSprite = nullptr;  // owned child, shown while the button is the target
    uint16_t m_hotKeys = 0;
    uint16_t m_targetKeys = 0;
    int16_t m_fadeStep = 0;     // 20.12 opacity change of the overlay per update; 0 when not fading
    int16_t m_fadeMax = 2048;   // the overlay fades in up to this opacity
    int16_t m_fadeRate = 205;   // about 0.05 per update
    uint16_t m_disabledColor = 0x4210;
    uint8_t m_buttonFlags;

private:
    void applyPalette();
    void setFlip(uint8_t buttonFlag, uint8_t mirrorFlag, bool flip);
    NewSpriteObject* makeSprite(ResourceRef<ResourceData, 0> const& animation) const;
};

}  // namespace dslib
