/*
 * Checks and reports the layout of binary tables, which start with a little-endian 32-bit row
 * count followed by fixed-size rows. The count is read, compared with the bytes that follow, and
 * any mismatch is worded, printed and reported as a damaged table. Row-level faults are worded by
 * small helpers and reported the same way. Text is checked as strict UTF-8, and any byte that
 * starts no valid character is shown as a hex escape.
 */
#include "dslib/resource/BinaryTable.h"

#include "dslibi/dslibi.h"
#include "sdk/os.h"

namespace dslib {

namespace {

// Bytes of the UTF-8 character that starts at text[at]; 0 when none does.
size_t utf8CharacterAt(const std::string& text, size_t at)
{
    // The caller must keep at below text.size().
    const unsigned lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return 1;
    }
    // A continuation byte (0x80 to 0xBF) cannot lead a character, so it gives 0.
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || text.size() - at < length) {
        return 0;
    }
    // Keeps only the lead's payload bits: for length 2 the mask is 0x1F, so lead 0xC3 contributes
    // 3.
    uint32_t value = lead & (0x7Fu >> length);
    for (size_t k = 1; k < length; ++k) {
        const unsigned next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0u) != 0x80u) {
            return 0;
        }
        value = value << 6 | (next & 0x3Fu);
    }
    // The least value each length may spell: anything below it has a shorter form.
    static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // Overlong forms are refused, so C0 80 decodes to 0, which is below 0x80. Values past 0x10FFFF
    // and surrogates are refused too.
    if (value < kLeast[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    return length;
}

}  // namespace

uint32_t binaryTableCount(const uint8_t* data, uint32_t size)
{
    if (data == nullptr || size < kBinaryTableHeadSize) {
        return 0;
    }
    // Only the count is read here; binaryTableFault checks it against the size.
    return uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
}

std::string binaryTableFault(uint32_t size, uint32_t count, uint32_t rowSize)
{
    if (size < kBinaryTableHeadSize) {
        return "shorter than its row count";
    }
    // Example: count 3, rowSize 8 and 20 row bytes gives counted 24 > 20, worded as "holds 2 of
    // its 3 rows of 8 bytes".
    const uint64_t rowBytes = size - kBinaryTableHeadSize;
    // The 64-bit product cannot wrap for any count and row size.
    const uint64_t counted = uint64_t(count) * rowSize;
    const std::string rows = " rows of " + std::to_string(rowSize) + " bytes";
    if (count == 0) {
        return rowBytes == 0 ? "holds no rows" : "counts no rows but holds " + std::to_string(rowBytes) + " bytes of rows";
    }
    if (counted > rowBytes) {
        return "holds " + std::to_string(rowBytes / rowSize) + " of its " + std::to_string(count) + rows;
    }
    // With 28 row bytes, the same table gives "4 bytes follow its 3 rows of 8 bytes".
    if (counted < rowBytes) {
        return std::to_string(rowBytes - counted) + " bytes follow its " + std::to_string(count) + rows;
    }
    // An empty result means the table is consistent; checkBinaryTable treats only this as passing.
    return std::string();
}

bool checkBinaryTable(const char* path, uint32_t size, uint32_t count, uint32_t rowSize)
{
    const std::string fault = binaryTableFault(size, count, rowSize);
    if (fault.empty()) {
        return true;
    }
    OSi_Printf("%s is damaged: %s\n", path, fault.c_str());
    DSLIBI_ReportMissingData(DSLIBI_DATA_TABLE, path, ("damaged: " + fault).c_str());
    return false;
}

void reportBinaryTableRow(const char* path, uint32_t row, const std::string& what)
{
    const std::string fault = "row " + std::to_string(row) + "'s " + what;
    OSi_Printf("%s is damaged: %s\n", path, fault.c_str());
    DSLIBI_ReportMissingData(DSLIBI_DATA_TABLE, path, ("damaged: " + fault).c_str());
}

std::string namesNoneOf(const char* field, uint32_t value, uint32_t count, const char* things)
{
    return std::string(field) + " " + std::to_string(value) + " names none of the " + std::to_string(count) + " " +
           things;
}

std::string isOutside(const char* field, uint32_t value, uint32_t low, uint32_t high)
{
    return std::string(field) + " " + std::to_string(value) + " is outside " + std::to_string(low) + " to " +
           std::to_string(high);
}

std::string quotedText(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (size_t at = 0; at < text.size();) {
        const size_t length = utf8CharacterAt(text, at);
        if (length == 0) {
            const unsigned byte = static_cast<unsigned char>(text[at++]);
            // Escapes only the one bad byte, e.g. 0xFF becomes \xFF, then goes on from the next
            // byte. Quotes and backslashes pass through as they are.
            out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
        } else {
            out.append(text, at, length);
            at += length;
        }
    }
    return out + "\"";
}

std::string notUtf8(const char* field, const std::string& text)
{
    for (size_t at = 0; at < text.size();) {
        const size_t length = utf8CharacterAt(text, at);
        if (length == 0) {
            return std::string(field) + " " + quotedText(text) + " is not UTF-8";
        }
        at += length;
    }
    // Empty text, or text that is all valid, gives an empty string, meaning no fault.
    return std::string();
}

}  // namespace dslib
