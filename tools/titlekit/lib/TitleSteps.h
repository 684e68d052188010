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
    std::filesystem::path out;  // where the steps write: a fresh folder, see TitleOutput.h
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

// The source file's text, empty when there is no such file, without the byte-order mark an editor may
// have begun it with; false with the reason when it is not a file (a folder, ...) or cannot be read.
bool readSource(const SourceFile& file, std::string& text, std::string& error);
// False when the file cannot be read (also when it is a folder).
bool readText(const std::filesystem::path& path, std::string& text);
// Makes the file's folder when missing.
bool writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error);
// A to Z lowered, as the engine's file manager normalises the paths it looks up.
std::string lowered(std::string text);
// A relative path that names something inside the folder it is taken in, not the folder itself.
bool staysInside(const std::filesystem::path& relative);

// Whether the game's JSON reader reads the file as it is, with nothing that the game reports as
// damage; if not, error says "<name>:<line>:<column>: <the reader's message>" (or names the number
// that the game reads as 0).
bool checkJson(const std::string& name, const std::vector<uint8_t>& bytes, std::string& error);

// Each file of <kind>/ made into bytes by make (false with the reason), written where place puts its
// name without ".txt".
template <typename Make, typename Place>
bool writeEach(const TitleBuild& build, const char* kind, Make make, Place place, std::string& error) {
    for (const SourceFile& file : sourceFiles(build.source, kind, false)) {
        std::string text;
        std::vector<uint8_t> bytes;
        if (!readSource(file, text, error)) return false;
        if (!make(text, bytes, error)) {
            error = file.name + ": " + error;
            return false;
        }
        if (!writeBytes(build.out / place(file.path.stem().string()), bytes, error)) return false;
    }
    return true;
}

bool writeResourceTable(const TitleBuild& build, std::string& error);
bool writeClips(const TitleBuild& build, std::string& error);
bool writeLevels(const TitleBuild& build, std::string& error);
bool writeTables(const TitleBuild& build, std::string& error);

}  // namespace titlekit
