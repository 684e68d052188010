/*
 * Provides the base UI component: an id that can be loaded from JSON, plus a key-driven targeting
 * scheme. One component at a time is the target, ms_pTarget. Each component may hold Target
 * records that map key masks to other components, each with a repeat delay. checkTouching moves
 * targeting along those records on key presses and holds, using one shared repeat counter. It then
 * stores the current target in ms_pLastTarget. A registry of components holding records lets a
 * destructor purge pointers to itself everywhere.
 */
#include "dslib/ui/Component.h"

#include <algorithm>

#include "dslib/core/Utils.h"
#include "dslib/input/InputEvent.h"
#include "dslib/json/JsonValue.h"

namespace dslib {

Component* Component::ms_pTarget = nullptr;
Component* Component::ms_pLastTarget = nullptr;
uint16_t Component::ms_wait = 0;
bool Component::ms_mainEngine = true;

namespace {

int const KEY_ID = static_cast<int>(generateHash("id"));

// The components that hold target records, so that a dying component can be taken out of them.
std::vector<Component*>& componentsWithTargets() {
    static std::vector<Component*> list;
    return list;
}

void forgetHolder(Component* holder) {
    std::vector<Component*>& list = componentsWithTargets();
    // Removes every occurrence of the holder.
    list.erase(std::remove(list.begin(), list.end(), holder), list.end());
}

}  // namespace

Component::Component(unsigned id) : m_id(id) {
    // The engine flag is read at construction: components built while it is false get no touch
    // flags.
    if (ms_mainEngine) {
        m_flags |= FLAG_TOUCHABLE;
    } else {
        m_flags &= ~FLAG_TOUCH_MASK;
    }
}

// Neither the target statics nor another component's records may keep pointing at a dead
// component: a later target() would call into it.
Component::~Component() {
    if (ms_pTarget == this) {
        ms_pTarget = nullptr;
    }
    if (ms_pLastTarget == this) {
        ms_pLastTarget = nullptr;
    }
    // The component drops its own registry entry first, so the loop below never calls back into
    // itself.
    if (!m_targets.empty()) {
        forgetHolder(this);
    }
    // Copied, because removeTarget can erase holders from the registry while the loop runs.
    std::vector<Component*> const holders = componentsWithTargets();
    for (Component* holder : holders) {
        holder->removeTarget(this);
    }
}

bool Component::instanceOf(unsigned id) const { return id == CLASS_COMPONENT || Object::instanceOf(id); }

bool Component::assignFromJsonData(Json::JsonValue const* value) {
    if (!Object::assignFromJsonData(value)) {
        return false;
    }
    JsonPasses const passes(*this, value);
    // Each pass may set the id, and a later pass overrides an earlier one. A negative id wraps
    // when cast to unsigned.
    for (Json::JsonValue const* pass : passes) {
        Json::JsonValue const& v = *pass;
        Json::JsonValue const& id = v.findObject(KEY_ID);
        if (!id.isMissing()) {
            setId(static_cast<unsigned>(id.asInt()));
        }
    }
    return true;
}

void Component::setId(unsigned id) { m_id = id; }

void Component::target() {
    // The old target's untarget runs first, including overrides such as Button's overlay fade-out.
    // Retargeting the current target untargets it and then targets it again.
    if (ms_pTarget != nullptr) {
        ms_pTarget->untarget();
    }
    ms_pTarget = this;
}

void Component::untarget() { ms_pTarget = nullptr; }

void Component::addTarget(unsigned keyMask, Component* target, int delay) {
    if (m_targets.empty()) {
        componentsWithTargets().push_back(this);
    }
    // The first record registers this holder. The mask is kept in 16 bits and the delay in a
    // signed 16-bit field. Duplicate masks are allowed, and getTarget returns the first of them.
    m_targets.push_back(Target{target, static_cast<uint16_t>(keyMask), static_cast<int16_t>(delay)});
}

template <typename Predicate>
void Component::removeTargetsIf(Predicate matches) {
    if (m_targets.empty()) {
        return;
    }
    m_targets.erase(std::remove_if(m_targets.begin(), m_targets.end(), matches), m_targets.end());
    // Removing the last record unregisters this holder.
    if (m_targets.empty()) {
        forgetHolder(this);
    }
}

void Component::removeTarget(unsigned keyMask) {
    removeTargetsIf([keyMask](Target const& t) { return t.keyMask == keyMask; });
}

void Component::removeTarget(Component* target) {
    removeTargetsIf([target](Target const& t) { return t.component == target; });
}

Component* Component::getTarget(unsigned keyMask) const {
    for (Target const& t : m_targets) {
        // Compares the mask for exact equality, not bit overlap.
        if (t.keyMask == keyMask) {
            return t.component;
        }
    }
    return nullptr;
}

bool Component::checkTouching(InputEvent const& event, bool allowed) const {
    if (Object::checkTouching(event, allowed)) {
        return true;
    }
    // Keys count only for a target that was already the target when the previous check (of any
    // component) finished; all components share one repeat counter.
    if (allowed && ms_pTarget == this && ms_pLastTarget == this) {
        uint16_t const held = event.keys;
        uint16_t const before = event.lastKeys;
        // By index and by copy: a target() may change the records it walks.
        for (size_t i = 0; i < m_targets.size(); ++i) {
            Target const record = m_targets[i];
            if (record.component == nullptr) {
                continue;
            }
            // A fresh press targets at once and sets the wait to twice the delay. Holding then
            // counts down and retargets each time the wait runs out. With delay 10, the first
            // repeat comes 20 held checks after the press, and later repeats every 10.
            if ((record.keyMask & held & ~before) != 0) {
                record.component->target();
                ms_wait = static_cast<uint16_t>(record.delay * 2);
            } else if ((record.keyMask & held) != 0) {
                --ms_wait;
                // Reading the counter as signed makes a wrap from 0 to 0xFFFF count as expired.
                if (static_cast<int16_t>(ms_wait) > 0) {
                    continue;
                }
                record.component->target();
                ms_wait = static_cast<uint16_t>(record.delay);
            }
        }
    }
    ms_pLastTarget = ms_pTarget;
    return false;
}

std::string Component::toString() const {
    // For example, id 7 on an enabled target ends in "::<Component: [id=7] enabled target>".
    std::string text = Object::toString() + "::<Component:" + " [id=" + std::to_string(m_id) + "]";
    text += (m_flags & FLAG_ENABLED) != 0 ? " enabled" : " disabled";
    text += ms_pTarget == this ? " target>" : ">";
    return text;
}

}  // namespace dslib
