// One typed parameter value of a sprite: the value's bytes as the record stores them.
#pragma once

#include <cstdint>

namespace dslib {

class Param {
public:
    enum : uint32_t {
        TYPE_TEXT = 1,
        TYPE_INT = 2,
        TYPE_BYTE = 3,
        TYPE_POINT = 4,
        TYPE_BOX = 5,
        TYPE_TEXT2 = 6,
    };

    // Takes ownership of the array of size bytes (texts include their closing zero).
    Param(uint32_t type, uint8_t* value, uint32_t size) : m_type(type), m_value(value), m_size(size) {}
    virtual ~Param() { delete[] m_value; }
    Param(const Param&) = delete;
    Param& operator=(const Param&) = delete;

    uint32_t getType() const { return m_type; }
    const uint8_t* getValue() const { return m_value; }
    uint32_t getSize() const { return m_size; }

    // Bytes in the record of a value of this type; texts (types 1 and 6) carry their own length.
    static uint32_t valueSize(uint32_t type);

private:
    uint32_t m_type;
    uint8_t* m_value;
    uint32_t m_size;
};

}  // namespace dslib
