#include "dslib/input/PhysicalInput.h"

#include <cstring>
#include <vector>

#include "Kelm/InputMPI.h"
#include "dslibi/dslibi.h"

namespace dslib {

uint16_t physicalInput::s_keyState = 0;
uint32_t physicalInput::s_multiTouchesLiveCount = 0;
uint32_t physicalInput::s_multiTouchSerial = 0;
uint64_t physicalInput::ms_touchDelay = 0;
Carvossa::Kelm::CButtonEventQueue physicalInput::s_button_event_queue;

namespace {

struct ButtonMapping {
    uint32_t button;
    uint16_t key;
};

// Key bits 0x0400 and 0x0800 have no button here.
constexpr ButtonMapping kButtonMap[] = {
    {0x0001, 0x0040}, {0x0002, 0x0080}, {0x0004, 0x0010}, {0x0008, 0x0020},
    {0x0010, 0x0001}, {0x0020, 0x0002}, {0x0040, 0x0200}, {0x0080, 0x0100},
    {0x0100, 0x0008}, {0x0200, 0x2000}, {0x0400, 0x0004},
};

// The ending phases of a stack entry.
bool isEndingPhase(int32_t phase) {
    return phase == 3 || phase == 4;
}

// The depth as far as it can be trusted: the stack is shared with the host glue.
int32_t stackDepth() {
    int32_t const depth = g_touchStackDepth;
    if (depth < 0) {
        return 0;
    }
    return depth > DSLIBI_TOUCH_STACK_SIZE ? DSLIBI_TOUCH_STACK_SIZE : depth;
}

} // namespace

physicalInput::physicalInput() {
    init();
    Carvossa::Kelm::CButtonMPI buttons;
    buttons.RegisterEventListener(&s_button_event_queue);
}

physicalInput::~physicalInput() {
    Carvossa::Kelm::CButtonMPI buttons;
    buttons.UnregisterEventListener(&s_button_event_queue);
}

void physicalInput::init() {
    m_touchActive = false;
    m_skipTouch = false;
    m_event.releasedFrames = 0;
    m_event.heldFrames = 0;
    m_event.touching = false;
    m_event.lastTouching = false;
    m_event.reserved0 = 0;
    m_event.multiTouch = false;
    emptyTouchStack();
    s_multiTouchesLiveCount = 0;
    s_multiTouchSerial = 1;
}

uint16_t physicalInput::mapButtons(uint32_t buttons) {
    uint16_t keys = 0;
    for (ButtonMapping const& entry : kButtonMap) {
        if ((buttons & entry.button) != 0) {
            keys = static_cast<uint16_t>(keys | entry.key);
        }
    }
    return keys;
}

InputEvent const* physicalInput::doGetInput() {
    if (m_allCount <= 0) {
        return &m_event;
    }
    if (m_keysCount > 0) {
        m_event.lastKeys = m_event.keys;
        std::vector<Carvossa::Kelm::tButtonData> const records = s_button_event_queue.GetQueue();
        if (!records.empty()) {
            // Only the newest state counts: presses and releases in between are lost, as on the device.
            s_keyState = mapButtons(records.back().buttonState);
            m_event.keys = s_keyState;
        }
        debugOverrides();
    }
    if (m_skipTouch) {
        m_skipTouch = false;
    } else {
        if (m_touchCount > 0) {
            m_event.lastTouchX = m_event.touchX;
            m_event.lastTouchY = m_event.touchY;
            m_event.lastTouching = m_event.touching;
        }
        int32_t depth = stackDepth();
        if (depth > 0) {
            --depth;
            g_touchStackDepth = depth;
            processSingleTouch(g_touchStack[0]);
            for (int32_t i = 0; i < depth; ++i) {
                g_touchStack[i] = g_touchStack[i + 1];
                g_touchStackTouches[i] = g_touchStackTouches[i + 1];
            }
        }
    }
    if (m_event.touching) {
        if (!m_event.lastTouching) {
            m_event.releasedFrames = 0;
            m_event.heldFrames = 1;
        } else {
            ++m_event.heldFrames;
        }
    } else if (m_event.lastTouching) {
        m_event.releasedFrames = 1;
        m_event.heldFrames = 0;
    } else {
        ++m_event.releasedFrames;
    }
    return &m_event;
}

void physicalInput::processSingleTouch(DSLIBI_Touch const& entry) {
    if (m_touchActive && isEndingPhase(entry.phase)) {
        m_event.touching = false;
        m_touchActive = false;
        return;
    }
    // An ending entry without a touch in progress starts one: the start was lost to a full stack.
    m_touchActive = true;
    m_event.touching = true;
    m_event.touchX = static_cast<uint16_t>(entry.x);
    m_event.touchY = static_cast<uint16_t>(entry.y);
}

void physicalInput::emptyTouchStack() {
    g_touchStackDepth = 0;
}

void physicalInput::resetTouchOnDisable() {
    // A touch cut off here ends cleanly: the first poll after the enable reports its release.
    if (m_touchActive) {
        m_skipTouch = true;
    }
    m_event.lastTouching = m_touchActive;
    m_event.touching = false;
    m_touchActive = false;
    m_event.heldFrames = 0;
    m_event.releasedFrames = 0;
    emptyTouchStack();
}

// A disable always counts down; an enable counts up only to 1, so nested disables need as many
// enables while repeated enables change nothing.
void physicalInput::doEnable(InputType type) {
    if (type == ALL) {
        if (m_allCount <= 0) {
            ++m_allCount;
        }
        if (m_keysCount <= 0) {
            ++m_keysCount;
        }
    } else if (type == KEYS) {
        if (m_keysCount <= 0) {
            ++m_keysCount;
        }
        return;
    }
    if (m_touchCount > 0) {
        return;
    }
    ++m_touchCount;
    if (!m_skipTouch) {
        m_event.lastTouching = false;
    }
    m_event.touching = false;
    m_touchActive = false;
    m_event.heldFrames = 0;
    m_event.releasedFrames = 0;
    emptyTouchStack();
}

void physicalInput::doDisable(InputType type) {
    switch (type) {
    case KEYS:
        --m_keysCount;
        return;
    case TOUCH:
        --m_touchCount;
        break;
    case ALL:
        --m_allCount;
        --m_keysCount;
        --m_touchCount;
        break;
    }
    resetTouchOnDisable();
}

bool physicalInput::doIsEnabled(InputType type) {
    switch (type) {
    case KEYS:
        return m_keysCount > 0;
    case TOUCH:
        return m_touchCount > 0;
    case ALL:
        return m_allCount > 0;
    }
    return false;
}

} // namespace dslib
