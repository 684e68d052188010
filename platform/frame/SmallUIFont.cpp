#include "platform/frame/SmallUIFont.h"

// No font image is built in yet: the array only gives the static font an address.
alignas(4) const unsigned char smallUI_begin[1] = {0};
const size_t smallUI_size = 0;
