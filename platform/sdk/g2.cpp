// The emulated background-priority registers.
#include "sdk/g2.h"

// One priority per background, indexed by background number 0 to 3; each setter stores the int's
// bits unchanged, so a negative priority becomes a large unsigned value.
u32 DSLIBI_BGPriorities[4] = {0, 0, 0, 0};

void G2_SetBG0Priority(int priority) {
    DSLIBI_BGPriorities[0] = static_cast<u32>(priority);
}

void G2_SetBG1Priority(int priority) {
    DSLIBI_BGPriorities[1] = static_cast<u32>(priority);
}

void G2_SetBG2Priority(int priority) {
    DSLIBI_BGPriorities[2] = static_cast<u32>(priority);
}

void G2_SetBG3Priority(int priority) {
    DSLIBI_BGPriorities[3] = static_cast<u32>(priority);
}
