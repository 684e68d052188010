/*
 * Maps a parameter type to the byte width of its value; any type not listed here is given 4 bytes.
 */
#include "dslib/resource/Param.h"

namespace dslib {

uint32_t Param::valueSize(uint32_t type)
{
    switch (type) {
    case TYPE_INT:
        return 4;
    case TYPE_BYTE:
        return 1;
    case TYPE_POINT:
        return 8;
    case TYPE_BOX:
        return 16;
    default:
        return 4;
    }
}

}  // namespace dslib
