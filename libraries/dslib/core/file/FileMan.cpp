#include "dslib/core/file/FileMan.h"

namespace dslib {

int32_t FileMan::ScopedAutoUncompress::ms_autoUncompress = 0;

std::string getOneNormalizedPath(const char* path) {
    std::string out = "/";
    if (!path) return out;
    if (*path == '/') ++path;
    for (; *path; ++path) {
        char c = *path;
        out += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    return out;
}

std::list<std::string> getNormalizedPaths(const char* path, unsigned length) { return {}; }

FileMan::FileMan() {}
FileMan::~FileMan() {}

bool FileMan::registerRamFile(const std::string& path, const void* bytes, unsigned length) { return false; }
bool FileMan::unregisterRamFile(const std::string& path) { return false; }
bool FileMan::registerArchive(const std::string& path, bool verify) { return false; }
bool FileMan::unregisterArchive(const std::string& path) { return false; }
bool FileMan::has(const std::string& path) const { return false; }
Ref<File> FileMan::get(const std::string& path) const { return Ref<File>(); }
bool FileMan::getSize(const std::string& path, unsigned& size) const { return false; }
bool FileMan::hasNormalized(const std::string& path) const { return false; }
Ref<File> FileMan::getNormalized(const std::string& path) const { return Ref<File>(); }
bool FileMan::getSizeNormalized(const std::string& path, unsigned& size) const { return false; }
Ref<File> FileMan::findNormalized(const std::string& path) const { return Ref<File>(); }

}  // namespace dslib
