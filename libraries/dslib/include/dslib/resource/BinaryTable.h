// Binary tables (the title's /csv/*.dat files and the soft keyboard's key maps): a head holding the
// row count, then exactly that many fixed-size rows. Each reader takes what it can from a damaged
// table in its own way; this tells the title's maker, through the missing-data report, that it was.
#pragma once

#include <cstdint>
#include <string>

namespace dslib {

// The head in front of the rows: a 32-bit count (a key map reads only its first byte).
constexpr uint32_t kBinaryTableHeadSize = 4;

// The count in a table's 32-bit head; 0 for a table shorter than its head.
uint32_t binaryTableCount(const uint8_t* data, uint32_t size);

// Why `size` bytes are not a table whose head counts `count` rows of `rowSize` bytes; empty when
// they are. A count of 0 is a fault too: the title ships no table without rows, and a count
// zeroed in front of rows hides them all.
std::string binaryTableFault(uint32_t size, uint32_t count, uint32_t rowSize);

// Says on the debug output and in the missing-data report (kind table, by path) why the table is
// damaged; true when it is whole. A table shorter than its head gives no count: pass 0.
bool checkBinaryTable(const char* path, uint32_t size, uint32_t count, uint32_t rowSize);

// A row holding a value its reader cannot use (the reader skips or clamps the row as it always
// did): said on the debug output and in the missing-data report as "damaged: row N's " + what, rows
// counted from 0 as titlekit counts them. The report keeps one line a table, named by its path as a
// table that is not whole is, so the first fault found in a table is the one it names.
void reportBinaryTableRow(const char* path, uint32_t row, const std::string& what);

// The wording of such faults: "colour 9 names none of the 5 colours", "bow count 5 is outside 1 to 3".
std::string namesNoneOf(const char* field, uint32_t value, uint32_t count, const char* things);
std::string isOutside(const char* field, uint32_t value, uint32_t low, uint32_t high);

// A text field as the report shows it, in double quotes. The report writes each byte that is not
// UTF-8 as U+FFFD, which hides what the table holds: such a byte is shown as \xNN instead.
std::string quotedText(const std::string& text);
// "word \"caf\xE9\" is not UTF-8" for a text holding bytes that are not (an overlong form, a
// surrogate or a value past U+10FFFF included); empty for a text that is UTF-8.
std::string notUtf8(const char* field, const std::string& text);

}  // namespace dslib
