#include "dslib/effects/TemplateEffect.h"

#include "dslib/scene/RootObject.h"

namespace dslib {

// The frame loop's count of 60 Hz ticks for this engine frame.
unsigned effectFrameTime() {
    return RootObject::ms_frameTime;
}

} // namespace dslib
