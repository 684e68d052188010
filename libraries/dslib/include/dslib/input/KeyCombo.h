// Timed key sequences: a combo advances one step per matching key change and announces itself
// with a KeyComboEvent when its last step matches.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "dslib/scene/Event.h"

namespace dslib {

struct InputEvent;

struct KeyComboEntry {
    uint16_t pressed;  // exactly the keys that go down in the step's frame
    uint16_t released; // exactly the keys that come up in that frame
    uint16_t extra;    // kept with the entry, never matched
    uint16_t timeout;  // frames allowed from this step to the next
};

struct KeyComboEvent {
    uint16_t id;
};

struct KeyCombo {
    std::vector<KeyComboEntry> entries;
    uint16_t id = 0;
    uint16_t framesLeft = 0;
    uint8_t step = 0;
    bool enabled = true;

    void addKeyEvent(unsigned pressed, unsigned released, unsigned extra, unsigned timeout);
    // One frame's step; true on the frame the last entry matches.
    bool completed(InputEvent const& event);
};

class KeyComboProcessor : public Sender<KeyComboEvent> {
public:
    KeyComboProcessor() = default;
    ~KeyComboProcessor() override = default;

    // Replaces a combo of the same id.
    void addKeyCombo(KeyCombo& combo);
    void removeKeyCombo(unsigned id);
    // Advances the enabled combos in ascending id order and announces each completed one.
    void processEvent(InputEvent const& event);

    std::map<uint16_t, KeyCombo> const& getCombos() const { return m_combos; }

private:
    std::map<uint16_t, KeyCombo> m_combos;
};

} // namespace dslib
