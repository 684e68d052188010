// A folder of encoded clips found by the text of their key (what made them and from what), so that a
// title rebuilt after a small change speaks only its new lines. Each entry holds its whole key, and a
// lookup compares it, so two keys that share a file name only cost a clip made again.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace titlekit {

class ClipCache {
public:
    // An empty folder makes a cache that keeps nothing.
    explicit ClipCache(std::string folder);

    bool find(const std::string& key, std::vector<uint8_t>& clip) const;
    // Best effort: a cache that cannot be written only costs time. The entry appears whole or not at
    // all (written beside it, then renamed), so a build stopped half-way leaves no damaged entry.
    void store(const std::string& key, const std::vector<uint8_t>& clip) const;

private:
    std::string pathFor(const std::string& key) const;
    std::string m_folder;
};

}  // namespace titlekit
