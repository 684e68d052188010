// The engine's frame time as the SDK-style code reads it.
#include "sdk/nct.h"

#include "dslib/scene/RootObject.h"

unsigned NCT_getFrameTime(void) {
    return dslib::RootObject::ms_frameTime;
}
