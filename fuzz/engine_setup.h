// What start-up prepares before any reader runs: the CRC-32 table (paths and table lookups hash
// through it) and the engine heap. Done once per fuzzing process.
#pragma once

#include "dslib/core/Memory.h"
#include "dslib/core/math/Math.h"

inline void prepareEngineOnce() {
    static const bool ready = [] {
        dslib::Math::initCRC32Table();
        dslib::Memory::init(true);
        return true;
    }();
    (void)ready;
}
