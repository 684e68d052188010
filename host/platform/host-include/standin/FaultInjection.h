// A test seam of the atomic files: makes every atomic file fail at one chosen step, so that tests can
// check what a writer leaves behind when a save is cut off there. Off unless a test arms it.
#pragma once
#include "standin/Export.h"

#include <cstdio>

namespace standin {

enum class AtomicFault {
    None,
    Write,   // every write into an atomic stream fails
    Flush,   // the commit's flush fails
    Sync,    // the commit's fsync fails
    Rename,  // the commit's rename over the target fails
};

// Stays armed until set back to AtomicFault::None.
STANDIN_API void setAtomicFault(AtomicFault fault);
STANDIN_API AtomicFault atomicFault();

// Used by the atomic files: whether the armed fault is this step.
STANDIN_API bool atomicFaultAt(AtomicFault step);
// With the write fault armed, a stream over the given one whose writes fail (it owns the given one);
// otherwise the given stream itself.
STANDIN_API FILE* wrapAtomicStream(FILE* stream);

}  // namespace standin
