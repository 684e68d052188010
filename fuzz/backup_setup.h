// What the save-file targets share: a temporary players' data folder, made once per fuzzing process
// and removed when it ends, and a page table that forgets every earlier run.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "dslib/save/BufferedForwardBackupStream.h"

namespace backup_setup_detail {
inline std::string& folder() {
    static std::string path;
    return path;
}
inline void removeFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder(), ignored);
}
}  // namespace backup_setup_detail

// Every run commits the save as the device does: a new file, fsync, rename and fsync of the folder.
// On a disk each commit waits tens of milliseconds for the disk and the targets ran some 30 inputs a
// second; the folder is kept in memory (/dev/shm) where there is one, $BOWSHOP_TEST_TMP when set.
inline const std::string& backupFolder(const char* prefix) {
    static const std::string& path = [prefix]() -> const std::string& {
        const char* base = std::getenv("BOWSHOP_TEST_TMP");
        std::string root = base != nullptr ? base : access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm" : "/tmp";
        mkdir(root.c_str(), 0755);
        std::string pattern = root + "/" + prefix + "-XXXXXX";
        if (mkdtemp(&pattern[0]) == nullptr) std::abort();
        backup_setup_detail::folder() = pattern;
        std::atexit(&backup_setup_detail::removeFolder);
        return backup_setup_detail::folder();
    }();
    return path;
}

inline void resetPageTable() {
    dslib::BufferedForwardBackupStream::initCRCArray();
    dslib::BufferedForwardBackupStream::ms_isCRCValid.assign(dslib::BufferedForwardBackupStream::kPageCount, false);
}
