// The emulated background-priority registers. Room levels set them; the sprite renderer and the
// background layers read them to place sprites and layers in depth.
#pragma once

#include "sdk/types.h"

#ifdef __cplusplus
extern "C" {
#endif

extern u32 DSLIBI_BGPriorities[4];

void G2_SetBG0Priority(int priority);
void G2_SetBG1Priority(int priority);
void G2_SetBG2Priority(int priority);
void G2_SetBG3Priority(int priority);

#ifdef __cplusplus
}
#endif
