#include "dslib/core/file/FileMan.h"

#include <cstdio>
#include <cstring>

#include "LanguagePrefix.h"
#include "dslib/core/Utils.h"
#include "dslib/core/file/NcrFile.h"
#include "dslib/core/file/RamFile.h"
#include "dslib/core/file/RomFile.h"
#include "dslibi/dslibi.h"

namespace dslib {

int32_t FileMan::ScopedAutoUncompress::ms_autoUncompress = 0;

std::string getOneNormalizedPath(const char* path) {
    std::string out = "/";
    if (!path) return out;
    if (*path == '/') ++path;
    for (; *path; ++path) {
        out += char(asciiToLower(static_cast<unsigned char>(*path)));
    }
    return out;
}

std::list<std::string> getNormalizedPaths(const char* path, unsigned length) {
    return buildNormalizedPaths(path, length, currentLanguagePrefix());
}

namespace {

std::string sKeptCandidates[NormalizedPathCandidates::kKeptLevels][2];
unsigned sCandidateDepth = 0;

}  // namespace

NormalizedPathCandidates::NormalizedPathCandidates(const char* path, unsigned length)
    : m_paths(sCandidateDepth < kKeptLevels ? sKeptCandidates[sCandidateDepth] : m_own) {
    ++sCandidateDepth;
    m_count = buildNormalizedPaths(path, length, currentLanguagePrefix(), m_paths[0], m_paths[1]) ? 2 : 0;
}

NormalizedPathCandidates::~NormalizedPathCandidates() { --sCandidateDepth; }

FileMan::FileMan() {}

FileMan::~FileMan() {
    m_ramFiles.clear();
    m_ramArchives.clear();
    m_romArchives.clear();
}

bool FileMan::registerRamFile(const std::string& path, const void* bytes, unsigned length) {
    const unsigned hash = Archive::getFileHash(getOneNormalizedPath(path.c_str()));
    return m_ramFiles.emplace(hash, RamFileEntry{bytes, length}).second;
}

bool FileMan::unregisterRamFile(const std::string& path) {
    return m_ramFiles.erase(Archive::getFileHash(getOneNormalizedPath(path.c_str()))) != 0;
}

namespace {

// An archive that hands out less than its directory lists, or that lists nothing while it holds
// more than an empty archive's count and checksum: the title's own files are damaged. A count
// zeroed would otherwise only show as every member "not found".
void reportDamagedArchive(const std::string& path, const Archive& archive, uint32_t length) {
    constexpr uint32_t kEmptyArchiveSize = 8;
    if (archive.getCount() == 0 && length != kEmptyArchiveSize) {
        const std::string reason =
            length < kEmptyArchiveSize
                ? std::string("damaged: shorter than a count and a checksum")
                : "damaged: its directory lists no members, yet " + std::to_string(length - kEmptyArchiveSize) +
                      " bytes follow it";
        DSLIBI_ReportMissingData(DSLIBI_DATA_FILE, path.c_str(), reason.c_str());
        return;
    }
    if (archive.getEntries().size() != archive.getCount()) {
        DSLIBI_ReportMissingData(DSLIBI_DATA_FILE, path.c_str(), "damaged: the directory does not fit the archive");
        return;
    }
    for (size_t i = 0; i < archive.getEntries().size(); ++i) {
        if (archive.isUsable(i)) continue;
        // The directory keeps only path hashes: the member is named by its hash.
        char name[DSLIBI_PATH_MAX + 16];
        std::snprintf(name, sizeof name, "%s#%08x", path.c_str(), archive.getEntries()[i].hash);
        DSLIBI_ReportMissingData(DSLIBI_DATA_MEMBER, name, "damaged: its directory entry does not fit the archive");
    }
}

}  // namespace

bool FileMan::registerArchive(const std::string& path, bool verify) {
    const std::string normalized = getOneNormalizedPath(path.c_str());
    Ref<File> file = getNormalized(normalized);
    if (!file) {
        DSLIBI_ReportMissingData(DSLIBI_DATA_FILE, normalized.c_str(), "not found");
        return false;
    }
    const unsigned flags = file->getTypeFlags();
    std::map<std::string, Archive>* table = nullptr;
    if (flags & File::TYPE_MEMORY) {
        table = &m_ramArchives;
    } else if (flags & File::TYPE_DISK) {
        table = &m_romArchives;
    } else {
        return false;
    }
    auto inserted = table->emplace(normalized, Archive(file.get()));
    if (!inserted.second) return false;
    // Reading the directory left the file open, its length known.
    if (file->isOpen()) {
        reportDamagedArchive(normalized, inserted.first->second, file->getLength());
    } else {
        DSLIBI_ReportMissingData(DSLIBI_DATA_FILE, normalized.c_str(), "damaged: cannot be opened");
    }
    // The checksum is read once, here, whether or not the caller verifies: a count cut or a member
    // pointed at another's bytes leaves a directory that fits, and only the checksum tells. The
    // archive stays registered unless the caller verifies.
    if (!inserted.first->second.checkCRC()) {
        DSLIBI_ReportMissingData(DSLIBI_DATA_FILE, normalized.c_str(), "damaged: the CRC does not match");
        if (verify) {
            table->erase(inserted.first);
            return false;
        }
    }
    return true;
}

bool FileMan::unregisterArchive(const std::string& path) {
    const std::string normalized = getOneNormalizedPath(path.c_str());
    const bool ram = m_ramArchives.erase(normalized) != 0;
    const bool rom = m_romArchives.erase(normalized) != 0;
    return ram || rom;
}

bool FileMan::has(const std::string& path) const {
    const NormalizedPathCandidates candidates(path.c_str(), static_cast<unsigned>(path.size()));
    for (const std::string& candidate : candidates) {
        if (hasNormalized(candidate)) return true;
    }
    return false;
}

Ref<File> FileMan::get(const std::string& path) const {
    const NormalizedPathCandidates candidates(path.c_str(), static_cast<unsigned>(path.size()));
    for (const std::string& candidate : candidates) {
        Ref<File> file = handOut(candidate, path);
        if (file) return file;
    }
    return Ref<File>();
}

bool FileMan::getSize(const std::string& path, unsigned& size) const {
    const NormalizedPathCandidates candidates(path.c_str(), static_cast<unsigned>(path.size()));
    for (const std::string& candidate : candidates) {
        Ref<File> file = handOut(candidate, path);
        if (file) return sizeOf(*file, size);
    }
    return false;
}

bool FileMan::hasNormalized(const std::string& path) const {
    const unsigned hash = Archive::getFileHash(path);
    if (m_ramFiles.count(hash)) return true;
    for (const auto& archive : m_ramArchives) {
        if (archive.second.has(path, hash)) return true;
    }
    for (const auto& archive : m_romArchives) {
        if (archive.second.has(path, hash)) return true;
    }
    return RomFile::existsAt(path);
}

Ref<File> FileMan::findNormalized(const std::string& path) const {
    const unsigned hash = Archive::getFileHash(path);
    auto ram = m_ramFiles.find(hash);
    if (ram != m_ramFiles.end()) return Ref<File>(new RamFile(ram->second.bytes, ram->second.length));
    for (const auto& archive : m_ramArchives) {
        Ref<File> file = archive.second.get(path, hash);
        if (file) return file;
    }
    for (const auto& archive : m_romArchives) {
        Ref<File> file = archive.second.get(path, hash);
        if (file) return file;
    }
    // Most misses end here (every lookup tries the language's variant first): asked without a file
    // object, they allocate nothing.
    if (!RomFile::existsAt(path)) return Ref<File>();
    return Ref<File>(new RomFile(path));
}

Ref<File> FileMan::getNormalized(const std::string& path) const { return handOut(path, path); }

Ref<File> FileMan::handOut(const std::string& path, const std::string& asked) const {
    Ref<File> file = findNormalized(path);
    if (!file) return file;
    // Every file of the title's folder the game reads is handed out here, and a folder in a file's
    // place does not open. It is named here, by the path as the game asked for it, before any
    // reader reports what it could not get under that name: the report keeps a name's first reason.
    // (A probe that only asks whether the path is there names nothing.)
    if (file->isDirectory()) {
        DSLIBI_ReportMissingData(DSLIBI_DATA_FILE, asked.c_str(), "damaged: a folder, not a file");
    }
    if (ScopedAutoUncompress::ms_autoUncompress > 0 && !(file->getTypeFlags() & File::TYPE_COMPRESSED)) {
        file->open("");
        File* carrier = file->clone();
        file = Ref<File>(new NcrFile(carrier, file->getPosition(), static_cast<int>(file->getLength()), 0));
    }
    return file;
}

bool FileMan::getSizeNormalized(const std::string& path, unsigned& size) const {
    Ref<File> file = getNormalized(path);
    return file && sizeOf(*file, size);
}

bool FileMan::sizeOf(File& file, unsigned& size) {
    size = file.getLength();
    if (size == 0 && file.open("")) {
        size = file.getLength();
        file.close();
    }
    return true;
}

}  // namespace dslib
