#include "CommandFiles.h"

#include <cerrno>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "standin/Printable.h"
#include "titlekit/files.h"

namespace titlekit {

namespace {

bool writeBytes(const char* command, const std::string& path, const void* data, size_t size) {
    std::string reason;
    if (writeFileAtomically(path, data, size, reason)) return true;
    complain(command, "cannot write " + path + ": " + reason);
    return false;
}

template <typename Container>
bool readOrSay(const char* command, const std::string& path, Container& out,
               bool (*read)(const std::string&, Container&, std::string&)) {
    std::string reason;
    if (read(path, out, reason)) return true;
    complain(command, "cannot read " + path + ": " + reason);
    return false;
}

}  // namespace

std::string printable(const std::string& text) {
    return standin::printable(text, true);
}

int complain(const char* command, const std::string& message, int status) {
    std::fprintf(stderr, "titlekit %s: %s\n", command, printable(message).c_str());
    return status;
}

bool readSourceInput(const char* command, const std::string& path, std::string& out) {
    return readOrSay(command, path, out, readSourceText);
}

bool readInput(const char* command, const std::string& path, std::vector<uint8_t>& out) {
    return readOrSay(command, path, out, readFileBytes);
}

bool writeOutput(const char* command, const std::string& path, const std::vector<uint8_t>& bytes) {
    return writeBytes(command, path, bytes.data(), bytes.size());
}

bool writeOutput(const char* command, const std::string& path, const std::string& text) {
    return writeBytes(command, path, text.data(), text.size());
}

bool parseInteger(const std::string& text, int64_t min, int64_t max, int64_t& value, int base) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || (text[0] == '-' && min >= 0)) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, base);
    if (errno != 0 || *end != '\0' || v < min || v > max) return false;
    value = v;
    return true;
}

}  // namespace titlekit
