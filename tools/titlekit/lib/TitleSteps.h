// The steps of a title build and what they share: each reads its sources below the source folder and
// writes its part of the title's folder; false with the reason on failure.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "titlekit/titleclips.h"

namespace titlekit {

struct TitleBuild {
    std::filesystem::path source;
    std::filesystem::path out;
    ClipTools tools;
};

// A source file and its name in messages ("resources/home.txt").
struct SourceFile {
    std::string name;
    std::filesystem::path path;
};

// "<kind>.txt" (when withTopFile and it exists), then "<kind>/*.txt" sorted by name: the order never
// depends on how the disk lists a folder.
std::vector<SourceFile> sourceFiles(const std::filesystem::path& source, const std::string& kind, bool withTopFile);

bool readText(const std::filesystem::path& path, std::string& text);
// Makes the file's folder when missing.
bool writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error);
// A to Z lowered, as the engine's file manager normalises the paths it looks up.
std::string lowered(std::string text);

bool writeResourceTable(const TitleBuild& build, std::string& error);
bool writeClips(const TitleBuild& build, std::string& error);
bool writeLevels(const TitleBuild& build, std::string& error);
bool writeTables(const TitleBuild& build, std::string& error);

}  // namespace titlekit
