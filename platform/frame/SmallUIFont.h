// The engine's small UI font, compiled into the module so it is available without any file.
#pragma once

#include <cstddef>

extern const unsigned char smallUI_begin[];
// Bytes of font data behind smallUI_begin.
extern const size_t smallUI_size;
