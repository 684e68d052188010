#include "dslib/resource/RdtResourceFactory.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/Utils.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/core/math/Math.h"
#include "dslib/resource/ParamsResourceData.h"
#include "dslib/resource/RdtParamsResourceLoader.h"
#include "dslib/resource/RdtiPhoneSpriteResourceLoader.h"
#include "sdk/crc32.h"
#include "dslibi/dslibi.h"
#include "sdk/os.h"

namespace dslib {

uint32_t RdtResourceFactory::ms_lastTexKeyOffset = 0;

namespace {

uint32_t readLE32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// One child entry of a trie node, as found at its position in the directory.
struct TrieChild {
    uint32_t labelStart;
    uint32_t labelLength;  // bytes, the last one included
    uint8_t last;          // the last label byte: a character, or 0 for the end of a name
    uint32_t target;
    uint32_t next;         // position of the entry after this one
};

// Parses the child entry at pos; false when it runs past the directory.
bool readChild(const std::vector<uint8_t>& trie, uint32_t pos, TrieChild& child)
{
    const uint32_t size = static_cast<uint32_t>(trie.size());
    child.labelStart = pos;
    while (pos < size && (trie[pos] & 0x80) != 0) {
        ++pos;
    }
    if (pos >= size || uint64_t(pos) + 1 + 4 > size) {
        return false;
    }
    child.last = trie[pos];
    child.labelLength = pos + 1 - child.labelStart;
    child.target = readLE32(&trie[pos + 1]);
    child.next = pos + 5;
    return true;
}

// The directory position a child's target names, when it lies inside the directory.
bool nodePosition(const std::vector<uint8_t>& trie, uint32_t target, uint32_t& position)
{
    if (target < RdtResourceFactory::kDirectoryStart || target - RdtResourceFactory::kDirectoryStart >= trie.size()) {
        return false;
    }
    position = target - RdtResourceFactory::kDirectoryStart;
    return true;
}

// A parameter record's head: u16 0, u32 body size, then the body's u16 name length (the body holds
// the name and 6 bytes more). Such a record is no sprite, yet no damage either: a table may name one.
bool isParameterHead(const uint8_t* head, uint32_t offset, uint32_t length)
{
    const uint32_t body = readLE32(head + 2);
    const uint32_t nameLength = uint32_t(head[6]) | uint32_t(head[7]) << 8;
    return head[0] == 0 && head[1] == 0 && body >= 8 + nameLength && uint64_t(offset) + 6 + body <= length;
}

}  // namespace

RdtResourceFactory::RdtResourceFactory(const std::string& path) : ResourceFactory(path)
{
    ms_lastTexKeyOffset += kTexKeyRange;
    m_texKeyOffset = ms_lastTexKeyOffset;
    init();
}

RdtResourceFactory::~RdtResourceFactory()
{
    for (auto& entry : m_cache) {
        delete[] entry.second.bytes;
    }
}

void RdtResourceFactory::init()
{
    Ref<File> file;
    if (theDSLib.m_pFileMan != nullptr) {
        file = theDSLib.m_pFileMan->get(getName());
    }
    initFromFile(file);
}

void RdtResourceFactory::initFromFile(const Ref<File>& file)
{
    m_file = file;
    m_trie.clear();
    m_hashTable.clear();
    m_lastRecord = 0;
    m_directoryStart = 0;
    if (!m_file) {
        DSLIBI_ReportMissingData(DSLIBI_DATA_FILE, getName().c_str(), "not found");
        return;
    }
    if (!m_file->isOpen() && !m_file->open(nullptr)) {
        DSLIBI_ReportMissingData(DSLIBI_DATA_FILE, getName().c_str(), "damaged: cannot be opened or unpacked");
        return;
    }
    File& f = *m_file;
    const uint32_t length = f.getLength();
    uint8_t head[4];
    bool good = false;
    if (length >= kDirectoryStart + 4) {
        f.setPosition(kDirectorySizeOffset, File::Start);
        if (f.readRaw(head, 4) == 4) {
            const uint32_t directorySize = readLE32(head);
            f.setPosition(2, File::Current);
            m_directoryStart = f.getPosition();
            if (f.readRaw(head, 4) == 4) {
                good = readLE32(head) == kHashFormMark ? readHashTable(f, directorySize, length)
                                                       : readTrie(f, directorySize, length);
            }
        }
    }
    if (!good) {
        reportDamaged("no usable directory");
        m_trie.clear();
        m_hashTable.clear();
    } else if (uint64_t(m_lastRecord) + kRecordHeadSize > length) {
        // A file cut short: the records that are still whole are read as ever, the others are
        // missing, and the title is told that the table itself is damaged.
        reportDamaged("cut short at " + std::to_string(length) + " bytes: its last record is at " +
                      std::to_string(m_lastRecord));
    }
    f.close();
}

bool RdtResourceFactory::readHashTable(File& file, uint32_t directorySize, uint32_t fileLength)
{
    // The directory size counts 6 bytes besides the entries: less than that cannot hold a table.
    if (directorySize < 6) {
        return false;
    }
    const uint64_t count = (directorySize - 6) / 8;
    if (kDirectoryStart + 4 + count * 8 > fileLength) {
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(count * 8));
    if (!bytes.empty() && file.readRaw(bytes.data(), static_cast<unsigned>(bytes.size())) != bytes.size()) {
        return false;
    }
    m_hashTable.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < m_hashTable.size(); ++i) {
        m_hashTable[i].crc = readLE32(&bytes[i * 8]);
        m_hashTable[i].offset = readLE32(&bytes[i * 8 + 4]);
        m_lastRecord = std::max(m_lastRecord, m_hashTable[i].offset);
    }
    return true;
}

