#include "FileUtil.h"

#include "AtomicFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace standin {

bool makeFolders(const std::string& path) {
    struct stat info;
    if (path.empty()) {
        return false;
    }
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool readSmallFile(const std::string& path, size_t maxBytes, std::string& out) {
    out.clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    char buffer[4096];
    size_t got;
    bool ok = true;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (out.size() + got > maxBytes) {
            ok = false;
            break;
        }
        out.append(buffer, got);
    }
    ok = ok && !std::ferror(file);
    std::fclose(file);
    return ok;
}

bool writeFileAtomically(const std::string& path, const std::string& text) {
    FILE* file = fopenAtomic(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
        fabortAtomic(file);
        return false;
    }
    return fcloseAtomic(file) == 0;
}

bool isRegularFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string trim(const std::string& text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return std::string();
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace standin
