// What the captioned buttons (menu and text buttons) share: a caption held by value as a child, and
// a caption colour per button state that the caption takes whenever the button's state changes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "dslib/ui/NewButton.h"

namespace dslib {

template <class Caption>
class CaptionedButton : public NewButton {
public:
    // Grey 20, 20, 20: the caption of a disabled button.
    static constexpr unsigned short kDisabledColor = 0x5294;

    // The caption takes the colour of the state the button ends in.
    void setState(ButtonState::Type state, bool send) override {
        Watch watch(this);
        NewButton::setState(state, send);
        if (!watch.gone()) {
            m_label.setColor(getStateColor(m_state));
        }
    }

    // Shown at once when the state is the current one.
    void setStateColor(ButtonState::Type state, unsigned short colour) {
        if (state >= ButtonState::COUNT) {
            return;
        }
        m_stateColors[state] = colour;
        if (state == m_state) {
            m_label.setColor(colour);
        }
    }
    unsigned short getStateColor(ButtonState::Type state) const {
        return state < ButtonState::COUNT ? m_stateColors[state] : 0;
    }

    Caption& getLabel() { return m_label; }

protected:
    // The caption is built from the remaining arguments; it is not yet a child.
    template <class... CaptionArgs>
    CaptionedButton(unsigned id, std::string const& resourceName, bool loadParams, CaptionArgs&&... caption)
        : NewButton(id, resourceName, loadParams), m_label(std::forward<CaptionArgs>(caption)...) {}
    // The caption is a member: it leaves the children before it goes.
    ~CaptionedButton() override { Object::remove(&m_label); }

    // The given colour in the enabled states, grey in the disabled ones; TARGET and INTRO keep theirs.
    void setDefaultColors(unsigned short colour) {
        for (ButtonState::Type state : {ButtonState::UP, ButtonState::DOWN, ButtonState::GO_UP, ButtonState::GO_DOWN}) {
            setStateColor(state, colour);
        }
        setStateColor(ButtonState::DISABLED_UP, kDisabledColor);
        setStateColor(ButtonState::DISABLED_DOWN, kDisabledColor);
    }

    Caption m_label;  // a child, never deleted through the scene graph
    uint16_t m_stateColors[ButtonState::COUNT] = {};
};

}  // namespace dslib
