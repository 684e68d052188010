// The small effects that stage a sequence on an object: show or hide it, wait a number of frames or
// for the screen wipes, start or stop its sprite animation. All but the visibility effect finish
// themselves from their run.
#pragma once

#include <cstdint>

#include "dslib/effects/EffectObject.h"

namespace dslib {

// Shows or hides the object (runs at counters 0 and 1).
class VisibleEffect : public EffectObject {
public:
    explicit VisibleEffect(bool visible);

    void run() override;

protected:
    bool m_visible;
};

// A blocking wait: finishes during its n-th run, holding back what is queued behind it until then.
class DelayEffect : public EffectObject {
public:
    explicit DelayEffect(unsigned frames);

    void run() override;

protected:
    uint32_t m_framesLeft;
};

// Waits, from its second run on, until no wipe is pending on the screens selected by the flags
// (bit 0: the top screen, bit 1: the other). Not blocking unless made so.
class DelayForWipeEffect : public EffectObject {
public:
    enum : uint32_t { WIPE_TOP = 0x1, WIPE_BOTTOM = 0x2 };

    explicit DelayForWipeEffect(unsigned wipeFlags);

    void run() override;

protected:
    uint32_t m_wipeFlags;
};

// Starts the target sprite's animation, once; on anything but a sprite object it only finishes.
class AnimateEffect : public EffectObject {
public:
    AnimateEffect(bool loop, bool reverse);

    void run() override;

protected:
    bool m_loop;
    bool m_reverse;
};

// Stops the target sprite's animation where it is, or back on frame 0 with rewind.
class StopAnimationEffect : public EffectObject {
public:
    explicit StopAnimationEffect(bool rewind);

    void run() override;

protected:
    bool m_rewind;
};

}  // namespace dslib
