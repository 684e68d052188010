// Names of the OpenGL ES 1.1 enumerants. The switch is generated at configure time from the system's
// GL header (see gles11_enum.cmake), so the names are spelled exactly as the header spells them.
#include "sdk/gles11.h"

const char* GLES11_GetEnum(unsigned value) {
    switch (value) {
#include "sdk/gles11_enum_names.inc"
    default:
        return "Unknown enum ";
    }
}
