#include "ClipCache.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "titlekit/files.h"

namespace titlekit {

namespace {

constexpr char kMagic[8] = {'t', 'k', 'c', 'l', 'i', 'p', '1', '\n'};

uint64_t fnv1a(const std::string& text) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}

uint32_t get32(const std::string& in, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}

}  // namespace

ClipCache::ClipCache(std::string folder) : m_folder(std::move(folder)) {
    if (m_folder.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    if (ec) m_folder.clear();
}

std::string ClipCache::pathFor(const std::string& key) const {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.clip", static_cast<unsigned long long>(fnv1a(key)));
    return (std::filesystem::path(m_folder) / name).string();
}

// Entry: magic, u32 key length, key, u32 clip length, clip.
bool ClipCache::find(const std::string& key, std::vector<uint8_t>& clip) const {
    if (m_folder.empty()) return false;
    std::string entry, reason;
    if (!readFileText(pathFor(key), entry, reason)) return false;
    const size_t head = sizeof kMagic + 4;
    if (entry.size() < head || std::memcmp(entry.data(), kMagic, sizeof kMagic) != 0) return false;
    const uint64_t keyLength = get32(entry, sizeof kMagic);
    if (keyLength != key.size() || entry.size() < head + keyLength + 4 || entry.compare(head, key.size(), key) != 0) {
        return false;
    }
    const uint64_t clipLength = get32(entry, head + key.size());
    const size_t clipStart = head + key.size() + 4;
    if (clipLength == 0 || entry.size() - clipStart != clipLength) return false;
    clip.assign(entry.begin() + std::ptrdiff_t(clipStart), entry.end());
    return true;
}

void ClipCache::store(const std::string& key, const std::vector<uint8_t>& clip) const {
    if (m_folder.empty() || clip.empty()) return;
    std::string entry(kMagic, sizeof kMagic);
    put32(entry, uint32_t(key.size()));
    entry += key;
    put32(entry, uint32_t(clip.size()));
    entry.append(reinterpret_cast<const char*>(clip.data()), clip.size());

    std::string reason;
    writeFileAtomically(pathFor(key), entry.data(), entry.size(), reason);
}

}  // namespace titlekit
