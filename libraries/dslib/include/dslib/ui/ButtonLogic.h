// What the button kinds (NewButton, the sprite-set Button and the game's wrapping button) share: the
// press and release of a touch, the hardware keys that press a button, the fade of the focus
// overlay, the mirrored box of a flipped sprite and the palette taken on each sprite change.
#pragma once

#include <cstdint>
#include <string>

#include "dslib/input/InputEvent.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/scene/Object.h"
#include "dslib/ui/ButtonEvent.h"
#include "dslib/ui/Component.h"

namespace dslib {

class NewSpriteObject;

namespace button_logic {

constexpr uint32_t TOUCH_BITS =
    Object::FLAG_TOUCHING | Object::FLAG_WAS_TOUCHING | Object::FLAG_DRAGGING | Object::FLAG_WAS_DRAGGING;

// A press (touched now, not before, not dragged) goes down through GO_DOWN, first leaving a GO_UP
// still under way; a release takes GO_DOWN to DOWN (unless keepPressing says to wait) and DOWN on
// to GO_UP. A listener may destroy the button during any step: nothing of it is touched after.
template <class B, class KeepPressing>
void touch(B& button, unsigned targetKeys, KeepPressing keepPressing) {
    if ((button.getFlags() & Object::FLAG_ENABLED) == 0) {
        return;
    }
    Object::Watch watch(&button);
    uint32_t const bits = button.getFlags() & TOUCH_BITS;
    if (bits == Object::FLAG_TOUCHING) {
        if (Component::ms_pTarget != &button && targetKeys != 0) {
            button.target();
        }
        if (button.getState() == ButtonState::GO_UP) {
            button.setState(ButtonState::UP, true);
            if (watch.gone()) {
                return;
            }
        }
        button.setState(ButtonState::GO_DOWN, true);
    } else if ((bits & Object::FLAG_WAS_TOUCHING) != 0 && (bits & Object::FLAG_TOUCHING) == 0) {
        if (button.getState() == ButtonState::GO_DOWN) {
            if (keepPressing()) {
                return;
            }
            button.setState(ButtonState::DOWN, true);
            if (watch.gone()) {
                return;
            }
        }
        if (button.getState() == ButtonState::DOWN) {
            button.setState(ButtonState::GO_UP, true);
        }
    }
}

// The key part of a button's touch test: a newly pressed target key while the button is the
// target (and was at the previous check), or a newly pressed hot key, starts a press; a key kept
// down keeps the press the button already has.
bool keysPress(Component const& button, unsigned targetKeys, unsigned hotKeys, InputEvent const& event);

// One update of the overlay's fade: it ends, hidden, at 0 or, shown, at the maximum.
void fadeOverlay(Object& overlay, int16_t& step, int16_t maximum);

// The overlay of a visible button starts fading in from 0 (true: restart its animation); that of
// an invisible one is hidden.
bool showOverlay(Object const& button, Object& overlay, int16_t& step, int16_t rate);
// The overlay of a visible button fades out; that of an invisible one is hidden.
void hideOverlay(Object const& button, Object& overlay, int16_t& step, int16_t rate);

inline bool loops(ButtonState::Type state) {
    return state == ButtonState::UP || state == ButtonState::DOWN || state == ButtonState::DISABLED_UP ||
           state == ButtonState::DISABLED_DOWN;
}

// Enters a state for the sprite buttons: the sprite shows the state's animation or its stand-in
// (DOWN and DISABLED_UP show UP's; DISABLED_DOWN the first of DISABLED_UP's, DOWN's and UP's); a
// GO_UP or GO_DOWN without an animation of its own is announced and goes on to UP or DOWN at once;
// UP without one is only recorded. The sprite's animation starts for an announced state, or on
// every entry with playAlways. A listener may destroy the button: nothing of it is touched after a
// delivery that did. The access gives the button's parts:
//   has(state), show(state), sprite(), applyPalette(), clearDrawn(), and the field stateField.
template <class B, class Access>
void enterState(B& button, ButtonState::Type& stateField, ButtonState::Type state, bool send, bool playAlways,
                Access const& access) {
    Object::Watch watch(&button);
    ButtonState::Type const previous = stateField;
    stateField = state;
    if (access.has(state)) {
        access.show(state);
    } else {
        switch (state) {
        case ButtonState::UP:
            return;
        case ButtonState::DOWN:
        case ButtonState::DISABLED_UP:
            access.show(ButtonState::UP);
            break;
        case ButtonState::GO_UP:
        case ButtonState::GO_DOWN:
            button.sendEvent(send, previous);
            if (watch.gone()) {
                return;
            }
            button.setState(state == ButtonState::GO_UP ? ButtonState::UP : ButtonState::DOWN, send);
            if (watch.gone()) {
                return;
            }
            send = false;
            break;
        case ButtonState::DISABLED_DOWN:
            access.show(access.has(ButtonState::DISABLED_UP) ? ButtonState::DISABLED_UP
                        : access.has(ButtonState::DOWN)      ? ButtonState::DOWN
                                                             : ButtonState::UP);
            break;
        default:
            break;
        }
    }
    if (access.sprite() != nullptr && (send || playAlways)) {
        access.sprite()->playAnim(loops(stateField), false);
    }
    access.applyPalette();
    button.sendEvent(send, previous);
    if (watch.gone()) {
        return;
    }
    if (state != previous) {
        access.clearDrawn();
    }
}

// Mirrors the range [lo, hi] about the pivot, the distances taken down to whole pixels first.
void mirrorRange(int& lo, int& hi, int pivot);

// The sprite takes the palette "<name>.ntfp", held loaded only while the sprite takes it. Nothing
// happens without a sprite or a name.
void applyPalette(NewSpriteObject* sprite, std::string const& paletteName);

}  // namespace button_logic
}  // namespace dslib
