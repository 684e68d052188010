/*
 * Handles the stop event for an effect. A stop without finish marks the effect dead at once; a
 * stop with finish runs finish on an effect still alive.
 */
#include "dslib/effects/EffectObject.h"

namespace dslib {

EffectObject::EffectObject(unsigned startFrame, unsigned endFrame) : TemplateEffect<Object>(startFrame, endFrame) {}

EffectObject::~EffectObject() = default;

void EffectObject::receive(Event<TemplateEffectStopEvent<Object> > const& event) {
    if (!event.data->finish) {
        m_alive = false;
        return;
    }
    if (m_alive) {
        finish();
    }
}

} // namespace dslib
