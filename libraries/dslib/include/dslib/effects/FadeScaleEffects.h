// Effects on an object's opacity and scale: fades and scales over a frame range, and endless sine
// pulses and bounces. Opacity is 20.12 (4096 opaque); scales are 20.12 vectors.
#pragma once

#include <cstdint>

#include "dslib/core/math/Vector.h"
#include "dslib/effects/EffectObject.h"

namespace dslib {

// Opacity from a start value to a target over start .. end; a negative start opacity means the
// object's own opacity when the effect starts.
class FadeEffect : public EffectObject {
public:
    // The end frame comes first and the start frame third.
    FadeEffect(unsigned endFrame, int targetOpacity, unsigned startFrame, int startOpacity);

    void init() override;
    void run() override;

protected:
    int16_t m_startOpacity;
    int16_t m_targetOpacity;
};

// Opacity on a sine around a base value, forever; one period lasts 65536 / speed frames.
class FadePulseEffect : public EffectObject {
public:
    FadePulseEffect(unsigned speed, int amplitude, int baseOpacity);

    void run() override;

protected:
    uint32_t m_speed;
    int16_t m_amplitude;
    int16_t m_baseOpacity;
};

// Scale vector from one value to another over start .. end (end after start).
class ScaleEffect : public EffectObject {
public:
    ScaleEffect(unsigned startFrame, unsigned endFrame, basic_uVector<int> const& from, basic_uVector<int> const& to);

    void run() override;

protected:
    basic_uVector<int> m_from;
    basic_uVector<int> m_to;
};

// A scale and a fade over one frame range (end after start).
class FadeScaleEffect : public EffectObject {
public:
    FadeScaleEffect(unsigned startFrame, unsigned endFrame, basic_uVector<int> const& from,
                    basic_uVector<int> const& to, int targetOpacity, int startOpacity);

    void init() override;
    void run() override;

protected:
    basic_uVector<int> m_from;
    basic_uVector<int> m_to;
    int16_t m_startOpacity;
    int16_t m_targetOpacity;
};

// Uniform scale (s, s, 1.0) on a sine around a base scale, forever.
class ScalePulseEffect : public EffectObject {
public:
    ScalePulseEffect(int amplitude, unsigned speed, int baseScale);

    void run() override;

protected:
    int16_t m_amplitude;
    uint16_t m_speed;
    int16_t m_baseScale;
};

// As the pulse, but only the rising half of the sine: arches from the base up by the amplitude and
// back, one every 32768 / speed frames.
class ScaleBounceEffect : public EffectObject {
public:
    ScaleBounceEffect(int amplitude, unsigned speed, int baseScale);

    void run() override;

protected:
    int16_t m_amplitude;
    uint16_t m_speed;
    int16_t m_baseScale;
};

// A pulse from one uniform scale to another and back over pulse frames, then the from scale for
// pause frames, forever.
class ScalePulseDelayEffect : public EffectObject {
public:
    ScalePulseDelayEffect(int fromScale, int toScale, unsigned pulseFrames, unsigned pauseFrames);

    void run() override;

protected:
    int32_t m_fromScale;
    int32_t m_toScale;
    uint32_t m_pulseFrames;
    uint32_t m_pauseFrames;
};

}  // namespace dslib
