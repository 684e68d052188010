// The string tables: sections of text looked up by id and table name.
#pragma once

namespace dslib {

class StringFile;

// Least form: nothing is read yet, so every table is missing.
class Strings {
public:
    explicit Strings(int capacity) : m_capacity(capacity) {}
    ~Strings() = default;
    Strings(const Strings&) = delete;
    Strings& operator=(const Strings&) = delete;

    // The loaded section of the table for the language (-1: the current one); null when unreadable.
    StringFile* loadAndGetFile(const char* name, int language) { return nullptr; }
    int getCapacity() const { return m_capacity; }

private:
    int m_capacity;
};

}  // namespace dslib
