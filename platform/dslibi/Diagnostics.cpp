// The platform layer's CRC table set-up and GL error report.
#include "dslibi/dslibi.h"

#include "dslib/core/math/Math.h"
#include "sdk/crc32.h"
#include "sdk/os.h"

#include <GLES/gl.h>

extern "C" {

void DSLIBI_InitCRC(void)
{
    MATH_CRC32InitTable(dslib::Math::g_crc32Table);
}

void checkGLError(const char* what, const char* file, unsigned line)
{
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        OSi_Printf("GL ERROR 0x%04X (%u): %s at line %u, file %s\n", error, error, what ? what : "", line,
                   file ? file : "");
    }
}

}  // extern "C"
