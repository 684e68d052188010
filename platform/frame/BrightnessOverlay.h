// The screen-brightness fade drawn over each finished engine frame.
#pragma once

// Draws a full-screen quad: white towards +16, black towards -16, |brightness| / 16 opaque; nothing
// for 0. Opaque from 14 up (alpha 0.87 or more), blended below.
void drawBrightnessOverlay(int brightness);
