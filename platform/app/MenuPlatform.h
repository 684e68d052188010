// Which variant of the JSON menus the host application asks for.
#pragma once

// The JSON object factory's platform id for a device, or -1 when the factory keeps its default (a
// handheld of the older generation).
int chooseMenuPlatform(bool tablet, bool tx900);
