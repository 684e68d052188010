/*
 * Matches key combos. Each combo is a list of steps, and each step is the exact set of keys that
 * went down and came up in one frame. completed advances a step on each frame with a key change
 * and restarts on a mismatch. Between steps, a frame countdown resets the combo when it runs out.
 * The processor keeps combos by id and sends a KeyComboEvent for each one that completes.
 */
#include "dslib/input/KeyCombo.h"

#include "dslib/input/InputEvent.h"

namespace dslib {

void KeyCombo::addKeyEvent(unsigned pressed, unsigned released, unsigned extra, unsigned timeout) {
    entries.push_back(KeyComboEntry{static_cast<uint16_t>(pressed), static_cast<uint16_t>(released),
                                    static_cast<uint16_t>(extra), static_cast<uint16_t>(timeout)});
}

bool KeyCombo::completed(InputEvent const& event) {
    // For example, keys 0x0003 with lastKeys 0x0001 gives down 0x0002 and up 0.
    uint16_t const down = static_cast<uint16_t>(event.keys & ~event.lastKeys);
    uint16_t const up = static_cast<uint16_t>(event.lastKeys & ~event.keys);
    if (down != 0 || up != 0) {
        // A combo without steps has nothing to match and never completes.
        if (step >= entries.size()) {
            step = 0;
            return false;
        }
        KeyComboEntry const& entry = entries[step];
        if (down != entry.pressed || up != entry.released) {
            // The wrong change is not tried as a first step.
            step = 0;
            return false;
        }
        ++step;
        if (step == entries.size()) {
            step = 0;
            return true;
        }
        // The timeout of the step just matched counts the frames allowed before the next step.
        framesLeft = entry.timeout;
        return false;
    }
    if (step == 0) {
        return false;
    }
    // A timeout of 0 wraps to 65,535 frames before it is tested.
    --framesLeft;
    if (framesLeft == 0) {
        step = 0;
    }
    return false;
}

void KeyComboProcessor::addKeyCombo(KeyCombo& combo) {
    // A combo whose id is already stored is overwritten.
    KeyCombo& stored = m_combos[combo.id];
    stored.entries = combo.entries;
    stored.id = combo.id;
    stored.framesLeft = combo.framesLeft;
    stored.step = combo.step;
    stored.enabled = combo.enabled;
}

void KeyComboProcessor::removeKeyCombo(unsigned id) {
    m_combos.erase(static_cast<uint16_t>(id));
}

void KeyComboProcessor::processEvent(InputEvent const& event) {
    for (auto& entry : m_combos) {
        KeyCombo& combo = entry.second;
        if (combo.enabled && combo.completed(event)) {
            KeyComboEvent const completed{combo.id};
            send(completed);
        }
    }
}

} // namespace dslib
