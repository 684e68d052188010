// The death-test style for tests that want the child started afresh ("threadsafe"). That style
// starts the test program again with exec; a cross build's program runs under a user-mode emulator,
// and the kernel can start it only where a binfmt handler is registered, so there the child is
// forked ("fast") instead: the statement still runs in a child process and its exit is checked.
#pragma once

#include "BuildPaths.h"

namespace test_support {

inline const char* freshChildDeathTestStyle() { return BOWSHOP_EMULATOR[0] != '\0' ? "fast" : "threadsafe"; }

}  // namespace test_support