bool RdtResourceFactory::readTrie(File& file, uint32_t directorySize, uint32_t fileLength)
{
    if (directorySize == 0 || uint64_t(kDirectoryStart) + directorySize > fileLength) {
        return false;
    }
    file.setPosition(-4, File::Current);
    m_trie.resize(directorySize);
    if (file.readRaw(m_trie.data(), directorySize) != directorySize) {
        return false;
    }
    return validateTrie(m_lastRecord);
}

// Walks every node once. A node reached a second time (a cycle or shared node), a label or target past
// the directory, a child node outside it, or a name longer than kMaxNameLength makes the trie unusable:
// the lookups and the recursive prefix walk may then trust its structure.
bool RdtResourceFactory::validateTrie(uint32_t& lastRecord) const
{
    const uint32_t size = static_cast<uint32_t>(m_trie.size());
    std::vector<bool> visited(size, false);
    std::vector<std::pair<uint32_t, uint32_t>> pending{{0u, 0u}};  // node position, name length so far
    while (!pending.empty()) {
        const uint32_t node = pending.back().first;
        const uint32_t nameLength = pending.back().second;
        pending.pop_back();
        if (node >= size || visited[node]) {
            return false;
        }
        visited[node] = true;
        const uint32_t count = m_trie[node];
        uint32_t pos = node + 1;
        for (uint32_t i = 0; i < count; ++i) {
            TrieChild child;
            if (!readChild(m_trie, pos, child)) {
                return false;
            }
            const uint32_t childLength = nameLength + child.labelLength - (child.last == 0 ? 1 : 0);
            if (childLength > kMaxNameLength) {
                return false;
            }
            if (child.last != 0) {
                uint32_t target = 0;
                if (!nodePosition(m_trie, child.target, target)) {
                    return false;
                }
                pending.emplace_back(target, childLength);
            } else {
                lastRecord = std::max(lastRecord, child.target);
            }
            pos = child.next;
        }
    }
    return true;
}

unsigned RdtResourceFactory::findResource(const char* name, int length) const
{
    if (name == nullptr || length < 0) {
        return 0;
    }
    if (!m_hashTable.empty()) {
        const uint32_t crc = sMATH_CalcCRC32(Math::g_crc32Table, name, static_cast<uint32_t>(length));
        auto it = std::lower_bound(m_hashTable.begin(), m_hashTable.end(), crc,
                                   [](const HashEntry& entry, uint32_t value) { return entry.crc < value; });
        return it != m_hashTable.end() && it->crc == crc ? it->offset : 0;
    }
    if (!m_trie.empty()) {
        return findInTrie(name, static_cast<uint32_t>(length));
    }
    return 0;
}

