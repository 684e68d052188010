#include "CommandFiles.h"

#include <cerrno>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "titlekit/files.h"

namespace titlekit {

namespace {

// Length of the well-formed UTF-8 sequence at text[at] that is not a control character, else 0.
size_t printableSequence(const std::string& text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead >= 0x20 && lead < 0x7F) return 1;
    size_t length = 0;
    uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    const uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code < 0xA0) return 0;
    return length;
}

bool writeBytes(const char* command, const std::string& path, const void* data, size_t size) {
    std::string reason;
    if (writeFileAtomically(path, data, size, reason)) return true;
    complain(command, "cannot write " + path + ": " + reason);
    return false;
}

}  // namespace

std::string printable(const std::string& text) {
    std::string out;
    for (size_t at = 0; at < text.size();) {
        const size_t length = printableSequence(text, at);
        if (length > 0) {
            out.append(text, at, length);
            at += length;
            continue;
        }
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(text[at]));
        out += escape;
        ++at;
    }
    return out;
}

int complain(const char* command, const std::string& message, int status) {
    std::fprintf(stderr, "titlekit %s: %s\n", command, printable(message).c_str());
    return status;
}

bool readInput(const char* command, const std::string& path, std::string& out) {
    std::string reason;
    if (readFileText(path, out, reason)) return true;
    complain(command, "cannot read " + path + ": " + reason);
    return false;
}

bool readInput(const char* command, const std::string& path, std::vector<uint8_t>& out) {
    std::string reason;
    if (readFileBytes(path, out, reason)) return true;
    complain(command, "cannot read " + path + ": " + reason);
    return false;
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
