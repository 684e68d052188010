/*
 * Holds a tagged JSON value whose payload is a union: numbers, booleans and key hashes are stored
 * inline, while strings, arrays and objects live in separately allocated blocks, taken from a pool
 * when small enough. Object members are keyed by an int hash of the name rather than the name
 * itself, and JsonMembers keeps them as a vector sorted by key, which find, emplace and assignRead
 * all rely on. The shared emptyVal sentinel is returned for every failed lookup, and the
 * assignment and swap paths refuse to write into it, so writes through a failed lookup are
 * silently dropped. Copying is deep, and moves leave the source null.
 */
#include "dslib/json/JsonValue.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "dslib/core/Utils.h"

namespace dslib {
namespace Json {

namespace {

// Comparator for std::lower_bound over the members, which are kept in ascending key order; any
// insertion that breaks that order makes find and emplace miss existing keys.
bool keyBelow(JsonMembers::value_type const& member, int key) { return member.first < key; }

} // namespace

JsonMembers::const_iterator JsonMembers::find(int key) const {
    // Binary search, so the lookup is O(log n); lower_bound lands on the first key not below the
    // one sought, and equality is then checked because it may be a larger key.
    auto const at = std::lower_bound(m_items.begin(), m_items.end(), key, keyBelow);
    return at != m_items.end() && at->first == key ? at : m_items.end();
}

JsonMembers::iterator JsonMembers::find(int key) {
    auto const at = std::lower_bound(m_items.begin(), m_items.end(), key, keyBelow);
    return at != m_items.end() && at->first == key ? at : m_items.end();
}

// Inserts at the sorted position; on a duplicate key the existing member is kept, false is
// returned, and the passed value is not moved from.
std::pair<JsonMembers::iterator, bool> JsonMembers::emplace(int key, JsonValue&& value) {
    // Members mostly arrive in no order of their keys; an object's few are moved up in one block.
    auto const at = std::lower_bound(m_items.begin(), m_items.end(), key, keyBelow);
    if (at != m_items.end() && at->first == key) {
        return {at, false};
    }
    return {m_items.emplace(at, key, std::move(value)), true};
}

// Replaces all members from parallel arrays in one pass, keeping the first occurrence of a
// repeated key. Example: keys {5, -1, 5} pack as (0x80000005,0), (0x7FFFFFFF,1), (0x80000005,2);
// sorting gives indices 1, 0, 2, so the members become (-1, v1), (5, v0), and v2 is skipped and
// left unmoved in values. The index sits in the low 32 bits, so count must fit in 32 bits.
void JsonMembers::assignRead(int const* keys, JsonValue* values, std::size_t count) {
    m_items.clear();
    m_items.reserve(count);
    // Each member's key (sign bit flipped, so that unsigned order is the signed one) above its place
    // in the reading: sorting these orders by key, and equal keys in reading order.
    uint64_t local[32];
    std::vector<uint64_t> heap;
    uint64_t* order = local;
    if (count > 32) {
        heap.resize(count);
        order = heap.data();
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Example: INT_MIN becomes 0, -1 becomes 0x7FFFFFFF, and 0 becomes 0x80000000, so
        // comparing the packed values as unsigned orders keys as signed ints.
        uint32_t const flipped = static_cast<uint32_t>(keys[i]) ^ 0x80000000u;
        order[i] = (static_cast<uint64_t>(flipped) << 32) | static_cast<uint32_t>(i);
    }
    if (count <= 32) {
        // A menu object's handful of members: an insertion sort, without std::sort's set-up.
        for (std::size_t i = 1; i < count; ++i) {
            uint64_t const item = order[i];
            std::size_t j = i;
            for (; j > 0 && order[j - 1] > item; --j) {
                order[j] = order[j - 1];
            }
            order[j] = item;
        }
    } else {
        std::sort(order, order + count);
    }
    for (std::size_t i = 0; i < count; ++i) {
        uint32_t const at = static_cast<uint32_t>(order[i]);
        // Entries arrive sorted, so a repeated key can only match the last member added; since
        // equal keys sort by reading index, the first one read is the one kept.
        if (!m_items.empty() && m_items.back().first == keys[at]) {
            continue; // a later duplicate
        }
        m_items.emplace_back(keys[at], std::move(values[at]));
    }
}

// The shared sentinel returned by failed lookups; its type is missingValue, which isConvertibleTo
// reports as convertible to nothing.
JsonValue JsonValue::emptyVal(missingValue);
JsonValue JsonValue::null(nullValue);

namespace {

// Returned by members() and elements() for values of another type, so those calls can always hand
// back a reference.
JsonValue::Members const kNoMembers;
JsonValue::Array const kNoElements;

int hashOf(std::string const& name) {
    return static_cast<int>(generateHash(name));
}

} // namespace

// Allocates a header recording size and capacity, followed by the bytes themselves. The limit
// check keeps both fields within uint32 and sizeof(Text) + size from overflowing. Blocks up to
// pool::kMaxBlock come from the pool; larger ones come from operator new. bytes may be null only
// when size is 0.
JsonValue::Text* JsonValue::Text::make(char const* bytes, std::size_t size) {
    if (size > std::numeric_limits<uint32_t>::max() - sizeof(Text)) {
        throw std::bad_alloc();
    }
    std::size_t const total = sizeof(Text) + size;
    void* block = total <= pool::kMaxBlock ? pool::take(total) : ::operator new(total);
    Text* text = new (block) Text{static_cast<uint32_t>(size), static_cast<uint32_t>(size)};
    if (size != 0) {
        std::memcpy(text->bytes(), bytes, size);
    }
    return text;
}

void JsonValue::Text::free(Text* text) noexcept {
    if (text == nullptr) {
        return;
    }
    // The block size is recomputed from capacity, which make set equal to size and which clear
    // never changes, so it matches the size passed to pool::take and the block goes back to the
    // source it came from.
    std::size_t const total = sizeof(Text) + text->capacity;
    if (total <= pool::kMaxBlock) {
        pool::give(text, total);
    } else {
        ::operator delete(text);
    }
}

JsonValue::JsonValue(JsonValueType type) : m_type(type) {
    // Zeroes the whole union before the type-specific member is set, so inline types start at 0.
    m_value.realValue = 0;
    switch (type) {
    case stringValue:
        // String, array and object values always own a payload, so their pointers are never null
        // while the type says so; every accessor below dereferences them without checking.
        m_value.string = Text::make(nullptr, 0);
        break;
    case arrayValue:
        m_value.array = poolNew<Array>();
        break;
    case objectValue:
        m_value.members = poolNew<Members>();
        break;
    case hashValue:
        // -1 marks an absent hash; empty(), clear() and asStringHash use the same value.
        m_value.hash = -1;
        break;
    default:
        break;
    }
}

// A null pointer is treated as the empty string.
JsonValue::JsonValue(char const* text) : JsonValue(std::string(text != nullptr ? text : "")) {}
JsonValue::JsonValue(std::string const& text) : JsonValue(text.data(), text.size()) {}
JsonValue::JsonValue(std::string&& text) : JsonValue(text.data(), text.size()) {}
JsonValue::JsonValue(char const* bytes, std::size_t length) : m_type(stringValue) {
    m_value.realValue = 0;
    m_value.string = Text::make(bytes, length);
}

JsonValue JsonValue::makeReal(int64_t value) {
    JsonValue v(realValue);
    v.m_value.realValue = value;
    return v;
}

JsonValue JsonValue::makeHash(int hash) {
    JsonValue v(hashValue);
    v.m_value.hash = hash;
    return v;
}

// Elements are moved out of values, which is left holding moved-from values for the caller to
// discard.
JsonValue JsonValue::makeArray(JsonValue* values, std::size_t count) {
    JsonValue v(arrayValue);
    Array& array = *v.m_value.array;
    array.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        array.emplace_back(std::move(values[i]));
    }
    return v;
}

JsonValue JsonValue::makeObject(int const* keys, JsonValue* values, std::size_t count) {
    JsonValue v(objectValue);
    v.m_value.members->assignRead(keys, values, count);
    return v;
}

// A deep copy: string, array and object payloads are reallocated and copied recursively, and
// inline kinds copy the union wholesale.
JsonValue::JsonValue(JsonValue const& other) : m_type(other.m_type) {
    m_value.realValue = 0;
    switch (m_type) {
    case stringValue:
        m_value.string = Text::make(other.m_value.string->bytes(), other.m_value.string->size);
        break;
    case arrayValue:
        m_value.array = poolNew<Array>(*other.m_value.array);
        break;
    case objectValue:
        m_value.members = poolNew<Members>(*other.m_value.members);
        break;
    default:
        m_value = other.m_value;
        break;
    }
}

// What both assignments check first: nothing happens on self-assignment or when writing emptyVal.
bool JsonValue::takesAssignmentFrom(JsonValue const& other) const {
    // Self-assignment is a no-op, and assigning into emptyVal is refused; only the target is
    // checked, so a value may still be assigned from emptyVal and becomes missingValue.
    if (&other == this) {
        return false;
    }
    if (this == &emptyVal || &other == &emptyVal) {
        constNullWarning(other);
    }
    return this != &emptyVal;
}

JsonValue& JsonValue::operator=(JsonValue const& other) {
    if (takesAssignmentFrom(other)) {
        // Copy-then-swap: if copying throws, *this is left unchanged.
        JsonValue copy(other);
        swap(copy);
    }
    return *this;
}

JsonValue& JsonValue::operator=(JsonValue&& other) noexcept {
    if (takesAssignmentFrom(other)) {
        // The other's payload is taken before the old one goes, so that a value moved out of this
        // one's own members survives: the same order as moving into a temporary and swapping.
        Payload const taken = other.m_value;
        JsonValueType const type = other.m_type;
        // emptyVal is never reset, since the sentinel is shared; taking its payload is harmless
        // because missingValue owns no block.
        if (&other != &emptyVal) {
            other.m_type = nullValue;
            other.m_value.realValue = 0;
        }
        // Frees this value's old block; m_value is overwritten right after, so the stale pointer
        // left by release is never used.
        release();
        m_value = taken;
        m_type = type;
    }
    return *this;
}

// An empty hook called whenever emptyVal takes part in an assignment.
void JsonValue::constNullWarning(JsonValue const&) {}

// The one exchange step of every assignment. The assignments never let it write emptyVal, so that
// values read into it (a duplicate member, say) are dropped while their syntax is still checked.
void JsonValue::swap(JsonValue& other) noexcept {
    // Refusing here keeps the emptyVal sentinel a missingValue even if a caller swaps with it
    // directly.
    if (this == &emptyVal || &other == &emptyVal) {
        return;
    }
    std::swap(m_value, other.m_value);
    std::swap(m_type, other.m_type);
}

// Unlike release, also resets to null, so the value can be destroyed or reused without freeing the
// payload twice.
void JsonValue::destroy() noexcept {
    release();
    m_type = nullValue;
    m_value.realValue = 0;
}

void JsonValue::release() noexcept {
    switch (m_type) {
    case stringValue:
        Text::free(m_value.string);
        break;
    case arrayValue:
        poolDelete(m_value.array);
        break;
    case objectValue:
        poolDelete(m_value.members);
        break;
    default:
        break;
    }
}

// Keeps the type and its allocation: a string only resets size, so its block and capacity stay as
// allocated, and a hash goes back to -1.
void JsonValue::clear() {
    switch (m_type) {
    case intValue:
    case uintValue:
    case realValue:
    case booleanValue:
        m_value.realValue = 0;
        break;
    case stringValue:
        m_value.string->size = 0;
        break;
    case arrayValue:
        m_value.array->clear();
        break;
    case objectValue:
        m_value.members->clear();
        break;
    case hashValue:
        m_value.hash = -1;
        break;
    default:
        break;
    }
}

int JsonValue::asInt() const {
    switch (m_type) {
    case intValue:
        return m_value.intValue;
    case uintValue:
        return static_cast<int>(m_value.uintValue);
    case realValue:
        // Keeps the low 32 bits of the raw 64-bit value; for example, a raw value of 0x100000005
        // gives 5.
        return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(m_value.realValue)));
    case booleanValue:
        return m_value.boolValue ? 1 : 0;
    default:
        return 0;
    }
}

