// The base of every object effect: a frame-counted effect on a dslib::Object that batch transitions
// can also stop from outside.
#pragma once

#include "dslib/effects/TemplateEffect.h"

namespace dslib {

class Object;

class EffectObject : public TemplateEffect<Object>, public Listener<TemplateEffectStopEvent<Object> > {
public:
    EffectObject(unsigned startFrame, unsigned endFrame);
    ~EffectObject() override;

    // true: finish with doStop() and the finish event (once: an ended effect ignores it);
    // false: end silently.
    void receive(Event<TemplateEffectStopEvent<Object> > const& event) override;
};

} // namespace dslib
