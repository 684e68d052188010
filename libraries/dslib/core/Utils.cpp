#include "dslib/core/Utils.h"

#include "dslib/core/GlobalTable.h"
#include "platform/vblank/Interrupts.h"

bool g_isPimlox = false;

namespace dslib {

void clearVRAM(bool) {}

void startup(unsigned debugStreamValue) {}

void initCommon()
{
    Interrupts::init();
    theDSLib.postInitCommon();
}

}  // namespace dslib
