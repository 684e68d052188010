// Ends its object: queued behind a blocking effect, it lets the object go once that effect is over.
#pragma once

#include "dslib/effects/EffectObject.h"

namespace dslib {

// On its first run it flags the object for removal (with the owned flag set when it became the
// target), so the parent deletes the object at its next update, and finishes itself.
class KillEffect : public EffectObject {
public:
    KillEffect(unsigned startFrame, unsigned endFrame);
    ~KillEffect() override;

    void run() override;
    void setTarget(Object* target) override;
};

}  // namespace dslib
