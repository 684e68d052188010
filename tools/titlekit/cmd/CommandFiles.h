// Reading a sub-command's input file and writing its output, with the command's own error line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace titlekit {

inline bool readAll(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Writes the bytes to path; on failure says so as "titlekit <command>: cannot write <path>".
inline bool writeOutput(const char* command, const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "titlekit %s: cannot write %s\n", command, path.c_str());
        return false;
    }
    return true;
}

}  // namespace titlekit
