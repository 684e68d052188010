// The steps of a title build and what they share: each reads its sources below the source folder and
// writes its part of the title's folder; false with the reason on failure.
#pragma once
#include <cstdint>
#include <filesystem>
#include <set>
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

// Removes the files of the title's folder below folder (relative) with the extension that the build
// did not make (made holds their names) and that files/ does not ship: a source taken away takes its
// file with it, so the title holds what its sources say whatever was built before.
void removeStale(const TitleBuild& build, const std::filesystem::path& folder, const std::string& extension,
                 const std::set<std::string>& made);

// Each file of <kind>/ made into bytes by make (false with the reason), written where place puts its
// name without ".txt"; what an earlier build made from a source since taken away is removed.
template <typename Make, typename Place>
bool writeEach(const TitleBuild& build, const char* kind, Make make, Place place, std::string& error) {
    const std::filesystem::path sample = place("x");
    std::set<std::string> made;
    for (const SourceFile& file : sourceFiles(build.source, kind, false)) {
        std::string text;
        std::vector<uint8_t> bytes;
        if (!readText(file.path, text)) {
            error = "cannot read " + file.name;
            return false;
        }
        if (!make(text, bytes, error)) {
            error = file.name + ": " + error;
            return false;
        }
        const std::filesystem::path path = place(file.path.stem().string());
        if (!writeBytes(build.out / path, bytes, error)) return false;
        made.insert(path.filename().string());
    }
    removeStale(build, sample.parent_path(), sample.extension().string(), made);
    return true;
}

bool writeResourceTable(const TitleBuild& build, std::string& error);
bool writeClips(const TitleBuild& build, std::string& error);
bool writeLevels(const TitleBuild& build, std::string& error);
bool writeTables(const TitleBuild& build, std::string& error);

}  // namespace titlekit