// Reinterprets asInt's bits, so -1 becomes the largest unsigned value.
unsigned JsonValue::asUInt() const { return static_cast<unsigned>(asInt()); }

bool JsonValue::asBool() const {
    switch (m_type) {
    case intValue:
        return m_value.intValue != 0;
    case uintValue:
        return m_value.uintValue != 0;
    case realValue:
        return m_value.realValue != 0;
    case stringValue:
        // A string, array or object counts as true when it has any content; null, missing and hash
        // values are false.
        return m_value.string->size != 0;
    case booleanValue:
        return m_value.boolValue;
    case arrayValue:
        return !m_value.array->empty();
    case objectValue:
        return !m_value.members->empty();
    default:
        return false;
    }
}

// Only strings and booleans convert; every numeric value yields an empty string.
std::string JsonValue::asString() const {
    switch (m_type) {
    case stringValue:
        return std::string(m_value.string->bytes(), m_value.string->size);
    case booleanValue:
        return m_value.boolValue ? "true" : "false";
    default:
        return std::string();
    }
}

int64_t JsonValue::asDouble() const {
    switch (m_type) {
    case intValue:
        return m_value.intValue;
    case uintValue:
        return m_value.uintValue;
    case realValue:
        return m_value.realValue;
    case booleanValue:
        // True maps to 4096 rather than 1, unlike asInt.
        return m_value.boolValue ? 4096 : 0;
    default:
        return 0;
    }
}

