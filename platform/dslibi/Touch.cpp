// The three-entry touch stack between the host glue and the engine's input source.
#include "dslibi/dslibi.h"

extern "C" {

DSLIBI_Touch g_touchStack[DSLIBI_TOUCH_STACK_SIZE];
uint32_t g_touchStackTouches[DSLIBI_TOUCH_STACK_SIZE];
int32_t g_touchStackDepth = 0;

// A full stack drops an unforced touch; a forced one (an ending touch) takes the newest entry's
// place, so the end of a touch always reaches the engine.
void DSLIBI_RegisterTouches(int count, const DSLIBI_Touch* touches, int force)
{
    if (count <= 0 || !touches)
        return;
    if (g_touchStackDepth < 0)
        g_touchStackDepth = 0;
    if (g_touchStackDepth > DSLIBI_TOUCH_STACK_SIZE - 1) {
        if (!force)
            return;
        g_touchStackDepth = DSLIBI_TOUCH_STACK_SIZE - 1;
    }
    g_touchStack[g_touchStackDepth] = touches[0];
    g_touchStackTouches[g_touchStackDepth] = 1;
    ++g_touchStackDepth;
}

void updateTempJoypad(void) {}

}  // extern "C"
