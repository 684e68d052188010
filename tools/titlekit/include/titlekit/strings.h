// String tables (.st2): 512-byte blocks holding a language table, then per language a sorted index of
// 16-byte records and the UTF-16 texts. Texts are keyed by the CRC-32 of the upper-cased text id.
// The plain source is UTF-8, one text per line: the id, white space, the text ("\n" is a line
// break, "\\" a backslash); blank lines and lines starting with "#" are skipped.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace titlekit {

struct StringEntry {
    std::string id;
    std::string text;  // UTF-8, characters up to U+FFFF
    unsigned line = 0;  // in the source it was read from; 0: none
};

// The longest language name the language table holds, in bytes.
constexpr size_t kStringLanguageNameMax = 23;

struct StringLanguage {
    std::string name = "english";  // as the language table names it (at most kStringLanguageNameMax bytes)
    std::vector<StringEntry> entries;
};

// Characters as messages name them, comma-separated: each as itself and as U+XXXX ("弓 U+5F13, の U+306E"),
// a control or a surrogate by its code alone.
std::string namedCharacters(const std::vector<uint32_t>& codes);

// CRC-32 of the id with a to z upper-cased.
uint32_t stringId(const std::string& id);

// A text's id hash as `strings dump` lists it and messages name it: eight lower-case hex digits.
std::string idHashName(uint32_t hash);

// Parses a source text. On failure returns false and says why (with the line and the id) in error: a
// text that is not UTF-8 or holds a character above U+FFFF.
bool parseStringSource(const std::string& source, std::vector<StringEntry>& entries, std::string& error);

// The table's bytes; empty on failure (one id twice, two ids with one hash, a text too long, not UTF-8 or
// holding a character above U+FFFF;
// the entries' lines named where known).
std::vector<uint8_t> writeStringTable(const std::vector<StringLanguage>& languages, std::string* error = nullptr);

// The texts of a table by language name, then by text id hash, as UTF-8.
using StringTableDump = std::map<std::string, std::map<uint32_t, std::string>>;
bool readStringTable(const std::vector<uint8_t>& bytes, StringTableDump& out, std::string& error);

}  // namespace titlekit
