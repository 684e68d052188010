/*
 * Rotates ranges of 16-bit palette colours over time. OamPalEffect works in place on the palette
 * memory of a sprite target. Its init saves the range and, in vblank mode, registers a handler.
 * Rotation then comes from run or from that handler through doRotate, which asks
 * PaletteRotationClock how many periods have passed and calls the subclass's step once per period.
 * deinit writes the saved colours back. PalRotateEffect instead rotates its own copy of a loaded
 * palette resource and queues a DMA copy of that copy on every run.
 */
#include "dslib/effects/PaletteEffects.h"

#include <cstring>

#include "dslib/core/GlobalTable.h"
#include "dslib/resource/PltResourceData.h"
#include "dslib/scene/NewSpriteObject.h"
#include "platform/vblank/DmaList.h"
#include "platform/vblank/Interrupts.h"
#include "sdk/os.h"

namespace dslib {

namespace {

// A range of one entry has nothing to rotate: it ends after its first frame.
unsigned rangeEnd(uint8_t first, uint8_t last, unsigned endFrame) { return first == last ? 0 : endFrame; }
unsigned rangeStart(uint8_t first, uint8_t last, unsigned startFrame) { return first == last ? 0 : startFrame; }

// The colours move up one index, the last wrapping to the first.
void rotateUp(uint16_t* entries, unsigned count) {
    // Fewer than two entries have nothing to move, and the guard keeps count - 1 from wrapping
    // below zero when count is 0.
    if (count < 2) {
        return;
    }
    uint16_t const top = entries[count - 1];
    // memmove, not memcpy, because source and destination overlap in all but one entry; {a,b,c,d}
    // becomes {d,a,b,c}.
    std::memmove(entries + 1, entries, (count - 1) * sizeof(uint16_t));
    entries[0] = top;
}

// The colours move down one index, the first wrapping to the last.
void rotateDown(uint16_t* entries, unsigned count) {
    if (count < 2) {
        return;
    }
    uint16_t const bottom = entries[0];
    // The same overlap runs the other way here: {a,b,c,d} becomes {b,c,d,a}.
    std::memmove(entries, entries + 1, (count - 1) * sizeof(uint16_t));
    entries[count - 1] = bottom;
}

void queueCopy(void const* source, void* destination, unsigned bytes) {
    // Without a DMA list the copy is dropped and nothing is written.
    if (DmaList* dma = theDSLib.m_pDmaList) {
        dma->add(source, destination, bytes, DmaList::TRANSFER_OBJ_VRAM);  // transfer type 1
    }
}

}  // namespace

PaletteRotationClock::PaletteRotationClock(unsigned short periodMs)
    : lastTick(OS_GetTick()), period(OS_MilliSecondsToTicks(periodMs)) {}

unsigned PaletteRotationClock::stepsDue() {
    // A period of 0 never yields steps, which also keeps the loop below from spinning for ever.
    if (period == 0) {
        return 0;
    }
    uint64_t const now = OS_GetTick();
    elapsed += now - lastTick;
    lastTick = now;
    // The cap bounds the catch-up after a stall: with a period of 100 ticks and 1000 elapsed,
    // elapsed is cut to 400, giving 4 steps and leaving 0.
    if (elapsed > 4 * period) {
        elapsed = 4 * period;
    }
    unsigned steps = 0;
    // Any remainder below one period carries over to the next call: 250 ticks at period 100 give 2
    // steps now and keep 50.
    while (elapsed >= period) {
        elapsed -= period;
        ++steps;
    }
    return steps;
}

OamPalEffect::OamPalEffect(uint8_t firstIndex, uint8_t lastIndex, unsigned short periodMs, unsigned startFrame,
                           unsigned endFrame, bool inVBlank, bool (*vblankHandler)(void*))
    : EffectObject(rangeStart(firstIndex, lastIndex, startFrame), rangeEnd(firstIndex, lastIndex, endFrame)),
      m_clock(periodMs),
      m_firstIndex(firstIndex),
      m_lastIndex(lastIndex),
      m_inVBlank(inVBlank),
      m_vblankHandler(vblankHandler) {}

OamPalEffect::~OamPalEffect() { deinit(); }

uint16_t* OamPalEffect::entries() const {
    // By type, not by class id: a sprite game object answers the sprite object's id too, but is none.
    NewSpriteObject* sprite = dynamic_cast<NewSpriteObject*>(m_pTarget);
    if (sprite == nullptr) {
        return nullptr;
    }
    NewSpriteObject::PaletteRecord const* record = sprite->getPaletteRecord();
    // A reversed range or one reaching past the palette memory is not rotated: the copies would run
    // outside it.
    if (record == nullptr || record->memory == nullptr || (record->byteOffset & 1u) != 0 || m_firstIndex > m_lastIndex ||
        uint64_t(record->byteOffset / 2) + m_lastIndex >= record->entryCount) {
        return nullptr;
    }
    // An odd byteOffset is refused because it falls between 16-bit entries. With byteOffset 32,
    // first 3, last 7 and entryCount 32, the check passes (16 + 7 = 23 < 32), and the result
    // points at entry 19.
    return record->memory + record->byteOffset / 2 + m_firstIndex;
}

void OamPalEffect::init() {
    NewSpriteObject* sprite = dynamic_cast<NewSpriteObject*>(m_pTarget);
    // A second init does nothing, so the saved copy is never overwritten with colours that have
    // already been rotated.
    if (m_initialised || sprite == nullptr) {
        return;
    }
    NewSpriteObject::PaletteRecord const* record = sprite->getPaletteRecord();
    uint16_t const* range = entries();
    // A locked record is left alone: nothing is saved, no handler is added and the effect stays
    // uninitialised, so doRotate and deinit do nothing.
    if (record == nullptr || record->locked || range == nullptr) {
        return;
    }
    unsigned const count = m_lastIndex - m_firstIndex + 1u;
    // This copy is what deinit writes back, restoring the colours as they were before the first
    // rotation.
    m_savedEntries.reset(new uint16_t[count]);
    std::memcpy(m_savedEntries.get(), range, count * sizeof(uint16_t));
    if (m_inVBlank) {
        // In vblank mode only this handler drives the rotation, with the effect as its argument,
        // and run does nothing.
        Interrupts::addVBlankHandler(m_vblankHandler, static_cast<OamPalEffect*>(this));
    }
    m_initialised = true;
}

void OamPalEffect::deinit() {
    if (!m_initialised) {
        return;
    }
    // The flag drops before the handler is removed, so a vblank that fires in between finds the
    // effect uninitialised and leaves the range alone.
    m_initialised = false;
    if (m_inVBlank) {
        Interrupts::removeVBlankHandler(m_vblankHandler, static_cast<OamPalEffect*>(this));
    }
    // The range is looked up again: if the target or its record no longer qualifies, the saved
    // colours are discarded without being written.
    if (uint16_t* range = entries()) {
        std::memcpy(range, m_savedEntries.get(), (m_lastIndex - m_firstIndex + 1u) * sizeof(uint16_t));
    }
    m_savedEntries.reset();
}

void OamPalEffect::run() {
    if (!m_inVBlank) {
        doRotate();
    }
}

void OamPalEffect::doRotate() {
    // The range is fetched on every call, so a palette record that moved or went away since init
    // is followed or skipped.
    uint16_t* range = m_initialised ? entries() : nullptr;
    if (range == nullptr || m_clock.period == 0) {
        return;
    }
    // step runs once per due period; with the clock's cap that is at most four rotations per call.
    for (unsigned steps = m_clock.stepsDue(); steps > 0; --steps) {
        step(range);
    }
}

OamPalRotateEffect::OamPalRotateEffect(uint8_t firstIndex, uint8_t lastIndex, unsigned short periodMs,
                                       unsigned startFrame, unsigned endFrame, bool inVBlank)
    : OamPalEffect(firstIndex, lastIndex, periodMs, startFrame, endFrame, inVBlank, &oamPalRotateEffectVblankHandler) {}

// Casts the registered argument back to the effect and rotates it; the result is always true.
bool OamPalRotateEffect::oamPalRotateEffectVblankHandler(void* effect) {
    static_cast<OamPalEffect*>(effect)->doRotate();
    return true;
}

void OamPalRotateEffect::step(uint16_t* entries) { rotateUp(entries, m_lastIndex - m_firstIndex + 1u); }

OamPalPingPongEffect::OamPalPingPongEffect(bool forward, uint8_t firstIndex, uint8_t lastIndex,
                                           unsigned short periodMs, unsigned startFrame, unsigned endFrame,
                                           bool inVBlank)
    : OamPalEffect(firstIndex, lastIndex, periodMs, startFrame, endFrame, inVBlank,
                   &oamPalPingPongEffectVblankHandler),
      m_direction(forward ? 1 : -1) {}

bool OamPalPingPongEffect::oamPalPingPongEffectVblankHandler(void* effect) {
    static_cast<OamPalEffect*>(effect)->doRotate();
    return true;
}

// Rotates one way for (last - first) steps and then turns, which brings the range back to its
// starting order before it moves the other way. For indices 4 to 7 it rotates up three times, then
// down three times.
void OamPalPingPongEffect::step(uint16_t* entries) {
    unsigned const count = m_lastIndex - m_firstIndex + 1u;
    if (m_direction > 0) {
        rotateUp(entries, count);
    } else {
        rotateDown(entries, count);
    }
    ++m_stepCount;
    if (m_stepCount == static_cast<uint8_t>(m_lastIndex - m_firstIndex)) {
        m_stepCount = 0;
        m_direction = static_cast<int8_t>(-m_direction);
    }
}

PalRotateEffect::PalRotateEffect(ResourceRef<PltResourceData, 0> const& palette, uint8_t firstIndex,
                                 uint8_t lastIndex, unsigned short periodMs, unsigned startFrame, unsigned endFrame)
    : EffectObject(rangeStart(firstIndex, lastIndex, startFrame), rangeEnd(firstIndex, lastIndex, endFrame)),
      m_clock(periodMs),
      m_palette(palette),
      m_firstIndex(firstIndex),
      m_lastIndex(lastIndex) {
    // The resource stays loaded for the life of the effect and is unloaded in the destructor;
    // without a loader neither happens.
    if (ResourceLoader* loader = m_palette.getLoader()) {
        loader->load();
    }
}

PalRotateEffect::~PalRotateEffect() {
    if (ResourceLoader* loader = m_palette.getLoader()) {
        loader->unload();
    }
}

void* PalRotateEffect::calculateDestination() { return nullptr; }

void PalRotateEffect::init() {
    if (m_initialised) {
        return;
    }
    PltResourceData const* palette = m_palette.getData();
    // Only a range inside the loaded colours is copied; any other leaves the effect idle.
    if (palette == nullptr || palette->m_colours == nullptr || m_firstIndex > m_lastIndex ||
        (m_lastIndex + 1u) * sizeof(uint16_t) > palette->m_colourBytes) {
        return;
    }
    // m_count is the inclusive length: first 2 and last 5 give 4 colours, and the check above then
    // needs (5 + 1) * 2 = 12 bytes of colours.
    m_count = static_cast<uint16_t>(m_lastIndex - m_firstIndex + 1u);
    m_buffer.reset(new uint16_t[m_count]);
    std::memcpy(m_buffer.get(), palette->m_colours + m_firstIndex * sizeof(uint16_t), m_count * sizeof(uint16_t));
    m_initialised = true;
}

void PalRotateEffect::run() {
    if (!m_initialised) {
        return;
    }
    // Only the buffer is rotated; the whole buffer is queued for DMA on every run, even when no
    // step was due.
    for (unsigned steps = m_clock.stepsDue(); steps > 0; --steps) {
        rotateUp(m_buffer.get(), m_count);
    }
    queueCopy(m_buffer.get(), calculateDestination(), m_count * sizeof(uint16_t));
}

void PalRotateEffect::deinit() {
    if (!m_initialised) {
        return;
    }
    m_initialised = false;
    m_buffer.reset();
    if (PltResourceData const* palette = m_palette.getData()) {
        // Restoring queues the palette's whole colour data, not just the rotated range.
        queueCopy(palette->m_colours, calculateDestination(), palette->m_colourBytes);
    }
}

}  // namespace dslib
