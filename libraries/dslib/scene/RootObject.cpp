#include "dslib/scene/RootObject.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/core/Timers.h"
#include "platform/vblank/Interrupts.h"

namespace dslib {

uint8_t RootObject::ms_frameTime = 1;
uint32_t RootObject::ms_frameCount = 0;
Object* RootObject::ms_pDraggedObject = nullptr;

RootObject::RootObject()
{
    ms_frameCount = 0;
}

RootObject::~RootObject() = default;

void RootObject::run()
{
    vblankHandler();
    if (theDSLib.m_pTimers != nullptr) {
        theDSLib.m_pTimers->update();
    }
    ++ms_frameCount;
}

}  // namespace dslib
