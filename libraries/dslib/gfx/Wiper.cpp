/*
 * Runs screen transitions one after another per screen: fades, mosaic, circle, window animation
 * and wipes. request takes a free state from a fixed pool and fills in its start, end and signed
 * speed from the effect table. It then queues the state with the effect's handler in a small ring
 * buffer. Once the screen has no active state, postFrame starts the next queued wipe by adding its
 * handler to the vertical-blank table. Each handler steps its state, and when done it frees the
 * state and returns false; the queries scan the pool.
 */
#include "dslib/gfx/Wiper.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/core/Memory.h"
#include "dslib/core/file/File.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslibi/dslibi.h"

#include <cstring>

namespace dslib {

// Per-screen frame counters shared by every wipe on that screen; see updateDelay.
uint8_t Wiper::ms_wipeFrameDelay[2] = {0, 0};

namespace {

using Handler = bool (*)(void*);

struct EffectRow {
    Handler handler;
    int16_t inCurrent, inTarget, inSign;
    int16_t outCurrent, outTarget, outSign;
};

// Per effect: wipe-in current, target and the sign of the speed, then the same for the wipe-out.
// The window animation's values come from its request data.
const EffectRow kEffects[] = {
    {Wiper::fade, -16, 0, +1, 0, -16, -1},
    {Wiper::fade, 16, 0, -1, 0, 16, +1},
    {Wiper::circleWipe, 0, 200, +1, 200, 0, -1},
    {Wiper::windowAnim, 0, 0, +1, 0, 0, -1},
    {Wiper::mosaic, 15, 0, -1, 0, 15, +1},
    {Wiper::horizontalWipe, 96, 0, -1, 0, 96, +1},
    {Wiper::horizontalWipe, 0, 96, +1, 96, 0, -1},
    {Wiper::verticalWipe, 128, 0, -1, 0, 128, +1},
    {Wiper::verticalWipe, 0, 128, +1, 128, 0, -1},
};

constexpr int kEffectCount = sizeof(kEffects) / sizeof(kEffects[0]);

Wiper::WipeState* asState(void* data) { return static_cast<Wiper::WipeState*>(data); }

int screenIndex(bool screen) { return screen ? 1 : 0; }

}  // namespace

Wiper::Wiper() : m_writeIndex{0, 0}, m_readIndex{0, 0}
{
    std::memset(m_queue, 0, sizeof(m_queue));
    std::memset(m_states, 0, sizeof(m_states));
    for (WipeState& state : m_states) {
        // Every state starts free and on screen 1.
        state.effect = kFree;
        state.screen = 1;
    }
}

Wiper::~Wiper()
{
    // Running wipes leave the vertical-blank table, which would otherwise call into freed states.
    for (WipeState& state : m_states) {
        if (state.effect == kFree)
            continue;
        // The table row is found from the effect index with the wipe-in bit removed.
        const Handler handler = state.effect != kFree ? kEffects[(state.effect & ~kWipeInBit) % kEffectCount].handler : nullptr;
        if (state.active && handler)
            Interrupts::removeVBlankHandler(handler, &state);
        freeState(&state);
    }
}

void Wiper::freeState(WipeState* state)
{
    if (state->buffer) {
        Memory::free(state->buffer);
        state->buffer = nullptr;
    }
    state->effect = kFree;
    state->active = 0;
    state->allocated = 0;
}

void Wiper::wipeIn(Effect effect, bool screen, const void* data, signed char speed, signed char delay)
{
    request(effect, screen, data, speed, delay, true);
}

void Wiper::wipeOut(Effect effect, bool screen, const void* data, signed char speed, signed char delay)
{
    request(effect, screen, data, speed, delay, false);
}

void Wiper::request(Effect effect, bool screen, const void* data, signed char speed, signed char delay, bool in)
{
    // Only the screen-true queue is ever filled; every query for screen false answers ready.
    if (!screen)
        return;
    // A request that could never run would hold its state and keep the screen waiting: refused.
    const int value = static_cast<int>(effect);
    if (value < 0 || value >= kEffectCount || (effect == WINDOW_ANIM && data == nullptr))
        return;
    const int s = screenIndex(screen);
    // The write index advances before the slot is written, and reaching the read index means full,
    // so one slot always stays unused.
    const uint8_t slot = static_cast<uint8_t>((m_writeIndex[s] + 1) % kQueueSlots);
    if (slot == m_readIndex[s])
        return;  // three requests already wait: a fourth would make the queue look empty

    WipeState* state = nullptr;
    for (WipeState& candidate : m_states) {
        // Takes the first pool state whose effect has bit 0x80 set. If there is none, the request
        // is dropped.
        if (candidate.effect & 0x80) {
            state = &candidate;
            break;
        }
    }
    if (!state)
        return;

    // Cleared in full so that no buffer, data or speed from an earlier wipe survives.
    std::memset(state, 0, sizeof(*state));
    state->allocated = 1;
    state->active = 0;
    state->effect = static_cast<uint8_t>(value | (in ? kWipeInBit : 0));
    state->screen = 1;
    state->delay = delay;
    state->data = data;

    const EffectRow& row = kEffects[value];
    const int sign = in ? row.inSign : row.outSign;
    state->current = in ? row.inCurrent : row.outCurrent;
    state->target = in ? row.inTarget : row.outTarget;
    // Example: a row-0 wipe-in with speed 2 starts at -16 and steps +2 to 0 in 8 steps. A row-1
    // wipe-in with speed 2 starts at 16 and steps -2.
    state->speed = static_cast<int8_t>(sign * speed);

    if (effect == CIRCLE) {
        state->buffer = Memory::alloc(kCircleTableBytes);
    } else if (effect == WINDOW_ANIM) {
        const WindowAnimData* anim = static_cast<const WindowAnimData*>(data);
        state->frameData = anim->frameData;
        const int16_t frames = static_cast<int16_t>(anim->frameCount);
        // Frame indices replace the table's zeros. A wipe-in counts from 0 up to frameCount; a
        // wipe-out counts from frameCount - 1 down to 0.
        state->current = in ? 0 : static_cast<int16_t>(frames - 1);
        state->target = in ? frames : 0;
        FileMan* files = theDSLib.m_pFileMan;
        Ref<File> file = files && anim->fileName ? files->get(anim->fileName) : Ref<File>();
        // An unreadable file leaves no buffer; the wipe still runs and ends at once.
        if (anim->fileName && !file) DSLIBI_ReportMissingData(DSLIBI_DATA_FILE, anim->fileName, "not found");
        if (file && file->exists() && file->getLength() > 0) {
            const unsigned length = file->getLength();
            state->buffer = Memory::alloc(length);
            if (state->buffer)
                file->readRaw(state->buffer, length);
        }
    }

    // The queue entry is written only after the state is complete.
    m_writeIndex[s] = slot;
    m_queue[s][slot].data = state;
    m_queue[s][slot].callback = row.handler;
}

void Wiper::postFrame()
{
    for (int s = 0; s < 2; ++s) {
        // Only screen 1 ever has entries. A queued wipe waits while any state on its screen is
        // active.
        if (m_readIndex[s] == m_writeIndex[s] || !isReady(s != 0))
            continue;
        // The read index points at the last consumed slot, so it moves before the read.
        m_readIndex[s] = static_cast<uint8_t>((m_readIndex[s] + 1) % kQueueSlots);
        IntrCallback& slot = m_queue[s][m_readIndex[s]];
        WipeState* state = asState(slot.data);
        // Marked active before the handler is installed, so isReady reports busy from this frame
        // on.
        state->active = 1;
        if (!Interrupts::addVBlankHandler(slot)) {
            // No room in the vertical-blank table: the wipe finishes at once instead of never.
            if ((state->effect & ~kWipeInBit) <= FADE_TO_WHITE)
                DSLIBI_SetScreenBrightness(state->target);
            freeState(state);
        }
    }
}

bool Wiper::isReady(bool screen) const
{
    for (const WipeState& state : m_states) {
        // Queued states that have not started are inactive and do not count here, though isEmpty
        // counts them.
        if (state.active && state.screen == static_cast<uint8_t>(screen))
            return false;
    }
    return true;
}

bool Wiper::isWipeInReady(bool screen) const
{
    for (const WipeState& state : m_states) {
        if (state.active && state.screen == static_cast<uint8_t>(screen) && (state.effect & kWipeInBit))
            return false;
    }
    return true;
}

bool Wiper::isWipeOutReady(bool screen) const
{
    for (const WipeState& state : m_states) {
        if (state.active && state.screen == static_cast<uint8_t>(screen) && !(state.effect & kWipeInBit))
            return false;
    }
    return true;
}

bool Wiper::isEffectActive(int effect, bool screen) const
{
    for (const WipeState& state : m_states) {
        // Compares the whole effect byte, so a running wipe-in matches only when `effect` includes
        // kWipeInBit.
        if (state.active && state.effect == static_cast<uint8_t>(effect) && state.screen == static_cast<uint8_t>(screen))
            return true;
    }
    return false;
}

bool Wiper::isEmpty() const
{
    for (const WipeState& state : m_states) {
        if (state.effect != kFree)
            return false;
    }
    return true;
}

bool Wiper::updateDelay(WipeState* state)
{
    // Trace with delay 2 and the counter at 0: the first call reloads 2 and steps, the next two
    // count down and skip, and the fourth steps again. The effect therefore moves every delay + 1
    // calls, and the counter is shared by all wipes on that screen.
    if (state->delay <= 0)
        return false;
    uint8_t& counter = ms_wipeFrameDelay[state->screen & 1];
    if (counter != 0) {
        --counter;
        return true;
    }
    counter = static_cast<uint8_t>(state->delay);
    return false;
}

bool Wiper::fade(void* data)
{
    WipeState* state = asState(data);
    if (!updateDelay(state)) {
        if (state->speed == 0) {
            // A fade that would never move reaches its target in one step instead.
            state->current = state->target;
        } else {
            // Overshoot is clamped. For example, from -16 with speed +3 the values run -13, ...,
            // -1, then 2 is cut back to 0.
            state->current = static_cast<int16_t>(state->current + state->speed);
            if (state->speed > 0 && state->current > state->target)
                state->current = state->target;
            if (state->speed < 0 && state->current < state->target)
                state->current = state->target;
        }
        DSLIBI_SetScreenBrightness(state->current);
    }
    // Checked even on skipped frames. After freeState, returning false ends the wipe.
    if (state->current == state->target) {
        freeState(state);
        return false;
    }
    return true;
}

bool Wiper::mosaic(void* data)
{
    WipeState* state = asState(data);
    // A mosaic only waits out its delay, then ends.
    if (updateDelay(state))
        return true;
    freeState(state);
    return false;
}

bool Wiper::circleWipe(void* data)
{
    // Ends on its first call and frees any circle table.
    freeState(asState(data));
    return false;
}

bool Wiper::windowAnim(void* data)
{
    freeState(asState(data));
    return false;
}

bool Wiper::horizontalWipe(void* data)
{
    freeState(asState(data));
    return false;
}

bool Wiper::verticalWipe(void* data)
{
    freeState(asState(data));
    return false;
}

void Wiper::createHBlankLine(uint16_t* table, int right, int left, int row)
{
    // Rows outside the screen or beyond the table are ignored.
    if (row < 0 || row >= LCD_HEIGHT || row >= static_cast<int>(kCircleTableBytes / 2))
        return;
    const int maxX = LCD_WIDTH - 1;
    right = right < 0 ? 0 : right > maxX ? maxX : right;
    left = left < 0 ? 0 : left > maxX ? maxX : left;
    // Both edges are clamped to the screen first; the right edge goes in the low byte and the left
    // edge in the high byte.
    table[row] = static_cast<uint16_t>((right & 0xFF) | ((left & 0xFF) << 8));
}

bool Wiper::createHBlankCircle(uint16_t* table, int cx, int cy, int radius)
{
    // A radius outside 1..199 leaves the table untouched and returns true; drawing returns false.
    if (radius <= 0 || radius >= 200)
        return true;
    for (unsigned row = 0; row < kCircleTableBytes / 2; ++row)
        table[row] = 0xFFFF;
    int r = radius;
    // Midpoint circle: each step fills four spans mirrored across the octants, and d decides when
    // r shrinks. Radius 3 trace: d starts at -2, i = 0 fills rows cy±3 and row cy, then d becomes
    // 1. At i = 1, r drops to 2 and d becomes 2. At i = 2, r drops to 1, so the loop ends at i =
    // 3.
    int d = 1 - r;
    for (int i = 0; i <= r; ++i) {
        createHBlankLine(table, cx + i, cx - i, cy + r);
        createHBlankLine(table, cx + r, cx - r, cy + i);
        createHBlankLine(table, cx + i, cx - i, cy - r);
        createHBlankLine(table, cx + r, cx - r, cy - i);
        if (d < 0) {
            d += 2 * i + 3;
        } else {
            d += 2 * (i - r) + 5;
            r -= 1;
        }
    }
    return false;
}

}  // namespace dslib
