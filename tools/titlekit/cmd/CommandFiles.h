// Reading a sub-command's input file and writing its output, and the command's error lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace titlekit {

// The text with control characters and bytes that are not UTF-8 as \xNN: an error line may quote a file.
std::string printable(const std::string& text);

// Prints "titlekit <command>: <message>" (made printable) and returns status.
int complain(const char* command, const std::string& message, int status = 1);

// The whole file, byte for byte; on failure says "titlekit <command>: cannot read <path>: <reason>".
bool readInput(const char* command, const std::string& path, std::vector<uint8_t>& out);
// A text source, read as the title build reads it (readSourceText); the same message on failure.
bool readSourceInput(const char* command, const std::string& path, std::string& out);

// Writes the output whole or leaves the old file as it was (see files.h); on failure says
// "titlekit <command>: cannot write <path>: <reason>".
bool writeOutput(const char* command, const std::string& path, const std::vector<uint8_t>& bytes);
bool writeOutput(const char* command, const std::string& path, const std::string& text);

// A whole argument as an integer in [min, max] (base 10, or 0 for C's 0x and 0 prefixes): no blanks,
// no minus sign where min is not negative, nothing after the digits.
bool parseInteger(const std::string& text, int64_t min, int64_t max, int64_t& value, int base = 10);

}  // namespace titlekit
