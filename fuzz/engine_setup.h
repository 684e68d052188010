// What start-up prepares before any reader runs: the CRC-32 table (paths and table lookups hash
// through it) and the engine heap, and for the save targets a player's data folder. Done once per
// fuzzing process.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "dslib/core/Memory.h"
#include "dslib/core/math/Math.h"
#include "dslibi/dslibi.h"

inline void prepareEngineOnce() {
    static const bool ready = [] {
        dslib::Math::initCRC32Table();
        dslib::Memory::init(true);
        return true;
    }();
    (void)ready;
}

// A fresh folder under $BOWSHOP_TEST_TMP (or /tmp) made the player's data folder, with the CRC-32
// table ready for the save's checksums. Returns the folder, without a trailing "/".
inline const std::string& prepareSaveFolderOnce() {
    static const std::string path = [] {
        dslib::Math::initCRC32Table();
        const char* base = std::getenv("BOWSHOP_TEST_TMP");
        std::string root = base != nullptr ? base : "/tmp";
        mkdir(root.c_str(), 0755);
        std::string pattern = root + "/fuzz-save-XXXXXX";
        if (mkdtemp(&pattern[0]) == nullptr) std::abort();
        std::snprintf(g_DOCBASE, sizeof g_DOCBASE, "%s/", pattern.c_str());
        return pattern;
    }();
    return path;
}
