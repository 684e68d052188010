// Small file helpers of the stand-in.
#pragma once
#include <string>

namespace standin {

// Creates the folder and its missing parents; true when it exists afterwards.
bool makeFolders(const std::string& path);
// Reads a whole file of at most maxBytes; false when it is missing, unreadable or larger, and then
// why says which ("not found", "damaged: a folder, not a file", "damaged: longer than N bytes",
// "damaged: cannot be read"), when given.
bool readSmallFile(const std::string& path, size_t maxBytes, std::string& out, std::string* why = nullptr);
// Replaces the file with the text through fopenAtomic.
bool writeFileAtomically(const std::string& path, const std::string& text);
bool isRegularFile(const std::string& path);
bool isFolder(const std::string& path);
// The text without leading and trailing blanks (spaces, tabs, line ends), as in the key=value lines
// of the settings and meta.inf files.
std::string trim(const std::string& text);

}  // namespace standin
