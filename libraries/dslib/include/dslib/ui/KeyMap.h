// The soft keyboard's key-map tables ("/csv/*keymap.dat"): a key count in byte 0, three bytes the
// keyboard does not read, then one 20-byte record per key. A table that is shorter than its count
// promises, or whose image names do not end within their 8 bytes, counts as missing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dslib {

// One key record, byte for byte as stored.
struct AsciiMap {
    uint8_t unused0;
    uint8_t x;  // the key's left edge is x + 16 pixels from the keyboard's
    uint8_t y;  // the key's top, in pixels from the keyboard's
    uint8_t unused3[2];
    char image[8];  // NUL-terminated; the button resource is "Keyboard/Keys/" + image
    uint8_t code;
    uint8_t shift;  // non-zero: the key has a shifted face and code
    uint8_t shiftCode;
    uint8_t unused16[4];

    std::string imageName() const;
};
static_assert(sizeof(AsciiMap) == 20, "a key record is 20 bytes");

class KeyMap {
public:
    static constexpr uint32_t kHeaderSize = 4;
    static constexpr uint32_t kRecordSize = sizeof(AsciiMap);

    // Takes the records of a table; false (and no keys) for a damaged one, with the reason when asked.
    bool read(uint8_t const* data, uint32_t size, std::string* fault = nullptr);
    // The table of that name from the resource manager; a missing one, or one that read() refuses,
    // leaves no keys. Either, and a table that is not exactly its keys, is said on the debug output
    // and in the missing-data report.
    bool load(std::string const& name);

    unsigned count() const { return static_cast<unsigned>(m_records.size()); }
    AsciiMap const& record(unsigned i) const { return m_records[i]; }

private:
    std::vector<AsciiMap> m_records;
};

}  // namespace dslib
