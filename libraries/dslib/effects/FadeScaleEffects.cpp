/*
 * Opacity and scale effects driven by the frame counter. The one-shot fades and scales interpolate
 * from a start to a target value by the effect's progress. The endless pulse effects take their
 * value from a sine of the counter times a speed, around a base. Fades with a negative start
 * opacity read the object's opacity when they start. Most effects keep their opacity, amplitude
 * and base arguments in 16-bit members.
 */
#include "dslib/effects/FadeScaleEffects.h"

#include "dslib/effects/EffectMath.h"
#include "dslib/scene/Object.h"

namespace dslib {

using namespace effect_math;

namespace {

// The 16-bit members keep the low 16 bits of their arguments.
int16_t low16(int value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

// A negative start opacity is taken from the object (nothing set); otherwise it is set. Running
// twice (at the start and in the first update) changes nothing.
void startFade(Object* target, int16_t& startOpacity) {
    if (startOpacity < 0) {
        startOpacity = static_cast<int16_t>(target->getOpacity());
    } else {
        target->setOpacity(startOpacity);
    }
}

// base + (sine × amplitude) >> 12: the product of two 16-bit values shifted, not rounded.
int sineAround(int base, int amplitude, uint32_t angle) {
    return base + ((sine(static_cast<uint16_t>(angle)) * amplitude) >> 12);
}

// x and y take s, while z stays at 1.0.
basic_sVector<int> uniformScale(int s) { return basic_sVector<int>(s, s, 4096); }

}  // namespace

FadeEffect::FadeEffect(unsigned endFrame, int targetOpacity, unsigned startFrame, int startOpacity)
    : EffectObject(startFrame, endFrame), m_startOpacity(low16(startOpacity)), m_targetOpacity(low16(targetOpacity)) {}

void FadeEffect::init() { startFade(m_pTarget, m_startOpacity); }

void FadeEffect::run() {
    // From the end frame on the opacity is the target exactly, with no interpolation residue.
    if (m_counter < m_endFrame) {
        m_pTarget->setOpacity(interpolate(m_startOpacity, m_targetOpacity, progress(m_counter, m_startFrame, m_endFrame)));
    } else {
        m_pTarget->setOpacity(m_targetOpacity);
    }
}

FadePulseEffect::FadePulseEffect(unsigned speed, int amplitude, int baseOpacity)
    : EffectObject(0, ENDLESS), m_speed(speed), m_amplitude(low16(amplitude)), m_baseOpacity(low16(baseOpacity)) {}

// The product is cut to 16 bits in sineAround, so a speed of 1024 repeats every 64 frames.
void FadePulseEffect::run() { m_pTarget->setOpacity(sineAround(m_baseOpacity, m_amplitude, m_speed * m_counter)); }

ScaleEffect::ScaleEffect(unsigned startFrame, unsigned endFrame, basic_uVector<int> const& from,
                         basic_uVector<int> const& to)
    : EffectObject(startFrame, endFrame), m_from(from), m_to(to) {}

void ScaleEffect::run() {
    m_pTarget->setScale(interpolate(m_from, m_to, progress(m_counter, m_startFrame, m_endFrame)));
}

FadeScaleEffect::FadeScaleEffect(unsigned startFrame, unsigned endFrame, basic_uVector<int> const& from,
                                 basic_uVector<int> const& to, int targetOpacity, int startOpacity)
    : EffectObject(startFrame, endFrame),
      m_from(from),
      m_to(to),
      m_startOpacity(low16(startOpacity)),
      m_targetOpacity(low16(targetOpacity)) {}

void FadeScaleEffect::init() { startFade(m_pTarget, m_startOpacity); }

void FadeScaleEffect::run() {
    int const p = progress(m_counter, m_startFrame, m_endFrame);
    m_pTarget->setOpacity(interpolate(m_startOpacity, m_targetOpacity, p));
    m_pTarget->setScale(interpolate(m_from, m_to, p));
}

ScalePulseEffect::ScalePulseEffect(int amplitude, unsigned speed, int baseScale)
    : EffectObject(0, ENDLESS),
      m_amplitude(low16(amplitude)),
      m_speed(static_cast<uint16_t>(speed)),
      m_baseScale(low16(baseScale)) {}

void ScalePulseEffect::run() {
    // The angle covers the full 16-bit turn, as in the fade pulse.
    m_pTarget->setScale(uniformScale(sineAround(m_baseScale, m_amplitude, (m_speed * m_counter) & 0xFFFFu)));
}

ScaleBounceEffect::ScaleBounceEffect(int amplitude, unsigned speed, int baseScale)
    : EffectObject(0, ENDLESS),
      m_amplitude(low16(amplitude)),
      m_speed(static_cast<uint16_t>(speed)),
      m_baseScale(low16(baseScale)) {}

void ScaleBounceEffect::run() {
    // The mask keeps the angle in the lower half of the 16-bit range, so each cycle covers half
    // the sine's period and then starts over.
    m_pTarget->setScale(uniformScale(sineAround(m_baseScale, m_amplitude, (m_speed * m_counter) & 0x7FFFu)));
}

ScalePulseDelayEffect::ScalePulseDelayEffect(int fromScale, int toScale, unsigned pulseFrames, unsigned pauseFrames)
    : EffectObject(0, ENDLESS),
      m_fromScale(fromScale),
      m_toScale(toScale),
      m_pulseFrames(pulseFrames),
      m_pauseFrames(pauseFrames) {}

void ScalePulseDelayEffect::run() {
    uint32_t const cycle = m_pulseFrames + m_pauseFrames;
    // A cycle that wraps to 0 leaves the counter whole rather than dividing by zero.
    uint32_t const b = cycle != 0 ? m_counter % cycle : m_counter;
    // Between pulses the scale rests at fromScale.
    int s = m_fromScale;
    if (b < m_pulseFrames) {
        // The pulse maps onto a full turn starting a quarter turn back. With a pulse of 20 frames,
        // b = 10 gives (10 << 16) / 20 = 32768, minus 16384 = 16384, the pulse's middle.
        uint32_t const angle = ((b << 16) / m_pulseFrames - 16384u) & 0xFFFFu;
        int const weight = (sine(static_cast<uint16_t>(angle)) + 4096) >> 1;  // 0 at the pulse's edges, 1.0 in its middle
        s = interpolate(m_fromScale, m_toScale, weight);
    }
    m_pTarget->setScale(uniformScale(s));
}

}  // namespace dslib
