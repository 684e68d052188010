// The engine's JSON node. Member names are not stored: an object maps the generateHash of each
// name, read as a signed 32-bit key, to its value, and iterates in ascending key order. A lookup
// never fails: a missing member, index or wrong type yields the shared value emptyVal (type missing).
#pragma once

#include <cstdint>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "dslib/json/JsonNodePool.h"

namespace dslib {
namespace Json {

enum JsonValueType {
    nullValue = 0,
    missingValue = 1, // the type of JsonValue::emptyVal
    intValue = 2,
    uintValue = 3,
    realValue = 4, // only ever 0: the reader keeps no fractions
    stringValue = 5,
    booleanValue = 6,
    arrayValue = 7,
    objectValue = 8,
    hashValue = 9,
};

class JsonMembers;

class JsonValue {
public:
    // Small arrays and member tables come from the JSON pool: a menu makes and frees thousands.
    using Array = std::vector<JsonValue, PoolAllocator<JsonValue>>;
    using Members = JsonMembers;

    // The value every failed lookup returns. Assignments into it are ignored (see operator=); it
    // is non-const only so that a reader can aim a discarded member at it.
    static JsonValue emptyVal;
    static JsonValue null;
    static const int32_t minInt = -2147483647 - 1;
    static const int32_t maxInt = 2147483647;
    static const uint32_t maxUInt = 4294967295u;

    JsonValue(JsonValueType type = nullValue);
    JsonValue(int value) : m_type(intValue) {
        m_value.realValue = 0;
        m_value.intValue = value;
    }
    JsonValue(unsigned value) : m_type(uintValue) {
        m_value.realValue = 0;
        m_value.uintValue = value;
    }
    JsonValue(bool value) : m_type(booleanValue) {
        m_value.realValue = 0;
        m_value.boolValue = value;
    }
    JsonValue(char const* text);
    JsonValue(std::string const& text);
    JsonValue(std::string&& text);
    // A string of the given bytes (a reader takes them straight from the text).
    JsonValue(char const* bytes, std::size_t length);
    static JsonValue makeReal(int64_t value);
    static JsonValue makeHash(int hash);
    // An array of the given values, moved in at once (one block, no growth).
    static JsonValue makeArray(JsonValue* values, std::size_t count);
    // An object of the given members (keys[i] names values[i]), in the order they were read: moved
    // in by key, and of members sharing a key only the first is kept (as addMember does).
    static JsonValue makeObject(int const* keys, JsonValue* values, std::size_t count);

    JsonValue(JsonValue const& other);
    JsonValue(JsonValue&& other) noexcept : m_value(other.m_value), m_type(other.m_type) {
        // emptyVal keeps its (payload-free) state: this is a plain copy of it.
        if (&other != &emptyVal) {
            other.m_type = nullValue;
            other.m_value.realValue = 0;
        }
    }
    // Copy and swap. Assigning into emptyVal changes nothing (constNullWarning is called instead).
    JsonValue& operator=(JsonValue const& other);
    JsonValue& operator=(JsonValue&& other) noexcept;
    ~JsonValue() {
        if (m_type == stringValue || m_type == arrayValue || m_type == objectValue) {
            release();
        }
    }

    // Called when an assignment involves emptyVal; does nothing.
    static void constNullWarning(JsonValue const& value);

    JsonValueType type() const { return m_type; }
    bool isMissing() const { return m_type == missingValue; }

    // Numbers 0, strings empty, containers emptied, hash -1; null and missing stay as they are.
    void clear();

    int asInt() const;
    unsigned asUInt() const;
    bool asBool() const;
    std::string asString() const;
    int64_t asDouble() const;
    int asStringHash() const;

    unsigned size() const;
    bool empty() const;
    bool isValidIndex(unsigned index) const;
    bool isValidKey(int hash) const;
    bool isValidKey(std::string const& name) const;

    JsonValue const& operator[](unsigned index) const;
    JsonValue const& operator[](std::string const& name) const;
    JsonValue const& operator[](char const* name) const { return (*this)[std::string(name)]; }
    JsonValue const& getByHash(int hash) const;
    // On an object its member; on an array that member of the first element that is an object
    // holding it; otherwise emptyVal.
    JsonValue const& findObject(int hash) const;
    JsonValue const& findObject(std::string const& name) const;
    JsonValue get(std::string const& name, JsonValue const& defaultValue) const;
    JsonValue get(unsigned index, JsonValue const& defaultValue) const;
    // Appends the member keys in ascending signed order (the vector is not cleared first).
    void getMemberNames(std::vector<int>& keys) const;
    void getAllOfType(JsonValueType type, std::vector<JsonValue>& out) const;
    bool containsObject(JsonValue const& value) const;
    bool isConvertibleTo(JsonValueType target) const;
    bool operator==(JsonValue const& other) const;
    bool operator!=(JsonValue const& other) const { return !(*this == other); }

    // Building. addMember gives emptyVal for a key already present (the first member stays) or a
    // value that is not an object.
    JsonValue& addMember(int hash);
    JsonValue& addArrayElement(unsigned index);
    // A null value (not emptyVal) becomes an empty array first; never grows the array.
    JsonValue& operator[](unsigned index);
    JsonValue removeMember(int hash);

    // The members in key order, for walking an object (empty for other types).
    Members const& members() const;
    Array const& elements() const;

private:
    bool takesAssignmentFrom(JsonValue const& other) const;
    void swap(JsonValue& other) noexcept;
    void destroy() noexcept;
    // Frees the payload and leaves the value as it is (for the destructor and the assignments).
    void release() noexcept;

    // A string's bytes with their length, in one block of the pool (a menu's texts are short).
    struct Text {
        uint32_t size;
        uint32_t capacity;
        char* bytes() { return reinterpret_cast<char*>(this + 1); }
        char const* bytes() const { return reinterpret_cast<char const*>(this + 1); }
        static Text* make(char const* bytes, std::size_t size);
        static void free(Text* text) noexcept;
    };

    union Payload {
        int32_t intValue;
        uint32_t uintValue;
        int64_t realValue;
        bool boolValue;
        Text* string;
        Array* array;
        Members* members;
        int32_t hash;
    } m_value;
    JsonValueType m_type;
};

// An object's members: (key, value) pairs kept sorted by key in one block, which a menu's objects
// (a handful of members each) read and build faster than a tree. A reference to a member stays
// valid until the next member is added to or removed from the same object.
class JsonMembers {
public:
    using value_type = std::pair<int, JsonValue>;
    using Storage = std::vector<value_type, PoolAllocator<value_type>>;
    using iterator = Storage::iterator;
    using const_iterator = Storage::const_iterator;

    iterator begin() { return m_items.begin(); }
    iterator end() { return m_items.end(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    void clear() { m_items.clear(); }

    const_iterator find(int key) const;
    iterator find(int key);
    std::size_t count(int key) const { return find(key) != end() ? 1 : 0; }
    // Inserts at the key's place; an existing key keeps its value (second is false).
    std::pair<iterator, bool> emplace(int key, JsonValue&& value);
    // Takes the given members (keys[i] names values[i]), in the order they were read, in place of the
    // present ones: ordered by key, and of members sharing a key only the first is kept. The given
    // values are left moved from.
    void assignRead(int const* keys, JsonValue* values, std::size_t count);
    iterator erase(const_iterator at) { return m_items.erase(at); }

    bool operator==(JsonMembers const& other) const { return m_items == other.m_items; }

private:
    Storage m_items;
};

} // namespace Json
} // namespace dslib
