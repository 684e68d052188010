// What the save-file targets share: a temporary players' data folder, made once per fuzzing process
// (below $BOWSHOP_TEST_TMP, else /tmp), and a page table that forgets every earlier run.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "dslib/save/BufferedForwardBackupStream.h"

inline const std::string& backupFolder(const char* prefix) {
    static const std::string path = [prefix] {
        const char* base = std::getenv("BOWSHOP_TEST_TMP");
        std::string root = base != nullptr ? base : "/tmp";
        mkdir(root.c_str(), 0755);
        std::string pattern = root + "/" + prefix + "-XXXXXX";
        if (mkdtemp(&pattern[0]) == nullptr) std::abort();
        return pattern;
    }();
    return path;
}

inline void resetPageTable() {
    dslib::BufferedForwardBackupStream::initCRCArray();
    dslib::BufferedForwardBackupStream::ms_isCRCValid.assign(dslib::BufferedForwardBackupStream::kPageCount, false);
}
