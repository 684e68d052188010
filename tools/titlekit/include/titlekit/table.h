// Binary tables (/csv/*.dat): a u32 little-endian row count, then that many rows of one fixed size.
// The file does not store the row size: its reader knows it, and the dumper works it out from the
// length.
//
// The text source, one directive a line ('#' starts a comment):
//   rowsize <bytes>
//   row <field> <field> ...      the fields fill the row exactly
// Fields (little-endian numbers):
//   u8:<n> u16:<n> u32:<n> s8:<n> s16:<n> s32:<n>
//   text<k>:<text>   k bytes, the text NUL-padded (at most k characters; "..." keeps spaces)
//   zero:<k>         k zero bytes
//   hex:<bytes>      raw bytes as hex digits, two a byte
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace titlekit {

struct BinaryTable {
    uint32_t rowSize = 0;
    std::vector<std::vector<uint8_t>> rows;
};

// Builds one row field by field, as the source's fields do.
class TableRow {
public:
    TableRow& u8(uint32_t value);
    TableRow& u16(uint32_t value);
    TableRow& u32(uint32_t value);
    // The text cut or NUL-padded to size bytes.
    TableRow& text(size_t size, const std::string& value);
    TableRow& zeros(size_t count);
    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// Fails on a row of another size than rowSize, or on rows of zero bytes.
bool writeBinaryTable(const BinaryTable& table, std::vector<uint8_t>& out, std::string& error);
// Row size 0 works it out from the length (the bytes after the count shared evenly by the rows).
// Fails when the rows do not fill the rest of the file exactly.
bool readBinaryTable(const std::vector<uint8_t>& file, uint32_t rowSize, BinaryTable& table, std::string& error);

bool parseBinaryTableSource(const std::string& source, BinaryTable& table, std::string& error);
// A source that parses back to the same table: the row size and each row as hex.
std::string formatBinaryTableSource(const BinaryTable& table);

}  // namespace titlekit
