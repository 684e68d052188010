/*
 * Defines two free functions that do nothing; dummyReset always returns 0.
 */
#include "platform/vblank/DmaList.h"

namespace dslib {

int dummyReset()
{
    return 0;
}

void dummySet(...) {}

}  // namespace dslib