int JsonValue::asStringHash() const {
    switch (m_type) {
    case stringValue:
        // A string is hashed on every call with the same generateHash used for member names; a
        // hash value returns what it stores; anything else gives -1.
        return static_cast<int>(generateHash(m_value.string->bytes(), m_value.string->size));
    case hashValue:
        return m_value.hash;
    default:
        return -1;
    }
}

unsigned JsonValue::size() const {
    switch (m_type) {
    case arrayValue:
        return static_cast<unsigned>(m_value.array->size());
    case objectValue:
        return static_cast<unsigned>(m_value.members->size());
    case stringValue:
        // For strings this is the byte count, not a character count.
        return m_value.string->size;
    default:
        return 0;
    }
}

bool JsonValue::empty() const {
    switch (m_type) {
    case stringValue:
        return m_value.string->size == 0;
    case arrayValue:
        return m_value.array->empty();
    case objectValue:
        return m_value.members->empty();
    case hashValue:
        return m_value.hash == -1;
    default:
        // Numbers, booleans and null are never reported empty, even when zero.
        return false;
    }
}

bool JsonValue::isValidIndex(unsigned index) const {
    return m_type == arrayValue && index < m_value.array->size();
}

bool JsonValue::isValidKey(int hash) const {
    // Members are keyed by hash, so two different names with equal hashes address the same member.
    return m_type == objectValue && m_value.members->count(hash) != 0;
}

