/*
 * Applies one kind of transition to each object of a batch, skipping nulls and excluded objects:
 * move in, move out, fade in, fade out, or a fade-and-scale. Each can come after a random delay.
 * Every effect made is queued on its object and subscribed once to the caller's listener. The
 * moves and their delays are also subscribed once to this transition's stop event, so
 * cancelTransition can kill or finish them. A move in may spring, gliding to a point near the
 * destination before a spring takes it there. transition returns the object whose transition ends
 * last, so a caller can wait on that one.
 */
#include "dslib/effects/BatchTransition.h"

#include <algorithm>
#include <cstdint>

#include "dslib/core/math/Math.h"
#include "dslib/effects/EffectMath.h"
#include "dslib/effects/FadeScaleEffects.h"
#include "dslib/effects/MoveEffect.h"
#include "dslib/effects/SpringEffect.h"
#include "dslib/effects/StagingEffects.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/scene/Object.h"

namespace dslib {

namespace {

// Full opacity, 1.0 in the 12-bit fraction the effects use.
constexpr int OPAQUE = 4096;
// How far a springing object glides short of (or past) its destination before the spring takes it.
constexpr int SPRING_REACH = 15 << 12;
constexpr int SPRING_STIFFNESS = 1638; // 0.4
constexpr int SPRING_DAMPING = 2458;   // 0.6

// Scales of 0.5 and 1.0 on x and y, for the grow and shrink transitions.
basic_uVector<int> const HALF_SCALE(2048, 2048, 0);
basic_uVector<int> const FULL_SCALE(4096, 4096, 0);

// A screen size in pixels plus the offset, as a 20.12 distance.
int beyondScreen(int screenPixels, unsigned offset) {
    // For example, a size of 100 and an offset of 8 give 108 << 12 = 442368.
    return static_cast<int>((static_cast<uint32_t>(screenPixels) + offset) << 12);
}

// The runner sets an effect's target only when it starts it; setting it as the effect is queued lets
// a finishing cancellation put an object that still waits out its delay on its destination.
void queue(Object* object, EffectObject* effect) {
    effect->setTarget(object);
    object->pushEffect(effect);
}

} // namespace

BatchTransition::BatchTransition(unsigned duration, unsigned offset, unsigned maxDelay, unsigned minDelay,
                                 Listener<TemplateEffectFinishEvent<Object> >* listener)
    : m_pListener(listener), m_duration(duration), m_offset(offset), m_minDelay(minDelay),
      m_delayRange(maxDelay > minDelay ? maxDelay - minDelay : 1) {}

BatchTransition::~BatchTransition() = default;

Object* BatchTransition::transition(std::vector<Object*>& objects, TransitionType type, Flags<unsigned> flags) {
    // An empty exclusion list, so only null objects are skipped.
    std::vector<Object*> none;
    return transition(objects, none, type, flags);
}

Object* BatchTransition::transition(std::vector<Object*>& objects, std::vector<Object*>& excluded,
                                    TransitionType type, Flags<unsigned> flags) {
    Object* last = nullptr;
    uint32_t lastEnd = 0;
    for (Object* object : objects) {
        // Exclusion is a linear search, so each object costs one pass over excluded.
        if (object == nullptr || std::find(excluded.begin(), excluded.end(), object) != excluded.end()) {
            continue;
        }
        // Read before any change, so moves measure from where the object stands now.
        basic_sVector<int> const position = object->getPosition();

        uint32_t delay = 0;
        DelayEffect* delayEffect = nullptr;
        if (flags.test(RANDOM_DELAY)) {
            delay = m_minDelay + static_cast<uint32_t>(Math::rand(m_delayRange));
            // The delay is queued before the transition's own effects and reports to the listener
            // like them.
            delayEffect = new DelayEffect(delay);
            subscribeListenerToEffect(delayEffect);
            queue(object, delayEffect);
        }

        switch (type) {
        case MOVE_IN: {
            // With TO_UNIFORM_END every object converges on the shared end point; otherwise it
            // returns to where it stood.
            basic_sVector<int> const destination = flags.test(TO_UNIFORM_END) ? m_uniformEndPos : position;
            // The object jumps to the modified place, offscreen or the uniform start, and moves
            // back from there.
            object->setPosition(getModifiedPosition(position, flags, MOVE_IN));
            if (flags.test(SPRING)) {
                springingMoveTransition(object, destination, flags);
            } else {
                moveTransition(object, destination);
            }
            subscribeEffectToCancellationEvent(delayEffect);
            break;
        }
        case MOVE_OUT:
            // Moves from the object's current place to the modified one; without a matching flag
            // that is its own position.
            moveTransition(object, getModifiedPosition(position, flags, MOVE_OUT));
            subscribeEffectToCancellationEvent(delayEffect);
            break;
        // Kept on purpose: the fades leave their delay out of the cancellation, so a cancelled
        // staggered fade still waits out its delay.
        case FADE_IN: {
            // A start opacity of -1 makes the fade read the object's opacity when it starts, which
            // the next line sets to 0. The target is the object's own opacity under KEEP_OPACITY,
            // else full.
            auto* fade = new FadeEffect(m_duration, flags.test(KEEP_OPACITY) ? object->getOpacity() : OPAQUE, 0, -1);
            object->setOpacity(0);
            start(object, fade);
            break;
        }
        case FADE_OUT:
            // Fades to 0 from the object's opacity as it is when the fade starts.
            start(object, new FadeEffect(m_duration, 0, 0, -1));
            break;
        default:
            // Any other type: GROW scales 0.5 to 1.0 while fading in from 0; otherwise 1.0 to 0.5
            // while fading out from the current opacity.
            if (flags.test(GROW)) {
                start(object, new FadeScaleEffect(0, m_duration, HALF_SCALE, FULL_SCALE, OPAQUE, 0));
            } else {
                start(object, new FadeScaleEffect(0, m_duration, FULL_SCALE, HALF_SCALE, 0, -1));
            }
            break;
        }

        // The first object counts even when nothing lasts: a batch of zero-length transitions still
        // names an object rather than none.
        uint32_t const end = delay + m_duration;
        // For example, with a duration of 20 and delays of 10, 30 and 30, the ends are 30, 50 and
        // 50. The second object is picked, because a tie keeps the earlier one.
        if (last == nullptr || end > lastEnd) {
            last = object;
            lastEnd = end;
        }
    }
    return last;
}

void BatchTransition::cancelTransition(bool withFinish) {
    // Each effect subscribed through subscribeEffectToCancellationEvent gets this. Without finish
    // it is marked dead; with finish it finishes if still alive (see EffectObject::receive).
    send(TemplateEffectStopEvent<Object>{withFinish});
}

basic_sVector<int> BatchTransition::getModifiedPosition(basic_sVector<int> const& position, Flags<unsigned> flags,
                                                        TransitionType type) const {
    // Only the first matching flag applies, in the order above, right, below, left, uniform start
    // (move in only), uniform end (move out only). With none set the position is unchanged.
    if (flags.test(OFFSCREEN_ABOVE)) {
        // Above is a smaller y and below a larger one.
        return position - basic_Vector<int>(0, beyondScreen(LCD_HEIGHT, m_offset), 0);
    }
    if (flags.test(OFFSCREEN_RIGHT)) {
        return position + basic_Vector<int>(beyondScreen(LCD_WIDTH, m_offset), 0, 0);
    }
    if (flags.test(OFFSCREEN_BELOW)) {
        return position + basic_Vector<int>(0, beyondScreen(LCD_HEIGHT, m_offset), 0);
    }
    if (flags.test(OFFSCREEN_LEFT)) {
        return position - basic_Vector<int>(beyondScreen(LCD_WIDTH, m_offset), 0, 0);
    }
    if (flags.test(FROM_UNIFORM_START) && type == MOVE_IN) {
        return m_uniformStartPos;
    }
    if (flags.test(TO_UNIFORM_END) && type == MOVE_OUT) {
        return m_uniformEndPos;
    }
    return position;
}

void BatchTransition::moveTransition(Object* object, basic_sVector<int> destination) {
    if (object == nullptr) {
        return;
    }
    // Starting from the object's position at init, the line runs over frames 0 .. m_duration.
    start(object, new MoveLinearEffect(basic_uVector<int>(destination), true, 0, m_duration));
}

void BatchTransition::springingMoveTransition(Object* object, basic_sVector<int> destination, Flags<unsigned> flags) {
    if (object == nullptr) {
        return;
    }
    basic_uVector<int> overshoot;
    if (flags.test(FROM_UNIFORM_START)) {
        // Along the way from the uniform start; from the destination itself there is no direction,
        // and the quotient's zero divisor then gives no overshoot, so nothing moves.
        basic_uVector<int> const delta = basic_uVector<int>(destination) - m_uniformStartPos;
        // SPRING_REACH over the delta's length, as a 12-bit fraction, scales the delta to
        // SPRING_REACH long. A delta of length 60 << 12 gives a factor of 0.25, an overshoot 15
        // pixels long.
        overshoot = delta * X<int, 12u>::fromRaw(effect_math::quotient(SPRING_REACH, delta.getLen()));
    } else {
        // Without a uniform start the overshoot points to the offscreen side the object came from,
        // so the glide stops SPRING_REACH short of the destination. With no offscreen flag it is
        // zero.
        overshoot.x = flags.test(OFFSCREEN_RIGHT) ? SPRING_REACH : (flags.test(OFFSCREEN_LEFT) ? -SPRING_REACH : 0);
        overshoot.y = flags.test(OFFSCREEN_ABOVE) ? -SPRING_REACH : (flags.test(OFFSCREEN_BELOW) ? SPRING_REACH : 0);
    }
    // Returning here queues no move at all, so a moved-in object stays at the place it was put on.
    if (overshoot == VECTOR_ZERO) {
        return;
    }
    // Glide and spring each take half the duration in whole frames, so 31 frames give 15 and 15.
    auto* glide = new MoveLinearEffect(basic_uVector<int>(destination) + overshoot, true, 0, m_duration / 2);
    glide->setBlocking(true);
    start(object, glide);
    // The spring's destination is absolute, not taken from the object's start.
    auto* spring = new SpringEffect(basic_uVector<int>(destination), false, SPRING_STIFFNESS, SPRING_DAMPING, 0,
                                    m_duration / 2);
    spring->setMinVelocity(0);
    start(object, spring);
}

void BatchTransition::subscribeListenerToEffect(EffectObject* effect) {
    // The listener is optional; without one the effects report to no one.
    if (m_pListener != nullptr && effect != nullptr) {
        effect->subscribeOnce(m_pListener);
    }
}

void BatchTransition::subscribeEffectToCancellationEvent(EffectObject* effect) {
    if (effect != nullptr) {
        subscribeOnce(effect);
    }
}

void BatchTransition::start(Object* object, EffectObject* effect) {
    // The subscriptions come before queueing, which also sets the effect's target.
    subscribeListenerToEffect(effect);
    subscribeEffectToCancellationEvent(effect);
    queue(object, effect);
}

} // namespace dslib
