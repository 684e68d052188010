// Reading an input file whole, and writing an output file so that it appears whole or not at all.
// Both give the reason of a failure as a short phrase ("No such file or directory", "a folder, not a
// file"), for the caller's "cannot read <path>: <reason>".
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace titlekit {

bool readFileBytes(const std::string& path, std::vector<uint8_t>& out, std::string& reason);
bool readFileText(const std::string& path, std::string& out, std::string& reason);
// A text source as the title build and every command read it: without the UTF-8 byte-order mark an
// editor may have begun it with. (The sources' parsers take CRLF line ends as LF ones.)
bool readSourceText(const std::string& path, std::string& out, std::string& reason);

// Writes the bytes into a temporary beside path, checks every write and the close, syncs it and renames
// it over path. On failure path is as it was and the temporary is gone. The new file keeps the old one's
// owner, group and permissions; a file that could not be opened for writing in place, or whose owner
// cannot be kept, is not replaced. A symbolic link stays: the file at the end of its chain is replaced,
// or made there when missing. A path that names a device or a pipe is written straight, as there is
// nothing to replace.
bool writeFileAtomically(const std::string& path, const void* data, size_t size, std::string& reason);
inline bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& reason) {
    return writeFileAtomically(path, bytes.data(), bytes.size(), reason);
}

// Writes the bytes into path itself, made or emptied first, every write and the close checked, not
// synced: for a file that no one reads before it is whole (a build's own folder).
bool writeFileInPlace(const std::string& path, const void* data, size_t size, std::string& reason);

struct OutputFile {
    std::string path;
    const void* data;
    size_t size;
};

// Outputs that belong together (a tiled background's three files): all are written beside their places
// before any is renamed, so a failure to write one leaves every old file as it was. failed: its index.
bool writeFilesAtomically(const std::vector<OutputFile>& files, size_t& failed, std::string& reason);

}  // namespace titlekit
