// Shares skeletal animation files between the users of one skeleton. A caller-supplied list names
// the skeleton's animations by id and base file name; the cache keeps one record per list with a
// loaded handle per animation, counts the list's users, loads files on demand (base name plus
// ".nsbca") and lets callers flush single animations or a whole skeleton.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "dslib/resource/BinaryResourceData.h"
#include "dslib/resource/ResourceRef.h"

namespace dslib {

// Supplied and owned by the caller, read only. The words the cache does not read are kept so that
// the fields stay in their order.
struct SkeletonAnimationEntry {
    uint32_t id;
    uint32_t unread0[7];
    char const* baseName;
    uint32_t unread1[3];
};

struct SkeletonAnimationList {
    uint32_t unread;
    uint32_t count;
    SkeletonAnimationEntry const* entries;
};

// One per registered list.
struct SkeletonAnimCache {
    explicit SkeletonAnimCache(SkeletonAnimationList const* l);

    SkeletonAnimationList const* list;
    std::vector<ResourceRef<BinaryResourceData, 1>> handles;  // one per entry; empty: not loaded
    uint16_t users = 1;
    // Set to all ones at creation and never read.
    uint8_t unreadByte = 0xFF;
    int32_t unreadWords[7];
    uint8_t unreadTail[3];
};

class AnimCache3D {
public:
    static constexpr unsigned kNone = 0xFFFFFFFFu;

    AnimCache3D() = default;
    ~AnimCache3D() { deinit(); }
    AnimCache3D(AnimCache3D const&) = delete;
    AnimCache3D& operator=(AnimCache3D const&) = delete;

    void init() {}
    // Registers one more user of the list and returns its record; null for a null list.
    SkeletonAnimCache* addSkeletonToCache(SkeletonAnimationList const* list, bool preload);
    // The loaded bytes of animation id, loading the file on first use; null when the list is not
    // registered, the id is not in it or no resource provides a whole animation file.
    unsigned* getAnimFromID(SkeletonAnimationList const* list, unsigned id);
    // Drops one user; true (and every animation of the list unloaded) when none is left.
    bool dereferenceSkeleton(SkeletonAnimationList const* list);
    // Unloads animation id of the list while the list has exactly one user.
    void flushAnim(SkeletonAnimationList const* list, unsigned id);
    // Unloads the animation whose bytes are data, unless its id is in keepIds (ended by kNone) or its
    // list has other than one user; the id unloaded, or kNone.
    unsigned flushAnim(unsigned* data, unsigned const* keepIds);
    void unloadAnimations(SkeletonAnimCache* record);
    void deinit();

    std::list<SkeletonAnimCache*> const& getRecords() const { return m_records; }

private:
    SkeletonAnimCache* find(SkeletonAnimationList const* list) const;

    std::list<SkeletonAnimCache*> m_records;
};

}  // namespace dslib