unsigned RdtResourceFactory::findInTrie(const char* name, uint32_t length) const
{
    uint32_t at = 0;
    if (length > 0 && name[0] == '/') {
        at = 1;
    }
    // The name's terminating zero counts as its last character; nothing past it is read.
    auto character = [&](uint32_t index) -> int {
        if (index < length) return static_cast<uint8_t>(name[index]);
        if (index == length) return 0;
        return -1;
    };
    uint32_t node = 0;
    for (;;) {
        if (node >= m_trie.size()) {
            return 0;
        }
        const uint32_t count = m_trie[node];
        uint32_t pos = node + 1;
        bool found = false;
        TrieChild child{};
        uint32_t next = at;
        for (uint32_t i = 0; i < count && !found; ++i) {
            if (!readChild(m_trie, pos, child)) {
                return 0;
            }
            bool match = true;
            uint32_t index = at;
            for (uint32_t k = 0; k + 1 < child.labelLength; ++k, ++index) {
                const int c = character(index);
                if (c < 0 || m_trie[child.labelStart + k] != static_cast<uint8_t>(c | 0x80)) {
                    match = false;
                    break;
                }
            }
            if (match && character(index) == child.last) {
                found = true;
                next = index + 1;
            }
            pos = child.next;
        }
        if (!found) {
            return 0;
        }
        if (child.last == 0) {
            return child.target;
        }
        if (next > length) {
            return 0;
        }
        at = next;
        if (!nodePosition(m_trie, child.target, node)) {
            return 0;
        }
    }
}

ResourceRef<ResourceData, 0> RdtResourceFactory::create(const std::string& path)
{
    const unsigned offset = findResource(path.c_str(), static_cast<int>(path.size()));
    if (offset == 0) {
        return ResourceRef<ResourceData, 0>();
    }
    return create(offset, path);
}

ResourceRef<ResourceData, 0> RdtResourceFactory::create(unsigned offset, const std::string& path)
{
    (void)path;
    std::string fault;
    if (readsAsSprite(offset, fault)) {
        return createSpriteLoader(offset);
    }
    if (!fault.empty()) {
        // A record the directory names is a sprite or a parameter record: any other head, or a
        // parameter record that does not read, shows the table itself damaged there.
        reportDamaged(fault);
    }
    return ResourceRef<ResourceData, 0>();
}

void RdtResourceFactory::reportDamaged(const std::string& fault) const
{
    OSi_Printf("RdtResourceFactory: %s: %s\n", getName().c_str(), fault.c_str());
    DSLIBI_ReportMissingData(DSLIBI_DATA_FILE, getName().c_str(), ("damaged: " + fault).c_str());
}

std::string RdtResourceFactory::whyNotCreated(const std::string& path)
{
    const unsigned offset = findResource(path.c_str(), static_cast<int>(path.size()));
    std::string fault;
    if (offset != 0) {
        readsAsSprite(offset, fault);
    }
    return fault;
}

bool RdtResourceFactory::readsAsSprite(unsigned offset, std::string& fault)
{
    fault.clear();
    if (!m_file || (!m_file->isOpen() && !m_file->open(nullptr))) {
        return false;
    }
    File& file = *m_file;
    const uint32_t length = file.getLength();
    uint8_t head[kRecordHeadSize];
    const std::string at = std::to_string(offset);
    bool sprite = false;
    bool parameters = false;
    if (uint64_t(offset) + kRecordHeadSize > length) {
        fault = "the record at " + at + " lies past the end of the table (" + std::to_string(length) + " bytes)";
    } else {
        file.setPosition(static_cast<int>(offset), File::Start);
        if (file.readRaw(head, kRecordHeadSize) != kRecordHeadSize) {
            fault = "the record head at " + at + " cannot be read";
        } else if (readLE32(head + 6) == kSpriteRecordType) {
            sprite = true;
        } else if (!isParameterHead(head, offset, length)) {
            fault = "the record at " + at + " is of type " + std::to_string(readLE32(head + 6)) +
                    ", not a sprite record";
        } else {
            parameters = true;
        }
    }
    file.close();
    // A parameter record is no sprite, yet no damage, only when it reads: a head that fits the table
    // may still give a body that its entries run past.
    if (parameters) {
        const std::unique_ptr<ParamsResourceData> record(RdtParamsResourceLoader::readRecord(file, offset));
        if (!record) {
            fault = "the parameter record at " + at + " does not read";
        }
    }
    return sprite;
}

