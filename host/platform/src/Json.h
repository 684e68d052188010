// The little JSON the stand-in writes and reads back: escaping for its log lines, and the reader of
// its own one-array files (badges, milestones).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace standin {
namespace json {

// The text as a JSON string literal, quotes included. Control characters are escaped and bytes
// that are not valid UTF-8 become U+FFFD, so every line stays valid JSON whatever the caller passed.
std::string quote(const std::string& text);

// Reads {"<key>": [ ... ]} with an array of strings (readStrings) or of unsigned 32-bit numbers
// (readNumbers). Anything else, or trailing text, fails.
bool readStrings(const std::string& text, const std::string& key, std::vector<std::string>& out);
bool readNumbers(const std::string& text, const std::string& key, std::vector<uint32_t>& out);

// The list in the one-array file at path, of at most maxBytes. A missing file is an empty list, and
// so is a damaged one (with a message naming it).
std::vector<std::string> readStringsFile(const std::string& path, size_t maxBytes, const std::string& key);
std::vector<uint32_t> readNumbersFile(const std::string& path, size_t maxBytes, const std::string& key);

std::string writeStrings(const std::string& key, const std::vector<std::string>& values);
std::string writeNumbers(const std::string& key, const std::vector<uint32_t>& values);

}  // namespace json
}  // namespace standin
