#include "dslib/gfx/DataKeys.h"

#include <unordered_map>
#include <unordered_set>

namespace dslib {

namespace {

struct Registry {
    std::unordered_map<const void*, uint32_t> keys;
    std::unordered_set<uint32_t> taken;
    uint32_t next = DataKeys::kFirstKey;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

uint32_t DataKeys::get(const void* data) {
    if (data == nullptr) return 0;
    Registry& r = registry();
    const auto found = r.keys.find(data);
    if (found != r.keys.end()) return found->second;
    // After a full round the counter steps over keys still held; a range with every key held gives
    // 0 (no texture) rather than a key that already names another block.
    uint32_t key = r.next;
    for (uint32_t tries = 0; r.taken.count(key) != 0; ++tries) {
        if (tries == (kEndKey - kFirstKey) / kKeyStep) return 0;
        key = key + kKeyStep < kEndKey ? key + kKeyStep : kFirstKey;
    }
    r.next = key + kKeyStep < kEndKey ? key + kKeyStep : kFirstKey;
    r.keys.emplace(data, key);
    r.taken.insert(key);
    return key;
}

uint32_t DataKeys::find(const void* data) {
    if (data == nullptr) return 0;
    const Registry& r = registry();
    const auto found = r.keys.find(data);
    return found != r.keys.end() ? found->second : 0;
}

void DataKeys::forget(const void* data) {
    Registry& r = registry();
    const auto found = r.keys.find(data);
    if (found == r.keys.end()) return;
    r.taken.erase(found->second);
    r.keys.erase(found);
}

uint32_t DataKeys::count() { return uint32_t(registry().keys.size()); }

}  // namespace dslib
