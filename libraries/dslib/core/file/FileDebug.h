// Debug messages of the file manager and its file kinds (rejected archives, members and blocks).
#pragma once
#include "sdk/os.h"

#define DSLIB_FILE_DEBUG(...) OSi_Printf(__VA_ARGS__)
