/*
 * Stores the set brightness; nonzero counts as fading in frame reports.
 */
#include "dslibi/dslibi.h"

extern "C" {

int32_t g_screenBrightness = 16;

void DSLIBI_SetScreenBrightness(int brightness)
{
    g_screenBrightness = brightness;
}

}  // extern "C"
