// The button of a room whose world wraps around horizontally: the engine's sprite button, drawn and
// hit-tested where its wrap-area sprite shows in the current camera's view. Built in code only.
#pragma once

#include <cstdint>
#include <string>

#include "dslib/resource/ResourceData.h"
#include "dslib/resource/ResourceRef.h"
#include "dslib/scene/Event.h"
#include "dslib/ui/ButtonEvent.h"
#include "dslib/ui/Component.h"

namespace game {
class WrapAreaSpriteObject;
}

namespace dslib {

class WrappingNewButton : public Component, public Sender<ButtonEvent> {
public:
    // With a name the states' animations are looked up and the sprite shows the intro (or, without
    // one, the up) animation; an empty name gives a button without sprite or animations.
    WrappingNewButton(unsigned id, std::string const& resourceName, bool loadParams);
    ~WrappingNewButton() override;

    bool instanceOf(unsigned classId) const override;
    void update() override;
    void setEnabled(bool enabled) override;
    // Only notes that the button was drawn; the sprites draw themselves.
    void render() override;
    basic_sBox<int> getAbsBoundingBox() const override;
    basic_sBox<int> const& getBoundingBox() const override;
    void setBoundingBox(basic_sBox<int> const& box) override;
    basic_sVector<int> const& getScale() const override;
    void setScale(basic_sVector<int> const& scale) override;
    void setColor(unsigned short color) override;
    void setOpacity(int opacity) override;
    // Whether the stylus, taken into the wrapping world, lies in the touch box.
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

    // Binds the state to "<resource name><suffix>" (safe: the placeholder when missing; else possibly
    // none); with loadNow, shows it when it is the current state's or there is no sprite yet.
    void mapStateToAnim(ButtonState::Type state, std::string const& suffix, bool loadNow, bool safe);
    void setResourceName(std::string const& name);
    void setResourceName(std::string const& name, char const* const* suffixes);
    void setPaletteName(std::string const& name);

    ButtonState::Type getState() const { return m_state; }
    ButtonEvent const& getEvent() const { return m_event; }
    std::string const& getResourceName() const { return m_resourceName; }
    ResourceRef<ResourceData, 0> const& getAnimation(ButtonState::Type state) const;
    game::WrapAreaSpriteObject* getSprite() const { return m_sprite; }
    game::WrapAreaSpriteObject* getTargetSprite() const { return m_targetSprite; }

private:
    game::WrapAreaSpriteObject* makeSprite(ResourceRef<ResourceData, 0> const& animation) const;
    void showAnimation(ButtonState::Type state);
    bool isSpriteAnimating() const;

    ButtonEvent m_event;
    ButtonState::Type m_state = ButtonState::UP;
    std::string m_resourceName;
    std::string m_paletteName;
    ResourceRef<ResourceData, 0> m_anims[ButtonState::COUNT];
    game::WrapAreaSpriteObject* m_sprite = nullptr;        // owned child
    game::WrapAreaSpriteObject* m_targetSprite = nullptr;  // owned child, the focus highlight
    int16_t m_targetFadeStep = 0;     // 20.12 opacity change of the highlight per update; 0 when not fading
    int16_t m_targetMaxOpacity = 2048;
    int16_t m_targetFadeRate = 205;
    uint16_t m_disabledColor = 0x4210;
    bool m_hasExplicitBox = false;
    bool m_loadParams;
    bool m_drawnSinceStateChange = false;
};

}  // namespace dslib
