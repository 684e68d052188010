/*
 * Assembles, writes and dumps relocatable blobs: a header of a magic word, a data offset and a
 * list of relocation field offsets, followed by the data image. BlobBuilder appends little-endian
 * values to an image, and each emitter returns the offset where its item starts. offsetField also
 * records its position as a relocation. assembleBlob drives the builder from a line-based text
 * format, then patches label offsets into the recorded fields before writeBlob produces the final
 * bytes. dumpBlob reads that layout back into a readable listing.
 */
#include "titlekit/blob.h"
#include "SourceText.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace titlekit {

namespace {

// Writes the low byte first, so 0x11223344 becomes 44 33 22 11.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
uint32_t get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// Base 0 lets strtoll accept 0x hex and leading-zero octal. The whole string must be consumed, so
// "12x" is rejected.
bool parseNumber(const std::string& text, int64_t& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 0);
    return end && *end == '\0';
}

}  // namespace

// Each emitter returns the offset where its value begins. assembleBlob uses this offset as a label
// address or as the position of a field to patch.
uint32_t BlobBuilder::u8(uint8_t value) {
    const uint32_t at = size();
    m_image.push_back(value);
    return at;
}

uint32_t BlobBuilder::u16(uint16_t value) {
    const uint32_t at = size();
    m_image.push_back(uint8_t(value));
    m_image.push_back(uint8_t(value >> 8));
    return at;
}

uint32_t BlobBuilder::u32(uint32_t value) {
    const uint32_t at = size();
    put32(m_image, value);
    return at;
}

uint32_t BlobBuilder::bytes(const void* data, uint32_t count) {
    const uint32_t at = size();
    const uint8_t* p = static_cast<const uint8_t*>(data);
    m_image.insert(m_image.end(), p, p + count);
    return at;
}

// The returned offset points at the first character, and a zero byte is appended after it.
uint32_t BlobBuilder::text(const std::string& text) {
    const uint32_t at = bytes(text.data(), uint32_t(text.size()));
    m_image.push_back(0);
    return at;
}

// Pads with zero bytes to the next multiple, so size 5 with alignment 4 gains 3 bytes.
void BlobBuilder::align(uint32_t alignment) {
    if (alignment == 0) return;
    while (m_image.size() % alignment) m_image.push_back(0);
}

// Writes a placeholder value and remembers its position, so it can be patched later and listed as
// a relocation.
uint32_t BlobBuilder::offsetField(uint32_t target) {
    const uint32_t at = u32(target);
    m_relocations.push_back(at);
    return at;
}

void BlobBuilder::patchU32(uint32_t at, uint32_t value) {
    // A write that would run past the image is silently ignored.
    if (uint64_t(at) + 4 > m_image.size()) return;
    for (int i = 0; i < 4; ++i) m_image[at + i] = uint8_t(value >> (8 * i));
}

std::vector<uint8_t> BlobBuilder::build(std::string& error) const {
    std::vector<uint8_t> out;
    // On failure the result is empty and error holds the reason.
    if (!writeBlob(m_image, m_relocations, out, error)) out.clear();
    return out;
}

bool writeBlob(const std::vector<uint8_t>& image, const std::vector<uint32_t>& relocations, std::vector<uint8_t>& out,
               std::string& error) {
    for (uint32_t r : relocations) {
        // Every relocation must be 4-byte aligned and lie entirely inside the image.
        if (r % 4 != 0 || uint64_t(r) + 4 > image.size()) {
            error = "relocation " + std::to_string(r) + " is not an aligned field of the " + std::to_string(image.size()) +
                    "-byte image";
            return false;
        }
    }
    out.clear();
    put32(out, kBlobMagic);
    // The data offset covers 8 bytes of magic and offset plus 4 bytes per relocation, so 3
    // relocations give 20.
    put32(out, uint32_t(8 + 4 * relocations.size()));
    for (uint32_t r : relocations) put32(out, r);
    out.insert(out.end(), image.begin(), image.end());
    return true;
}

