// What the text sources may hold that is no part of their text: the byte-order mark some editors begin
// a UTF-8 file with, and CRLF line ends.
#pragma once
#include <cstddef>
#include <cstring>
#include <istream>
#include <string>

namespace titlekit {

// 3 when the bytes begin with a UTF-8 byte-order mark, else 0: how many to skip.
inline size_t byteOrderMarkLength(const void* data, size_t size) {
    return size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
}

// std::getline without the CR of a CRLF line end.
inline bool sourceLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

}  // namespace titlekit
