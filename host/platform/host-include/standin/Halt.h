// How a title that halts ends: a panic (the save-error stop, a failed engine assertion, an SDK panic).
// On the device the message stays on the screen and the title goes no further. Here the process ends
// at once, after the usage log got the title's exit record, with a status of its own, so that whoever
// ran the host can tell a halt from a normal end (0), a failure of the host's own work (1) and bad
// use (2).
#pragma once
#include "standin/Export.h"

namespace standin {

constexpr int kHaltStatus = 3;

// Appends the exit record (a system exit) to the usage log, calls the halt hook, flushes every stream
// and ends the process with kHaltStatus, running no destructors or exit handlers on the title's
// broken state.
[[noreturn]] STANDIN_API void haltTitle();

// What the host still says or does when the title halts (its closing line), called by haltTitle after
// the exit record; null for nothing. The hook must not touch the title's state.
using HaltHook = void (*)();
STANDIN_API void setHaltHook(HaltHook hook);

}  // namespace standin