ResourceRef<ResourceData, 0> RdtResourceFactory::createSpriteLoader(unsigned offset)
{
    return ResourceRef<ResourceData, 0>(new RdtiPhoneSpriteResourceLoader(this, m_file.get(), offset));
}

uint8_t* RdtResourceFactory::getFromCache(unsigned key)
{
    auto it = m_cache.find(key);
    if (it == m_cache.end()) {
        return nullptr;
    }
    ++it->second.refCount;
    return it->second.bytes;
}

uint8_t* RdtResourceFactory::getFromCache(unsigned key, uint32_t size)
{
    auto it = m_cache.find(key);
    if (it == m_cache.end() || it->second.size != size) {
        return nullptr;
    }
    ++it->second.refCount;
    return it->second.bytes;
}

void RdtResourceFactory::addToCache(unsigned key, uint8_t* bytes, uint32_t size)
{
    // Callers add only keys that are not cached; a second block under a key in use is not taken.
    m_cache.emplace(key, CacheEntry{1, bytes, size});
}

void RdtResourceFactory::removeFromCache(unsigned key, unsigned)
{
    auto it = m_cache.find(key);
    if (it == m_cache.end()) {
        return;
    }
    if (--it->second.refCount == 0) {
        delete[] it->second.bytes;
        m_cache.erase(it);
    }
}

void RdtResourceFactory::getResourceList(std::list<std::string>& names)
{
    visitNamesMatchingPrefix(std::string(), AddStringToListFunctor(names));
}

unsigned RdtResourceFactory::visitNamesMatchingPrefixHelper(const std::string& prefix, VirtualVoidFunctorBase& visitor)
{
    if (m_trie.empty()) {
        return 0;
    }
    std::string lowered = prefix;
    for (char& c : lowered) {
        c = static_cast<char>(asciiToLower(static_cast<uint8_t>(c)));
    }
    const RecursePrefix walk{lowered.c_str(), static_cast<uint32_t>(lowered.size())};
    return static_cast<unsigned>(recurseVisitNamesMatchingPrefix(visitor, walk, nullptr));
}

int RdtResourceFactory::recurseVisitNamesMatchingPrefix(VirtualVoidFunctorBase& visitor, const RecursePrefix& prefix,
                                                        const RecurseNode* node) const
{
    const uint32_t position = node != nullptr ? node->position : 0;
    const uint32_t nameLength = node != nullptr ? node->nameLength : 0;
    if (position >= m_trie.size()) {
        return 0;
    }
    const uint32_t count = m_trie[position];
    uint32_t pos = position + 1;
    int visited = 0;
    for (uint32_t i = 0; i < count; ++i) {
        TrieChild child;
        if (!readChild(m_trie, pos, child)) {
            return visited;
        }
        pos = child.next;
        // Children are sorted by character with bit 7 cleared: a label above the prefix ends this node.
        bool match = true;
        for (uint32_t k = 0, at = nameLength; k < child.labelLength && at < prefix.length; ++k, ++at) {
            const uint8_t labelChar = m_trie[child.labelStart + k] & 0x7F;
            const uint8_t prefixChar = static_cast<uint8_t>(prefix.chars[at]);
            if (labelChar < prefixChar) {
                match = false;
                break;
            }
            if (labelChar > prefixChar) {
                return visited;
            }
        }
        if (!match) {
            continue;
        }
        const uint8_t* label = &m_trie[child.labelStart];
        if (child.last == 0) {
            std::string name(nameLength + child.labelLength - 1, '\0');
            for (uint32_t k = 0; k + 1 < child.labelLength; ++k) {
                name[nameLength + k] = static_cast<char>(label[k] & 0x7F);
            }
            for (const RecurseNode* up = node; up != nullptr; up = up->parent) {
                for (uint32_t k = 0; k < up->labelLength; ++k) {
                    name[up->nameLength - up->labelLength + k] = static_cast<char>(up->label[k] & 0x7F);
                }
            }
            visitor(name);
            ++visited;
            continue;
        }
        uint32_t target = 0;
        if (!nodePosition(m_trie, child.target, target)) {
            continue;
        }
        const RecurseNode next{node, child.labelLength, nameLength + child.labelLength, label, target};
        visited += recurseVisitNamesMatchingPrefix(visitor, prefix, &next);
    }
    return visited;
}

}  // namespace dslib
