// The asset archive: a count, a directory of 16-byte entries sorted by path hash, the members, and a
// trailing CRC-32. Read once; members come out as windows into the archive file or as compressed files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "dslib/core/Ref.h"
#include "dslib/core/file/File.h"

namespace dslib {

class Archive {
public:
    struct Entry {
        uint32_t hash;
        uint32_t offset;        // from the archive's start
        int32_t size;           // >= 0 stored bytes; < 0 a compressed block of -size bytes
        uint32_t unpackedSize;  // compressed members only
    };

    // Reads the directory of `file` (the caller keeps the file; the archive keeps a clone). A null file,
    // or one whose directory does not fit, gives an archive that finds nothing.
    explicit Archive(File* file);

    bool has(const std::string& path, unsigned hash) const;
    Ref<File> get(const std::string& path, unsigned hash) const;
    bool checkCRC() const;

    // CRC-32 of the normalised path's bytes; the empty path hashes to 0.
    static unsigned getFileHash(const std::string& path);

    // The directory as read (empty when it was rejected); each entry says whether it can be handed out.
    uint32_t getCount() const;
    const std::vector<Entry>& getEntries() const;
    bool isUsable(size_t index) const;

private:
    struct Data {
        ~Data();
        File* file = nullptr;
        uint32_t base = 0;
        uint32_t count = 0;
        std::vector<Entry> entries;
        std::vector<bool> usable;  // entries that lie inside the archive and are well formed
    };

    // Index of the first entry with this hash, or -1.
    long find(unsigned hash) const;

    // Copies of an archive share one directory and one file clone.
    Ref<Data> m_data;
};

}  // namespace dslib
