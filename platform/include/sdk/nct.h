// Frame-time accessor the SDK-style code uses to advance frame-counted work.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// The 60 Hz ticks the last engine frame took (0 to 255).
unsigned NCT_getFrameTime(void);

#ifdef __cplusplus
}
#endif
