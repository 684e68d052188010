// Relocatable blobs: u32 magic 0x0001B10B, u32 data offset D (a multiple of 4), (D − 8) / 4 u32
// relocations (offsets of 32-bit fields in the data image that hold offsets from the image's start),
// then the data image. Little-endian.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace titlekit {

constexpr uint32_t kBlobMagic = 0x0001B10Bu;

// Builds a data image field by field; offset fields are recorded as relocations.
class BlobBuilder {
public:
    uint32_t size() const { return static_cast<uint32_t>(m_image.size()); }
    uint32_t u8(uint8_t value);
    uint32_t u16(uint16_t value);
    uint32_t u32(uint32_t value);
    uint32_t bytes(const void* data, uint32_t count);
    // The text and its closing zero.
    uint32_t text(const std::string& text);
    void align(uint32_t alignment);
    // A 32-bit field holding target, an offset within the image, listed as a relocation.
    uint32_t offsetField(uint32_t target);
    void patchU32(uint32_t at, uint32_t value);
    void relocate(uint32_t field) { m_relocations.push_back(field); }

    const std::vector<uint8_t>& image() const { return m_image; }
    const std::vector<uint32_t>& relocations() const { return m_relocations; }
    // The whole blob; empty (with the reason) when a relocation does not fit the image.
    std::vector<uint8_t> build(std::string& error) const;

private:
    std::vector<uint8_t> m_image;
    std::vector<uint32_t> m_relocations;
};

// The blob of an image and its relocations; false when a relocation's field does not fit the image.
bool writeBlob(const std::vector<uint8_t>& image, const std::vector<uint32_t>& relocations,
               std::vector<uint8_t>& out, std::string& error);

// A readable listing: header, relocations and the offset each relocated field holds.
bool dumpBlob(const std::vector<uint8_t>& bytes, std::string& out, std::string& error);

// The text source of a blob, one item a line ('#' starts a comment):
//   label <name>      names the current offset
//   u8|u16|u32 <n>    a number (decimal or 0x hex; negative values wrap)
//   text <rest>       the rest of the line and a closing zero
//   offset <label>    a 32-bit field holding the label's offset, relocated
//   align <n>         zero bytes up to a multiple of n
bool assembleBlob(const std::string& source, std::vector<uint8_t>& out, std::string& error);

}  // namespace titlekit
