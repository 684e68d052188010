// The engine's virtual file system: memory blocks registered as files, then registered archives, then
// the title's folder on disk. Paths are normalised ("/" + lower-cased path) and the current language's
// variant of a path is tried before the plain one.
#pragma once
#include <cstdint>
#include <list>
#include <map>
#include <string>

#include "dslib/core/Ref.h"
#include "dslib/core/file/Archive.h"
#include "dslib/core/file/File.h"

namespace dslib {

// "/" + path without one leading "/", with A to Z lowered; "." and ".." are kept as they are.
std::string getOneNormalizedPath(const char* path);

// The language candidate (directory, language prefix, file name) and then the plain normalised path.
// Empty for a null path or a zero length.
std::list<std::string> getNormalizedPaths(const char* path, unsigned length);

// The same candidates for one lookup, in strings kept from one lookup to the next: a lookup whose
// paths fit the strings an earlier one grew allocates nothing. Lookups nest (a factory creating a
// resource looks up the ones it needs while the outer lookup still reads its candidates), so each
// nesting level has its own strings; levels past the kept ones use strings of their own.
class NormalizedPathCandidates {
public:
    NormalizedPathCandidates(const char* path, unsigned length);
    ~NormalizedPathCandidates();
    NormalizedPathCandidates(const NormalizedPathCandidates&) = delete;
    NormalizedPathCandidates& operator=(const NormalizedPathCandidates&) = delete;

    const std::string* begin() const { return m_paths; }
    const std::string* end() const { return m_paths + m_count; }

    static constexpr unsigned kKeptLevels = 8;

private:
    std::string m_own[2];
    std::string* m_paths;
    unsigned m_count;
};

class FileMan {
public:
    struct RamFileEntry {
        const void* bytes;
        uint32_t length;
    };

    // While above 0, files handed out are unpacked on the fly.
    struct ScopedAutoUncompress {
        ScopedAutoUncompress() { ++ms_autoUncompress; }
        ~ScopedAutoUncompress() { --ms_autoUncompress; }
        ScopedAutoUncompress(const ScopedAutoUncompress&) = delete;
        ScopedAutoUncompress& operator=(const ScopedAutoUncompress&) = delete;
        static int32_t ms_autoUncompress;
    };

    FileMan();
    ~FileMan();
    FileMan(const FileMan&) = delete;
    FileMan& operator=(const FileMan&) = delete;

    // The bytes stay the caller's and must outlive the registration.
    bool registerRamFile(const std::string& path, const void* bytes, unsigned length);
    bool unregisterRamFile(const std::string& path);
    bool registerArchive(const std::string& path, bool verify);
    bool unregisterArchive(const std::string& path);

    bool has(const std::string& path) const;
    Ref<File> get(const std::string& path) const;
    bool getSize(const std::string& path, unsigned& size) const;

    bool hasNormalized(const std::string& path) const;
    Ref<File> getNormalized(const std::string& path) const;
    bool getSizeNormalized(const std::string& path, unsigned& size) const;

private:
    Ref<File> findNormalized(const std::string& path) const;
    // The file of a normalised path, as get and getNormalized give it; asked is the path the caller
    // gave, by which a folder in the file's place is named.
    Ref<File> handOut(const std::string& path, const std::string& asked) const;
    // A file's length, learnt by opening it when it is not known yet; true.
    static bool sizeOf(File& file, unsigned& size);

    std::map<uint32_t, RamFileEntry> m_ramFiles;
    std::map<std::string, Archive> m_ramArchives;
    std::map<std::string, Archive> m_romArchives;
};

}  // namespace dslib