bool JsonValue::isValidKey(std::string const& name) const { return isValidKey(hashOf(name)); }

JsonValue const& JsonValue::operator[](unsigned index) const {
    // An out-of-range index or a non-array yields the shared emptyVal rather than throwing.
    return isValidIndex(index) ? (*m_value.array)[index] : emptyVal;
}

JsonValue const& JsonValue::operator[](std::string const& name) const { return getByHash(hashOf(name)); }

JsonValue const& JsonValue::getByHash(int hash) const {
    if (m_type != objectValue) {
        return emptyVal;
    }
    auto it = m_value.members->find(hash);
    return it != m_value.members->end() ? it->second : emptyVal;
}

// On an array, searches for the first element that is an object holding the key and returns that
// member; other elements are skipped.
JsonValue const& JsonValue::findObject(int hash) const {
    if (m_type == objectValue) {
        return getByHash(hash);
    }
    if (m_type == arrayValue) {
        for (JsonValue const& element : *m_value.array) {
            if (element.isValidKey(hash)) {
                return element.getByHash(hash);
            }
        }
    }
    return emptyVal;
}

JsonValue const& JsonValue::findObject(std::string const& name) const { return findObject(hashOf(name)); }

JsonValue JsonValue::get(std::string const& name, JsonValue const& defaultValue) const {
    int const hash = hashOf(name);
    // Returns a copy, either of the member or of defaultValue.
    return isValidKey(hash) ? getByHash(hash) : defaultValue;
}

JsonValue JsonValue::get(unsigned index, JsonValue const& defaultValue) const {
    return isValidIndex(index) ? (*m_value.array)[index] : defaultValue;
}

void JsonValue::getMemberNames(std::vector<int>& keys) const {
    if (m_type != objectValue) {
        return;
    }
    // Appends to keys without clearing it; keys come out in ascending order, not in reading order.
    keys.reserve(keys.size() + m_value.members->size());
    for (auto const& member : *m_value.members) {
        keys.push_back(member.first);
    }
}

void JsonValue::getAllOfType(JsonValueType type, std::vector<JsonValue>& out) const {
    if (m_type == arrayValue) {
        for (JsonValue const& element : *m_value.array) {
            if (element.m_type == type) {
                // Each match is deep-copied into out, which is appended to rather than replaced.
                out.push_back(element);
            }
        }
    } else if (m_type == objectValue) {
        for (auto const& member : *m_value.members) {
            if (member.second.m_type == type) {
                out.push_back(member.second);
            }
        }
    }
}

bool JsonValue::containsObject(JsonValue const& value) const {
    if (m_type == arrayValue) {
        for (JsonValue const& element : *m_value.array) {
            // Uses the deep operator==, so matching is by content, not identity.
            if (element == value) {
                return true;
            }
        }
    } else if (m_type == objectValue) {
        for (auto const& member : *m_value.members) {
            if (member.second == value) {
                return true;
            }
        }
    }
    return false;
}

