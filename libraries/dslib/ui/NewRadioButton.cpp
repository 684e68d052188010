/*
 * A checkbox in a group whose last checked button is recorded in a static map from group number to
 * button, so the map holds at most one active button per group. Checking a button first unchecks
 * the group's recorded button, with events, and then records the new one. Unchecking is ignored
 * unless the button is uncheckable. Buttons with no group take one from their parent's address
 * when first given a parent, so buttons with the same parent share a group number. setGroup and
 * the destructor clear map entries that still point at the button.
 */
#include "dslib/ui/NewRadioButton.h"

#include <cstdint>

#include "dslib/core/Utils.h"
#include "dslib/json/JsonValue.h"

namespace dslib {

// Each entry holds the button last checked in its group, or null.
std::map<uint8_t, NewRadioButton*> NewRadioButton::ms_activeRadioButtons;

namespace {

int const KEY_RADIO_GROUP_ID = static_cast<int>(generateHash("radioGroupId"));

}  // namespace

NewRadioButton::NewRadioButton(unsigned id) : NewCheckbox(id) { setGroup(kNoGroup); }

NewRadioButton::NewRadioButton(unsigned id, std::string const& resourceName, bool loadParams)
    : NewCheckbox(id, resourceName, loadParams) {
    setGroup(kNoGroup);
}

NewRadioButton::~NewRadioButton() {
    // operator[] inserts an empty entry for the group if none exists.
    NewRadioButton*& active = ms_activeRadioButtons[m_group];
    if (active == this) {
        active = nullptr;
    }
}

bool NewRadioButton::instanceOf(unsigned id) const { return id == CLASS_RADIO_BUTTON || NewCheckbox::instanceOf(id); }

void NewRadioButton::setGroup(unsigned group) {
    // Leaving a group clears its entry only if this button was the active one there.
    auto const old = ms_activeRadioButtons.find(m_group);
    if (old != ms_activeRadioButtons.end() && old->second == this) {
        old->second = nullptr;
    }
    m_group = static_cast<uint8_t>(group);
    // emplace adds an empty entry for the new group but never replaces a button already active in
    // it.
    ms_activeRadioButtons.emplace(m_group, nullptr);
}

void NewRadioButton::setParent(Object* parent) {
    // Only a real parent gives a group: being taken out of one must not move the button into the
    // group that address 0 would give.
    if (m_group == kNoGroup && parent != nullptr) {
        // Only bits 2 to 9 of the address count: a parent at 0x1004 gives 0x401 & 0xFF = 1, so 256
        // and 0 fall into the same group.
        setGroup(static_cast<unsigned>((reinterpret_cast<uintptr_t>(parent) >> 2) & 0xFF));
    }
    Object::setParent(parent);
}

void NewRadioButton::setChecked(bool checked, bool send) {
    if (!checked) {
        // A request to uncheck is honoured only for an uncheckable button.
        if (m_uncheckable) {
            NewCheckbox::setChecked(false, send);
        }
        return;
    }
    auto const entry = ms_activeRadioButtons.find(m_group);
    NewRadioButton* const other = entry != ms_activeRadioButtons.end() ? entry->second : nullptr;
    if (other != nullptr && other != this) {
        // The previous one goes up with events whatever send is; its listeners may destroy either.
        Watch self(this);
        Watch watchOther(other);
        // The other button is made uncheckable just for this call, so that its own unchecking is
        // honoured, and its flag is restored only if it survived.
        bool const uncheckable = other->m_uncheckable;
        other->m_uncheckable = true;
        other->setChecked(false, true);
        if (!watchOther.gone()) {
            other->m_uncheckable = uncheckable;
        }
        if (self.gone()) {
            return;
        }
    }
    // The new button is recorded only after the old one went up, and only if this button still
    // exists.
    ms_activeRadioButtons[m_group] = this;
    NewCheckbox::setChecked(true, send);
}

std::string NewRadioButton::toString() const {
    return NewCheckbox::toString() + "::<RadioButton:  ID #" + std::to_string(m_id) + " [group=" +
           std::to_string(m_group) + "]>";
}

bool NewRadioButton::assignFromJsonData(Json::JsonValue const* value) {
    if (!NewCheckbox::assignFromJsonData(value)) {
        return false;
    }
    Watch watch(this);
    JsonPasses const passes(*this, value);
    for (Json::JsonValue const* pass : passes) {
        Json::JsonValue const& v = *pass;
        Json::JsonValue const& group = v.findObject(KEY_RADIO_GROUP_ID);
        if (!group.isMissing()) {
            // A change of group keeps the checked state by checking again in the new group, which
            // unchecks that group's active button.
            bool const checked = isChecked();
            setGroup(static_cast<unsigned>(group.asInt()));
            setChecked(checked, true);
            if (watch.gone()) {
                return false;
            }
        }
        // This key is looked up by its literal name rather than by a precomputed hash.
        Json::JsonValue const& uncheckable = v.findObject("isUncheckable");
        if (!uncheckable.isMissing()) {
            m_uncheckable = uncheckable.asBool();
        }
    }
    return true;
}

}  // namespace dslib
