// What start-up prepares before any reader runs: the CRC-32 table (paths and table lookups hash
// through it) and the engine heap, and for the save targets a player's data folder. Done once per
// fuzzing process.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "dslib/core/Memory.h"
#include "dslib/core/math/Math.h"
#include "dslibi/dslibi.h"
#include "backup_setup.h"

inline void prepareEngineOnce() {
    static const bool ready = [] {
        dslib::Math::initCRC32Table();
        dslib::Memory::init(true);
        return true;
    }();
    (void)ready;
}

// The player's data folder of the save targets (see backup_setup.h), with the CRC-32 table ready for
// the save's checksums. Returns the folder, without a trailing "/".
inline const std::string& prepareSaveFolderOnce() {
    static const std::string& path = []() -> const std::string& {
        dslib::Math::initCRC32Table();
        const std::string& folder = backupFolder("fuzz-save");
        std::snprintf(g_DOCBASE, sizeof g_DOCBASE, "%s/", folder.c_str());
        return folder;
    }();
    return path;
}
