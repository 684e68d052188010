// Brings a set of scene objects on or off screen together: moved in from beyond a screen edge or out
// past one, faded, or faded and scaled, each optionally after its own random delay and, moving in,
// optionally settling on a spring. It only builds ordinary effects and queues them on the objects;
// it can stop every effect it built, and its finish listener hears each of them finish.
#pragma once

#include <vector>

#include "dslib/core/Flags.h"
#include "dslib/core/math/Vector.h"
#include "dslib/effects/EffectObject.h"

namespace dslib {

class BatchTransition : public Sender<TemplateEffectStopEvent<Object> > {
public:
    // Any value above FADE_OUT is a fade-scale.
    enum TransitionType : unsigned { MOVE_IN = 0, MOVE_OUT = 1, FADE_IN = 2, FADE_OUT = 3, FADE_SCALE = 4 };

    enum : unsigned {
        // Where the off-screen position lies, tested in this order: beyond the top, right, bottom or
        // left edge by the screen size plus the offset.
        OFFSCREEN_ABOVE = 0x08,
        OFFSCREEN_RIGHT = 0x10,
        OFFSCREEN_BELOW = 0x20,
        OFFSCREEN_LEFT = 0x40,
        FROM_UNIFORM_START = 0x80, // moving in starts there; a spring takes its direction from it
        TO_UNIFORM_END = 0x100,    // moving in ends there, moving out goes there
        SPRING = 0x200,            // moving in ends on a spring
        RANDOM_DELAY = 0x400,
        KEEP_OPACITY = 0x800, // fading in rises to the object's own opacity, not to opaque
        GROW = 0x1000,        // a fade-scale grows in (without it: shrinks out)
    };

    // The maximum delay comes before the minimum.
    BatchTransition(unsigned duration, unsigned offset, unsigned maxDelay, unsigned minDelay,
                    Listener<TemplateEffectFinishEvent<Object> >* listener);
    // The effects outlive it, but can no longer be stopped through it.
    ~BatchTransition() override;

    void setUniformStartPos(basic_sVector<int> const& position) { m_uniformStartPos = position; }
    void setUniformEndPos(basic_sVector<int> const& position) { m_uniformEndPos = position; }

    // Starts the transition of every object of the list that is neither null nor excluded; gives the
    // one whose transition ends last (the earliest of equals), null when none was started.
    Object* transition(std::vector<Object*>& objects, std::vector<Object*>& excluded, TransitionType type,
                       Flags<unsigned> flags);
    Object* transition(std::vector<Object*>& objects, TransitionType type, Flags<unsigned> flags);

    // true: every effect still alive finishes at once (doStop, finish event); false: they all end
    // silently where they are.
    void cancelTransition(bool withFinish);

    basic_sVector<int> getModifiedPosition(basic_sVector<int> const& position, Flags<unsigned> flags,
                                           TransitionType type) const;
    void moveTransition(Object* object, basic_sVector<int> destination);
    void springingMoveTransition(Object* object, basic_sVector<int> destination, Flags<unsigned> flags);

    void subscribeListenerToEffect(EffectObject* effect);
    void subscribeEffectToCancellationEvent(EffectObject* effect);

private:
    // Subscribes the finish listener and the cancellation, then queues the effect on the object.
    void start(Object* object, EffectObject* effect);

    Listener<TemplateEffectFinishEvent<Object> >* m_pListener;
    basic_sVector<int> m_uniformStartPos;
    basic_sVector<int> m_uniformEndPos;
    unsigned m_duration;
    unsigned m_offset;
    unsigned m_minDelay;
    unsigned m_delayRange;
};

} // namespace dslib
