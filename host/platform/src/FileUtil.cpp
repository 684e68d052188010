/*
 * File helpers built on stat, mkdir and stdio: folder creation, bounded whole-file reads that
 * report a reason, atomic replacement through fopenAtomic and fcloseAtomic, type checks and blank
 * trimming.
 */
#include "FileUtil.h"

#include "AtomicFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace standin {

bool makeFolders(const std::string& path) {
    struct stat info;
    if (path.empty()) {
        return false;
    }
    // The search starts at 1 so a leading slash yields no empty first part: "/a/b" makes "/a",
    // then the npos pass makes the whole path "/a/b".
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        // EEXIST is accepted, but it also comes back when a plain file has that name, which is why
        // the final stat checks for a folder.
        if (!part.empty() && mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool readSmallFile(const std::string& path, size_t maxBytes, std::string& out, std::string* why) {
    out.clear();
    auto fail = [why](const std::string& reason) {
        if (why != nullptr) {
            *why = reason;
        }
        return false;
    };
    // A folder opens for reading, and only its reads fail.
    if (isFolder(path)) {
        return fail("damaged: a folder, not a file");
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return fail(errno == ENOENT ? "not found" : "damaged: cannot be read");
    }
    char buffer[4096];
    size_t got;
    bool tooLong = false;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        // The chunk that would cross the limit is not appended; a file of exactly maxBytes passes.
        if (out.size() + got > maxBytes) {
            tooLong = true;
            break;
        }
        out.append(buffer, got);
    }
    // The error flag is read before fclose, after which the stream can no longer be asked.
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (tooLong) {
        return fail("damaged: longer than " + std::to_string(maxBytes) + " bytes");
    }
    if (readError) {
        return fail("damaged: cannot be read");
    }
    return true;
}

bool writeFileAtomically(const std::string& path, const std::string& text) {
    FILE* file = fopenAtomic(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    // A stream whose write failed is dropped by the close, not committed.
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fcloseAtomic runs first in the && whatever written is, so the stream is closed on both
    // paths.
    return fcloseAtomic(file) == 0 && written;
}

bool isRegularFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string trim(const std::string& text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    // Empty or all-blank text gives an empty string.
    if (first == std::string::npos) {
        return std::string();
    }
    // For "  ab \n", first is 2 and the last non-blank is 3, so the length is 2 and the result is
    // "ab".
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace standin
