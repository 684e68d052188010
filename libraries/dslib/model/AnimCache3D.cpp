/*
 * Keeps one shared record per skeleton animation list and counts the users of each record. Each
 * record holds a handle for every entry's animation file, and a handle is filled only when its
 * entry is needed. addSkeletonToCache creates or re-uses a record, getAnimFromID loads one entry
 * on its first request and hands out its words, and the flushAnim overloads free single handles
 * only while exactly one user holds the record. dereferenceSkeleton drops a user and releases
 * every handle once the count reaches zero, and deinit releases and deletes all records. Records
 * are matched by list pointer, and their handles index the list's entries, so a list must outlive
 * its record and keep at least as many entries as it had when the record was made.
 */
#include "dslib/model/AnimCache3D.h"

#include <string>

#include "dslib/model/SkeletalAnimationFile.h"

namespace dslib {

namespace {

// The file of an entry. The name is built in a string, so base names of any length fit.
ResourceRef<BinaryResourceData, 1> loadEntry(SkeletonAnimationEntry const& entry) {
    // A null base name gives an empty handle, and getAnimFromID then tries the load again on every
    // request for that entry.
    if (entry.baseName == nullptr) return ResourceRef<BinaryResourceData, 1>();
    return SkeletalAnimationFile::load(std::string(entry.baseName) + SkeletalAnimationFile::kSuffix);
}

// A list whose entries pointer is null counts as empty.
uint32_t entryCount(SkeletonAnimationList const* list) { return list->entries != nullptr ? list->count : 0; }

}  // namespace

// The handle vector is sized once here from the list's count, and later lookups index
// list->entries by handle position. A list with a null entries pointer gets no handles, so every
// lookup on it misses.
SkeletonAnimCache::SkeletonAnimCache(SkeletonAnimationList const* l) : list(l), handles(entryCount(l)) {
    for (int32_t& word : unreadWords) word = -1;
    for (uint8_t& byte : unreadTail) byte = 0xFF;
}

// A linear search on the list pointer, not on its contents: two distinct lists with equal entries
// get separate records.
SkeletonAnimCache* AnimCache3D::find(SkeletonAnimationList const* list) const {
    for (SkeletonAnimCache* record : m_records) {
        if (record->list == list) return record;
    }
    return nullptr;
}

SkeletonAnimCache* AnimCache3D::addSkeletonToCache(SkeletonAnimationList const* list, bool preload) {
    if (list == nullptr) return nullptr;
    // An existing record only gains a user. The preload flag is ignored for it, so its unloaded
    // entries stay unloaded until they are asked for.
    if (SkeletonAnimCache* record = find(list)) {
        ++record->users;
        return record;
    }
    SkeletonAnimCache* record = new SkeletonAnimCache(list);
    m_records.push_back(record);
    // Preloading fills every handle in entry order, and a failed load leaves that handle empty.
    if (preload) {
        for (size_t i = 0; i < record->handles.size(); ++i) record->handles[i] = loadEntry(list->entries[i]);
    }
    return record;
}

// Returns null when the list has no record or no entry has the id. With duplicate ids, only the
// first matching entry is loaded and returned.
unsigned* AnimCache3D::getAnimFromID(SkeletonAnimationList const* list, unsigned id) {
    SkeletonAnimCache* record = find(list);
    if (record == nullptr) return nullptr;
    for (size_t i = 0; i < record->handles.size(); ++i) {
        if (list->entries[i].id != id) continue;
        ResourceRef<BinaryResourceData, 1>& handle = record->handles[i];
        if (!handle) handle = loadEntry(list->entries[i]);
        return SkeletalAnimationFile::words(handle);
    }
    return nullptr;
}

// Returns true only when this call brings the count to zero and releases the handles. The record
// stays in m_records, so a later addSkeletonToCache re-uses it and counts up from zero.
bool AnimCache3D::dereferenceSkeleton(SkeletonAnimationList const* list) {
    SkeletonAnimCache* record = find(list);
    if (record == nullptr) return false;
    // The count stops at zero: dropping a user that is not there must not leave 65535 of them.
    if (record->users > 0) --record->users;
    if (record->users > 0) return false;
    unloadAnimations(record);
    return true;
}

void AnimCache3D::flushAnim(SkeletonAnimationList const* list, unsigned id) {
    SkeletonAnimCache* record = find(list);
    // Handles are freed only while a single user holds the record, so no other holder loses an
    // animation. Every entry with the id is cleared, whereas getAnimFromID stops at the first.
    if (record == nullptr || record->users != 1) return;
    for (size_t i = 0; i < record->handles.size(); ++i) {
        if (list->entries[i].id == id) record->handles[i].reset();
    }
}

// Frees the handle whose words are data and returns that entry's id. keepIds is a list ended by
// kNone. kNone is returned when data is null, unknown or has a kept id, or when the only match is
// in a record with other than one user.
unsigned AnimCache3D::flushAnim(unsigned* data, unsigned const* keepIds) {
    if (data == nullptr) return kNone;
    for (SkeletonAnimCache* record : m_records) {
        for (size_t i = 0; i < record->handles.size(); ++i) {
            if (SkeletalAnimationFile::words(record->handles[i]) != data) continue;
            const unsigned id = record->list->entries[i].id;
            if (keepIds != nullptr) {
                for (unsigned const* keep = keepIds; *keep != kNone; ++keep) {
                    // A kept id ends the whole search at once, even when another record also holds
                    // these words.
                    if (*keep == id) return kNone;
                }
            }
            // A shared record does not end the search: the walk moves on to the next handle.
            if (record->users != 1) continue;
            record->handles[i].reset();
            return id;
        }
    }
    return kNone;
}

void AnimCache3D::unloadAnimations(SkeletonAnimCache* record) {
    if (record == nullptr) return;
    for (ResourceRef<BinaryResourceData, 1>& handle : record->handles) handle.reset();
}

// After this, every record pointer handed out by addSkeletonToCache dangles.
void AnimCache3D::deinit() {
    for (SkeletonAnimCache* record : m_records) {
        unloadAnimations(record);
        delete record;
    }
    m_records.clear();
}

}  // namespace dslib
