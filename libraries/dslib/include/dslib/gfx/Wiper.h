// The screen wipes: fades to black or white (the only ones that change the picture here, through the
// display brightness) and the handheld's circle, window, mosaic and line wipes, which end at once.
// Requests queue per screen; a started wipe runs as a vertical-blank handler until it is done.
#pragma once

#include "platform/vblank/Interrupts.h"

#include <cstdint>

namespace dslib {

class Wiper {
public:
    enum Effect : int {
        FADE_TO_BLACK = 0,
        FADE_TO_WHITE = 1,
        CIRCLE = 2,
        WINDOW_ANIM = 3,
        MOSAIC = 4,
        HORIZONTAL = 5,
        HORIZONTAL_OTHER = 6,
        VERTICAL = 7,
        VERTICAL_OTHER = 8,
    };

    static constexpr int kQueueSlots = 4;
    static constexpr int kStates = 8;
    static constexpr uint8_t kFree = 255;
    static constexpr uint8_t kWipeInBit = 0x40;
    static constexpr unsigned kCircleTableBytes = 384;  // 192 rows of 16 bits

    // Request data of the window animation.
    struct WindowAnimData {
        uint16_t frameCount;
        uint16_t frameData;
        const char* fileName;
    };

    struct WipeState {
        void* buffer;        // circle line table or window file, freed when the wipe ends
        const void* data;    // request data
        int16_t target;
        int16_t current;
        uint16_t frameData;
        uint8_t effect;      // Effect, bit 6 for a wipe-in, 255 when free
        int8_t speed;
        int8_t delay;
        uint8_t screen;
        uint8_t allocated;
        uint8_t active;      // 1 from the start of its handler until it ends
    };

    Wiper();
    ~Wiper();
    Wiper(const Wiper&) = delete;
    Wiper& operator=(const Wiper&) = delete;

    void wipeIn(Effect effect, bool screen, const void* data, signed char speed, signed char delay);
    void wipeOut(Effect effect, bool screen, const void* data, signed char speed, signed char delay);
    // Starts the next queued wipe of each screen that has none running.
    void postFrame();

    // Readiness counts only running wipes: a queued wipe that has not started does not count.
    bool isReady(bool screen) const;
    bool isWipeInReady(bool screen) const;
    bool isWipeOutReady(bool screen) const;
    bool isEffectActive(int effect, bool screen) const;
    bool isEmpty() const;

    // The circle wipe's line table (the handheld's horizontal-blank windows); true when there is
    // nothing to draw.
    static bool createHBlankCircle(uint16_t* table, int cx, int cy, int radius);
    static void createHBlankLine(uint16_t* table, int right, int left, int row);

    // Vertical-blank handlers: the wipe state as data; true to stay registered.
    static bool fade(void* state);
    static bool circleWipe(void* state);
    static bool windowAnim(void* state);
    static bool mosaic(void* state);
    static bool horizontalWipe(void* state);
    static bool verticalWipe(void* state);
    // True when the delay skips this step.
    static bool updateDelay(WipeState* state);

    const WipeState& getState(int index) const { return m_states[index]; }

    static uint8_t ms_wipeFrameDelay[2];

private:
    void request(Effect effect, bool screen, const void* data, signed char speed, signed char delay, bool in);
    static void freeState(WipeState* state);

    uint8_t m_writeIndex[2];
    uint8_t m_readIndex[2];
    IntrCallback m_queue[2][kQueueSlots];
    WipeState m_states[kStates];
};

}  // namespace dslib
