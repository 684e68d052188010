// The resource factory over a resource-table file: a directory of names (a sorted table of name CRCs
// or a byte trie of names) mapping to record offsets, and a cache of byte blocks shared by loaders.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "dslib/core/Ref.h"
#include "dslib/core/file/File.h"
#include "dslib/resource/ResourceFactory.h"

namespace dslib {

class RdtResourceFactory : public ResourceFactory {
public:
    // Layout of the file head.
    static constexpr uint32_t kDirectorySizeOffset = 11;
    static constexpr uint32_t kDirectoryStart = 17;
    static constexpr uint32_t kHashFormMark = 0xFFFFFFFFu;
    static constexpr uint32_t kRecordHeadSize = 12;
    static constexpr uint32_t kSpriteRecordType = 4;
    // Each table file gets its own range of texture keys.
    static constexpr uint32_t kTexKeyRange = 0x10000000u;
    // Longest name the trie may spell; the prefix walk recurses once per label, so this bounds its depth.
    static constexpr uint32_t kMaxNameLength = 1024;

    struct HashEntry {
        uint32_t crc;
        uint32_t offset;
    };

    struct CacheEntry {
        uint32_t refCount;
        uint8_t* bytes;  // allocated as an array
        uint32_t size;   // bytes of the block, so users can tell it is the block they expect
    };

    struct RecursePrefix {
        const char* chars;
        uint32_t length;
    };

    // The labels walked from the root to a node, to rebuild full names.
    struct RecurseNode {
        const RecurseNode* parent;
        uint32_t labelLength;  // characters of this label
        uint32_t nameLength;   // characters from the root to the end of this label
        const uint8_t* label;  // the label's bytes (bit 7 marks all but the last)
        uint32_t position;     // directory position of the node the label leads to
    };

    explicit RdtResourceFactory(const std::string& path);
    ~RdtResourceFactory() override;

    // Reads the directory of the file the file manager finds under the factory's name.
    void init();
    // Reads the directory of this file (what init does once it has the file).
    void initFromFile(const Ref<File>& file);

    // The record offset of the name, 0 when absent (no record starts at offset 0).
    unsigned findResource(const char* name, int length) const;

    ResourceRef<ResourceData, 0> create(const std::string& path) override;
    // A sprite loader for the record at offset; empty when its head is not a sprite record's. A head
    // that is no record's at all (nor a parameter record's), or a parameter record that does not
    // read, names the table as damaged in the missing-data report.
    ResourceRef<ResourceData, 0> create(unsigned offset, const std::string& path);
    std::string whyNotCreated(const std::string& path) override;
    // Names the table file itself as damaged ("damaged: " + fault) in the missing-data report and on
    // the debug output: what is wrong with one of its records shows the file damaged there.
    void reportDamaged(const std::string& fault) const;

    uint8_t* getFromCache(unsigned key);
    // The block cached under key when it holds exactly size bytes, with one more reference; null
    // otherwise. A damaged file can name one position as blocks of different sizes (or kinds): such a
    // block is not handed out, so nobody reads past it.
    uint8_t* getFromCache(unsigned key, uint32_t size);
    bool isCached(unsigned key) const { return m_cache.count(key) != 0; }
    void addToCache(unsigned key, uint8_t* bytes, uint32_t size = 0);
    void removeFromCache(unsigned key, unsigned);
    const std::map<uint32_t, CacheEntry>& getCache() const { return m_cache; }

    void getResourceList(std::list<std::string>& names) override;
    unsigned visitNamesMatchingPrefixHelper(const std::string& prefix, VirtualVoidFunctorBase& visitor) override;
    int recurseVisitNamesMatchingPrefix(VirtualVoidFunctorBase& visitor, const RecursePrefix& prefix,
                                        const RecurseNode* node) const;

    bool hasTrie() const { return !m_trie.empty(); }
    const std::vector<HashEntry>& getHashTable() const { return m_hashTable; }
    const Ref<File>& getFile() const { return m_file; }
    uint32_t getTexKeyOffset() const { return m_texKeyOffset; }

    static uint32_t ms_lastTexKeyOffset;

private:
    // The loader of the sprite record at offset.
    ResourceRef<ResourceData, 0> createSpriteLoader(unsigned offset);
    // Reads the head of the record at offset: true for a sprite record's; otherwise fault says what is
    // wrong with it, or is empty for a parameter record that reads or a table file that cannot be
    // read at all.
    bool readsAsSprite(unsigned offset, std::string& fault);
    bool readHashTable(File& file, uint32_t directorySize, uint32_t fileLength);
    bool readTrie(File& file, uint32_t directorySize, uint32_t fileLength);
    // Checks every node, label and target of the trie against the directory before any walk; gives
    // the offset of the last record its names lead to.
    bool validateTrie(uint32_t& lastRecord) const;
    unsigned findInTrie(const char* name, uint32_t length) const;

    std::vector<uint8_t> m_trie;
    std::vector<HashEntry> m_hashTable;
    uint32_t m_lastRecord = 0;  // the offset of the last record the directory names (0 for none)
    int32_t m_directoryStart = 0;
    Ref<File> m_file;
    uint32_t m_texKeyOffset;
    std::map<uint32_t, CacheEntry> m_cache;
};

}  // namespace dslib
