/*
 * An effect that marks its target for removal when it runs and then finishes. Setting its target
 * also marks the object as owned.
 */
#include "dslib/effects/KillEffect.h"

#include "dslib/scene/Object.h"

namespace dslib {

KillEffect::KillEffect(unsigned startFrame, unsigned endFrame) : EffectObject(startFrame, endFrame) {}

KillEffect::~KillEffect() = default;

void KillEffect::run() {
    m_pTarget->raiseFlags(Object::FLAG_REMOVE);
    if (m_alive) {
        finish();
    }
}

void KillEffect::setTarget(Object* target) {
    EffectObject::setTarget(target);
    if (target != nullptr) {
        target->raiseFlags(Object::FLAG_OWNED);
    }
}

}  // namespace dslib
