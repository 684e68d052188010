// The platform's input source: one touch-stack entry and the button queue per poll, with hold and
// release counters kept in its running record.
#pragma once

#include <cstdint>

#include "Kelm/InputMPI.h"
#include "dslib/input/InputEvent.h"
#include "dslib/input/InputSource.h"

struct DSLIBI_Touch;

namespace dslib {

class physicalInput : public InputSource {
public:
    physicalInput();
    ~physicalInput() override;

    void init();

    InputEvent const* doGetInput() override;
    InputSourceType doGetType() override { return PHYSICAL; }
    void doDisable(InputType type) override;
    void doEnable(InputType type) override;
    bool doIsEnabled(InputType type) override;

    // Consumes one touch-stack entry into the record.
    void processSingleTouch(DSLIBI_Touch const& entry);

    // Hooks that have nothing to do on this platform.
    void debugOverrides() {}
    void processMultiTouches() {}
    void cullEndingTouches() {}
    void maintainMultiTouches() {}
    void updateEventTouchData() {}

    static void setTouchDelay(uint64_t delay) { ms_touchDelay = delay; }
    static uint64_t getTouchDelay() { return ms_touchDelay; }

    // Platform button bits to the handheld's key bits; unmapped bits are dropped.
    static uint16_t mapButtons(uint32_t buttons);

    InputEvent const& getRecord() const { return m_event; }
    bool isTouchActive() const { return m_touchActive; }
    bool isSkippingTouch() const { return m_skipTouch; }

    static uint16_t s_keyState;
    static uint32_t s_multiTouchesLiveCount;
    static uint32_t s_multiTouchSerial;
    static Carvossa::Kelm::CButtonEventQueue s_button_event_queue;

private:
    void resetTouchOnDisable();
    static void emptyTouchStack();

    InputEvent m_event;
    uint32_t m_spare0 = 0;
    uint32_t m_spare1 = 0;
    int32_t m_allCount = 1;
    int32_t m_keysCount = 1;
    int32_t m_touchCount = 1;
    bool m_touchActive = false;
    bool m_skipTouch = false;

    static uint64_t ms_touchDelay;
};

} // namespace dslib
