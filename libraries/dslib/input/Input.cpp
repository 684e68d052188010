/*
 * Gathers the registered sources into one record per frame. update ORs together the keys of every
 * source with keys enabled. For touch, it takes the position of the last single-touch source that
 * reports a touch. It then passes the record to the key-combo processor before sending it to
 * listeners. Sources must be registered before enable, disable or isEnabled can reach them.
 */
#include "dslib/input/Input.h"

namespace dslib {

Input::Input() : m_pCombos(new KeyComboProcessor()) {}

Input::~Input() {
    delete m_pCombos;
    m_pCombos = nullptr;
    m_sources.clear();
}

// A source already held (the same object) is not added again, so it is polled once per update.
void Input::registerInputSource(Ref<InputSource> source) {
    for (Ref<InputSource> const& entry : m_sources) {
        if (entry.get() == source.get()) {
            return;
        }
    }
    m_sources.push_back(source);
}

void Input::enable(InputSourceType source, InputType type) {
    for (Ref<InputSource> const& entry : m_sources) {
        if (source == ALL_SOURCES || entry->doGetType() == source) {
            entry->doEnable(type);
        }
    }
}

void Input::disable(InputSourceType source, InputType type) {
    for (Ref<InputSource> const& entry : m_sources) {
        if (source == ALL_SOURCES || entry->doGetType() == source) {
            entry->doDisable(type);
        }
    }
}

// Only the first matching source answers; with no match, the result is false.
bool Input::isEnabled(InputSourceType source, InputType type) const {
    for (Ref<InputSource> const& entry : m_sources) {
        if (source == ALL_SOURCES || entry->doGetType() == source) {
            return entry->doIsEnabled(type);
        }
    }
    return false;
}

void Input::update() {
    InputEvent event;
    for (Ref<InputSource> const& source : m_sources) {
        if (!source->doIsEnabled(ALL)) {
            continue;
        }
        InputEvent const record = *source->doGetInput();
        if (source->doIsEnabled(KEYS)) {
            event.keys = static_cast<uint16_t>(event.keys | record.keys);
            event.lastKeys = static_cast<uint16_t>(event.lastKeys | record.lastKeys);
        }
        // A multi-touch record leaves the touch fields as earlier sources set them. A later
        // single-touch source replaces the frame counts even when it is not touching.
        if (source->doIsEnabled(TOUCH) && !record.multiTouch) {
            if (record.touching) {
                event.touchX = record.touchX;
                event.touchY = record.touchY;
                event.touching = true;
            }
            if (record.lastTouching) {
                event.lastTouchX = record.lastTouchX;
                event.lastTouchY = record.lastTouchY;
                event.lastTouching = true;
            }
            event.releasedFrames = record.releasedFrames;
            event.heldFrames = record.heldFrames;
        }
    }
    // Combos are matched before the merged record is sent.
    m_pCombos->processEvent(event);
    send(event);
}

} // namespace dslib