bool JsonValue::isConvertibleTo(JsonValueType target) const {
    int64_t number = 0;  // a number or boolean, for the range checks
    switch (m_type) {
    case nullValue:
        return true;
    case missingValue:
        return false;
    case intValue:
        number = m_value.intValue;
        break;
    case uintValue:
        number = m_value.uintValue;
        break;
    case realValue:
        number = m_value.realValue;
        break;
    case booleanValue:
        number = m_value.boolValue ? 1 : 0;
        break;
    case stringValue:
        // An empty string, array or object converts to anything; a non-empty one converts only to
        // its own kind or null.
        return target == stringValue || target == nullValue || m_value.string->size == 0;
    case arrayValue:
        return target == arrayValue || target == nullValue || m_value.array->empty();
    case objectValue:
        return target == objectValue || target == nullValue || m_value.members->empty();
    case hashValue:
        return target == hashValue || target == stringValue;
    }
    // Numbers and booleans: null only when zero, the integer kinds within their range (a real's raw
    // value is what is compared), the rest always.
    switch (target) {
    case nullValue:
        return number == 0;
    case intValue:
        // Example: a real with raw value 5000000000 is outside [minInt, maxInt] and so is not
        // convertible to intValue.
        return number >= minInt && number <= maxInt;
    case uintValue:
        return number >= 0 && number <= static_cast<int64_t>(maxUInt);
    case realValue:
    case stringValue:
    case booleanValue:
        return true;
    default:
        return false;
    }
}

bool JsonValue::operator==(JsonValue const& other) const {
    // Types must match exactly, so intValue 1 and uintValue 1 compare unequal.
    if (m_type != other.m_type) {
        return false;
    }
    switch (m_type) {
    case nullValue:
    case missingValue:
        return true;
    case intValue:
    case uintValue:
        // Both integer kinds compare the same union bits through uintValue.
        return m_value.uintValue == other.m_value.uintValue;
    case hashValue:
        return m_value.hash == other.m_value.hash;
    case realValue:
        return m_value.realValue == other.m_value.realValue;
    case stringValue:
        return m_value.string->size == other.m_value.string->size &&
               std::memcmp(m_value.string->bytes(), other.m_value.string->bytes(), m_value.string->size) == 0;
    case booleanValue:
        return m_value.boolValue == other.m_value.boolValue;
    case arrayValue:
        return *m_value.array == *other.m_value.array;
    case objectValue:
        return *m_value.members == *other.m_value.members;
    }
    return false;
}

JsonValue& JsonValue::addMember(int hash) {
    if (m_type != objectValue) {
        return emptyVal;
    }
    // Returns emptyVal for non-objects and for a key already present, so assigning to the result
    // then changes nothing.
    auto inserted = m_value.members->emplace(hash, JsonValue(nullValue));
    return inserted.second ? inserted.first->second : emptyVal;
}

// The index is ignored: a null element is always appended and a reference to it returned, and that
// reference is invalidated by the next growth of the array.
JsonValue& JsonValue::addArrayElement(unsigned) {
    if (m_type != arrayValue) {
        return emptyVal;
    }
    m_value.array->emplace_back(nullValue);
    return m_value.array->back();
}

JsonValue& JsonValue::operator[](unsigned index) {
    // A null value first becomes an empty array, so the check below then fails for every index and
    // emptyVal is returned; only an array that already has elements yields one.
    if (m_type == nullValue && this != &emptyVal) {
        *this = JsonValue(arrayValue);
    }
    return isValidIndex(index) ? (*m_value.array)[index] : emptyVal;
}

JsonValue JsonValue::removeMember(int hash) {
    if (m_type != objectValue) {
        return JsonValue(nullValue);
    }
    auto it = m_value.members->find(hash);
    if (it == m_value.members->end()) {
        return JsonValue(nullValue);
    }
    // Moved out before the erase, which shifts later members down and invalidates iterators into
    // them.
    JsonValue removed(std::move(it->second));
    m_value.members->erase(it);
    return removed;
}

JsonValue::Members const& JsonValue::members() const {
    return m_type == objectValue ? *m_value.members : kNoMembers;
}

JsonValue::Array const& JsonValue::elements() const {
    return m_type == arrayValue ? *m_value.array : kNoElements;
}

} // namespace Json
} // namespace dslib
