#include "platform/vblank/Interrupts.h"

namespace dslib {

void Interrupts::init() {}

void vblankHandler() {}

}  // namespace dslib
