/*
 * Hands each pixel address its own 32-bit key from a fixed range, stepping 0x20 at a time. It
 * keeps the mapping both ways so a key can be freed and given out again. Keys come from a rolling
 * counter that wraps to the start of the range, and 0 means no key.
 */
#include "dslib/gfx/AddressTextureKeys.h"

#include <map>

namespace dslib {

namespace {

constexpr uint32_t kFirstKey = 0x02000000u;
constexpr uint32_t kEndKey = 0x02400000u;
constexpr uint32_t kStep = 0x20u;  // the next home slot of the texture cache

struct Registry {
    std::map<const void*, uint32_t> keys;
    std::map<uint32_t, const void*> owners;
    uint32_t next = kFirstKey;
};

Registry& registry()
{
    // A function-local static is built on first use, so it exists before any caller reaches it.
    static Registry theRegistry;
    return theRegistry;
}

}  // namespace

uint32_t addressTextureKey(const void* pixels)
{
    if (pixels == nullptr)
        return 0;
    Registry& r = registry();
    const auto found = r.keys.find(pixels);
    if (found != r.keys.end())
        return found->second;
    // After a wrap the counter steps over keys still held; the range holds 131072 of them.
    uint32_t key = r.next;
    for (uint32_t tries = 0; r.owners.count(key) != 0; ++tries) {
        // Once every key in the range has been tried, the range is full and 0 is returned with
        // nothing recorded.
        if (tries == (kEndKey - kFirstKey) / kStep)
            return 0;
        key = key + kStep < kEndKey ? key + kStep : kFirstKey;
    }
    // The counter moves past the key just given, so the next search starts after it.
    r.next = key + kStep < kEndKey ? key + kStep : kFirstKey;
    r.keys.emplace(pixels, key);
    r.owners.emplace(key, pixels);
    return key;
}

uint32_t findAddressTextureKey(const void* pixels)
{
    const Registry& r = registry();
    const auto found = r.keys.find(pixels);
    return found != r.keys.end() ? found->second : 0;
}

void forgetAddressTextureKey(const void* pixels)
{
    Registry& r = registry();
    const auto found = r.keys.find(pixels);
    if (found == r.keys.end())
        return;
    r.owners.erase(found->second);
    r.keys.erase(found);
}

}  // namespace dslib
