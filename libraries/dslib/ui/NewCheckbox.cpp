/*
 * A button that stays down once pressed, whose checked state is read from the button state (DOWN,
 * GO_DOWN or DISABLED_DOWN) rather than kept in a field of its own. setChecked walks that state
 * through its transitional steps, touch toggles it on a plain tap, setEnabled maps it onto the
 * enabled or disabled pair, and JSON data can check it. setState may send events whose listeners
 * destroy the box, so each change of several steps holds a Watch and stops once the box is gone.
 */
#include "dslib/ui/NewCheckbox.h"

#include "dslib/core/Utils.h"
#include "dslib/json/JsonValue.h"

namespace dslib {

namespace {

// Hash of the JSON key, computed once at static initialisation and looked up in each pass of
// assignFromJsonData.
int const KEY_IS_CHECKED = static_cast<int>(generateHash("isChecked"));

}  // namespace

NewCheckbox::NewCheckbox(unsigned id, std::string const& resourceName, bool loadParams)
    : NewButton(id, resourceName, loadParams) {}

NewCheckbox::NewCheckbox(unsigned id) : NewButton(id, "", false) {}

bool NewCheckbox::instanceOf(unsigned id) const {
    // The checkbox and button class ids are answered here, and every other id goes straight to
    // Component.
    return id == CLASS_CHECKBOX || id == CLASS_BUTTON || Component::instanceOf(id);
}

bool NewCheckbox::isChecked() const {
    // GO_DOWN already counts as checked, and GO_UP counts as unchecked.
    return m_state == ButtonState::DOWN || m_state == ButtonState::GO_DOWN || m_state == ButtonState::DISABLED_DOWN;
}

void NewCheckbox::setChecked(bool checked, bool send) {
    // A disabled box jumps straight to the disabled pair, skipping the transitional states and the
    // target step.
    if ((m_flags & FLAG_ENABLED) == 0) {
        setState(checked ? ButtonState::DISABLED_DOWN : ButtonState::DISABLED_UP, send);
        return;
    }
    Watch watch(this);
    if (checked) {
        if (ms_pTarget != this && m_targetKeys != 0) {
            target();
        }
        // A box still going up is settled at UP first, so listeners see that transition finish
        // before GO_DOWN starts.
        if (m_state == ButtonState::GO_UP) {
            setState(ButtonState::UP, send);
            if (watch.gone()) {
                return;
            }
        }
        setState(ButtonState::GO_DOWN, send);
        return;
    }
    // Unchecking mirrors this: GO_DOWN settles at DOWN first, and only a box at DOWN moves to
    // GO_UP, so a box already UP or GO_UP is left alone.
    if (m_state == ButtonState::GO_DOWN) {
        setState(ButtonState::DOWN, send);
        if (watch.gone()) {
            return;
        }
    }
    if (m_state == ButtonState::DOWN) {
        setState(ButtonState::GO_UP, send);
    }
}

void NewCheckbox::touch(InputEvent const&) {
    if ((m_flags & FLAG_ENABLED) == 0) {
        return;
    }
    // Of these four flags only FLAG_TOUCHING may be set, so a touch that follows an earlier one or
    // any drag does not toggle.
    if ((m_flags & (FLAG_TOUCHING | FLAG_WAS_TOUCHING | FLAG_DRAGGING | FLAG_WAS_DRAGGING)) == FLAG_TOUCHING) {
        setChecked(!isChecked(), true);
    }
}

void NewCheckbox::setEnabled(bool enabled) {
    Object::setEnabled(enabled);
    // The checked state survives the switch without events: DISABLED_DOWN enabled becomes DOWN,
    // and GO_DOWN disabled becomes DISABLED_DOWN.
    bool const checked = isChecked();
    if (enabled) {
        setState(checked ? ButtonState::DOWN : ButtonState::UP, false);
    } else {
        setState(checked ? ButtonState::DISABLED_DOWN : ButtonState::DISABLED_UP, false);
    }
}

std::string NewCheckbox::toString() const {
    return NewButton::toString() + "::<Checkbox:" + (isChecked() ? " checked>" : ">");
}

bool NewCheckbox::assignFromJsonData(Json::JsonValue const* value) {
    if (!NewButton::assignFromJsonData(value)) {
        return false;
    }
    // Checking sends events, and a listener may destroy the box.
    Watch watch(this);
    JsonPasses const passes(*this, value);
    for (Json::JsonValue const* pass : passes) {
        Json::JsonValue const& v = *pass;
        Json::JsonValue const& checked = v.findObject(KEY_IS_CHECKED);
        if (!checked.isMissing()) {
            // Each pass holding the key is applied with events, so a later pass overrides an
            // earlier one.
            setChecked(checked.asBool(), true);
            if (watch.gone()) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace dslib
