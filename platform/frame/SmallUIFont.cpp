#include "platform/frame/SmallUIFont.h"

// Written by titlekit from SmallUIFont.txt when the module is built.
alignas(4) const unsigned char smallUI_begin[] = {
#include "platform/frame/SmallUIFont.inc"
};
const size_t smallUI_size = sizeof(smallUI_begin);
