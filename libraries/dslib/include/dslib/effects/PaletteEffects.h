// Palette rotations: a range of a sprite's palette entries cycled in place (one way round, or back
// and forth), and a range of a palette resource cycled in a private buffer that is queued for
// copying into video memory. On this platform sprites keep no palette record and the copy list
// drops what it is given, so these change nothing visible; a sprite type that keeps a record
// (NewSpriteObject::getPaletteRecord) gets the rotation. Every effect restores what it changed when
// it is removed.
#pragma once

#include <cstdint>
#include <memory>

#include "dslib/effects/EffectObject.h"
#include "dslib/resource/ResourceRef.h"

namespace dslib {

class PltResourceData;

// Time owed to a rotation: one step per period of the tick clock, measured from construction.
struct PaletteRotationClock {
    explicit PaletteRotationClock(unsigned short periodMs);

    // The steps due since the previous call: the time is carried over between calls, but at most
    // four steps are owed at once, so a late frame (or a clock that jumped) catches up only a little.
    unsigned stepsDue();

    uint64_t lastTick;
    uint64_t elapsed = 0;
    uint64_t period;  // 0 never steps
};

// What the two sprite-palette rotations share: the range, the entries saved at init (restored at
// deinit) and the optional vertical-blank registration.
class OamPalEffect : public EffectObject {
public:
    ~OamPalEffect() override;

    void init() override;
    void deinit() override;
    void run() override;

    // Takes the steps that are due on the sprite's entries.
    void doRotate();

protected:
    OamPalEffect(uint8_t firstIndex, uint8_t lastIndex, unsigned short periodMs, unsigned startFrame,
                 unsigned endFrame, bool inVBlank, bool (*vblankHandler)(void*));

    // One step over entries first .. last.
    virtual void step(uint16_t* entries) = 0;

    PaletteRotationClock m_clock;
    std::unique_ptr<uint16_t[]> m_savedEntries;
    uint8_t m_firstIndex;
    uint8_t m_lastIndex;
    bool m_inVBlank;
    bool m_initialised = false;

private:
    // The sprite's entry first, when the target is a sprite whose record holds the whole range.
    uint16_t* entries() const;

    bool (*m_vblankHandler)(void*);
};

// Moves the colours up one index per period, the last wrapping to the first.
class OamPalRotateEffect : public OamPalEffect {
public:
    OamPalRotateEffect(uint8_t firstIndex, uint8_t lastIndex, unsigned short periodMs, unsigned startFrame,
                       unsigned endFrame, bool inVBlank);

    // Rotates the effect given as data; stays registered.
    static bool oamPalRotateEffectVblankHandler(void* effect);

protected:
    void step(uint16_t* entries) override;
};

// As the rotation, reversing direction after every last − first steps.
class OamPalPingPongEffect : public OamPalEffect {
public:
    OamPalPingPongEffect(bool forward, uint8_t firstIndex, uint8_t lastIndex, unsigned short periodMs,
                         unsigned startFrame, unsigned endFrame, bool inVBlank);

    static bool oamPalPingPongEffectVblankHandler(void* effect);

protected:
    void step(uint16_t* entries) override;

    uint8_t m_stepCount = 0;
    int8_t m_direction;
};

// Cycles colours first .. last of a palette resource in a buffer of its own, queued every run for
// copying to calculateDestination(); removal queues the resource's own colours there instead.
class PalRotateEffect : public EffectObject {
public:
    PalRotateEffect(ResourceRef<PltResourceData, 0> const& palette, uint8_t firstIndex, uint8_t lastIndex,
                    unsigned short periodMs, unsigned startFrame, unsigned endFrame);
    ~PalRotateEffect() override;

    void init() override;
    void deinit() override;
    void run() override;

    // Where the colours go in video memory; none here.
    virtual void* calculateDestination();

protected:
    PaletteRotationClock m_clock;
    ResourceRef<PltResourceData, 0> m_palette;
    std::unique_ptr<uint16_t[]> m_buffer;
    uint16_t m_count = 0;
    uint8_t m_firstIndex;
    uint8_t m_lastIndex;
    bool m_initialised = false;
};

}  // namespace dslib