bool dumpBlob(const std::vector<uint8_t>& bytes, std::string& out, std::string& error) {
    out.clear();
    char line[256];
    // Input that is too short, whose magic differs (ignoring the top bit), or whose offset is not
    // below the size is listed as raw data and still succeeds.
    if (bytes.size() < 8 || (get32(bytes.data()) & 0x7FFFFFFFu) != kBlobMagic || get32(&bytes[4]) >= bytes.size()) {
        std::snprintf(line, sizeof line, "raw data, %zu bytes\n", bytes.size());
        out += line;
        return true;
    }
    // The low two bits are cleared, rounding the offset down to a multiple of 4.
    const uint32_t dataOffset = get32(&bytes[4]) & ~3u;
    if (dataOffset < 8) {
        error = "data offset inside the header";
        return false;
    }
    const uint32_t dataSize = uint32_t(bytes.size()) - dataOffset;
    const uint32_t count = (dataOffset - 8) / 4;
    std::snprintf(line, sizeof line, "blob: magic %08x, data at %u, %u bytes, %u relocations\n", get32(bytes.data()),
                  dataOffset, dataSize, count);
    out += line;
    for (uint32_t i = 0; i < count; ++i) {
        // Field offsets are relative to the start of the data and are rounded down to a multiple
        // of 4.
        const uint32_t field = get32(&bytes[8 + 4 * i]) & ~3u;
        if (uint64_t(field) + 4 > dataSize) {
            error = "relocation " + std::to_string(i) + " lies outside the data";
            return false;
        }
        const uint32_t target = get32(&bytes[dataOffset + field]);
        std::snprintf(line, sizeof line, "  field %u -> %u%s\n", field, target, target < dataSize ? "" : " (outside)");
        out += line;
    }
    return true;
}

// Uses two passes. The first emits items and records label offsets and offset uses, and the second
// patches the fields. This lets an offset refer to a label defined later.
bool assembleBlob(const std::string& source, std::vector<uint8_t>& out, std::string& error) {
    BlobBuilder builder;
    std::map<std::string, uint32_t> labels;
    std::vector<std::pair<uint32_t, std::string>> uses;  // field, label
    std::istringstream lines(source);
    std::string lineText;
    for (int number = 1; sourceLine(lines, lineText); ++number) {
        const std::string where = "line " + std::to_string(number) + ": ";
        std::istringstream in(lineText);
        std::string word, arg;
        // Blank lines and words starting with '#' are skipped.
        if (!(in >> word) || word[0] == '#') continue;
        if (word == "text") {
            std::string rest;
            // text keeps the rest of the line, including inner spaces, after dropping leading
            // whitespace. An empty rest emits only a zero byte.
            std::getline(in, rest);
            const size_t start = rest.find_first_not_of(" \t");
            builder.text(start == std::string::npos ? std::string() : rest.substr(start));
            continue;
        }
        if (!(in >> arg)) {
            error = where + "'" + word + "' needs an argument";
            return false;
        }
        int64_t value = 0;
        if (word == "label") {
            // A label takes the current image size as its value.
            if (!labels.emplace(arg, builder.size()).second) {
                error = where + "label '" + arg + "' defined twice";
                return false;
            }
        } else if (word == "offset") {
            // The field starts as 0 and is patched after every line has been read.
            uses.emplace_back(builder.offsetField(0), arg);
        } else if (!parseNumber(arg, value)) {
            error = where + "'" + arg + "' is not a number";
            return false;
        } else if (word == "u8") {
            builder.u8(uint8_t(value));
        } else if (word == "u16") {
            builder.u16(uint16_t(value));
        } else if (word == "u32") {
            builder.u32(uint32_t(value));
        } else if (word == "align") {
            if (value <= 0 || value > 4096) {
                error = where + "alignment out of range";
                return false;
            }
            builder.align(uint32_t(value));
        } else {
            error = where + "unknown item '" + word + "'";
            return false;
        }
    }
    for (const auto& use : uses) {
        auto it = labels.find(use.second);
        if (it == labels.end()) {
            error = "offset to unknown label '" + use.second + "'";
            return false;
        }
        // Writes the label's image offset into the recorded field.
        builder.patchU32(use.first, it->second);
    }
    return writeBlob(builder.image(), builder.relocations(), out, error);
}

}  // namespace titlekit
