// OpenGL ES 1.1 debugging helpers of the emulated handheld SDK.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// The name of an OpenGL ES 1.1 enumerant as spelled in the GL header, or "Unknown enum ". Where a
// value has several names the primitive names win (0 is "GL_POINTS", 1 is "GL_LINES"); the clear
// buffer bits have no entry.
const char* GLES11_GetEnum(unsigned value);
// Prints "GLES11_Log " and a newline; the format and arguments are not used.
void GLES11_Log(const char* format, ...);

#ifdef __cplusplus
}
#endif
