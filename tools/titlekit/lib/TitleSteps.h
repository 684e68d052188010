// The steps of a title build and what they share: each reads its sources below the source folder and
// writes its part of the title's folder; false with the reason on failure.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "titlekit/titleclips.h"

namespace titlekit {

// A file a step wrote in the title's folder, and the source it made it from.
struct MadeFile {
    std::string path;   // as written, relative to the title's folder
    std::string maker;  // "files/meta.inf", "pictures.txt:6 (images/bg.png)", "levels/Home.txt", ...
};

struct TitleBuild {
    std::filesystem::path source;
    std::filesystem::path out;  // where the steps write: a fresh folder, see TitleOutput.h
    ClipTools tools;
    // The files made so far by the name the game finds each under (gameName); see claimFile.
    mutable std::map<std::string, MadeFile> made{};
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

// The name under which the game finds the file at relative in the title's folder: the name itself
// where its reader asks for exact names, else lower-cased, as the engine's file manager looks names up.
std::string gameName(const std::string& relative);
// Notes that maker makes the file at relative in the title's folder, before a step writes it. False,
// naming both sources, when another source made the file the game finds under that name: one source
// for each file of the title, so that none is silently replaced by another.
bool claimFile(const TitleBuild& build, const std::filesystem::path& relative, const std::string& maker,
               std::string& error);
// Notes an asset archive member (its path in archive/) as the source of the file the game finds under
// its name: the file manager looks in the archive before the title's folder, so a member hides a file
// of the folder by that name. Members below the places whose readers ask for exact names are not
// looked up there. False as claimFile.
bool claimArchiveMember(const TitleBuild& build, const std::string& path, std::string& error);
// Whether the maker of a made file is a file of files/, which names it ("files/meta.inf").
bool fromFiles(const std::string& maker);
// claimFile, then writeBytes at relative in the steps' folder.
bool writeMadeFile(const TitleBuild& build, const std::filesystem::path& relative, const std::string& maker,
                   const std::vector<uint8_t>& bytes, std::string& error);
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
        const std::filesystem::path to = place(file.path.stem().string());
        if (!writeMadeFile(build, to, file.name, bytes, error)) return false;
    }
    return true;
}

bool writeResourceTable(const TitleBuild& build, std::string& error);
bool writeClips(const TitleBuild& build, std::string& error);
bool writeLevels(const TitleBuild& build, std::string& error);
bool writeTables(const TitleBuild& build, std::string& error);
// Once every font is made, packed and checked: a text of strings/, or of a string table that files/ ships or
// archive/ packs, with a character that no font of the title holds is refused, naming the table, the text
// (by its line and id, or by its id's hash) and the characters.
bool checkTextCharacters(const TitleBuild& build, std::string& error);
// Reads each file that files/ shipped, of a kind the game reads, as the game reads it; false naming
// the first one that the game would take as damaged, and why (title_checks.cpp).
bool checkShippedFiles(const TitleBuild& build, std::string& error);
// The same for its fonts and string tables alone, which the texts are checked against and with.
bool checkShippedTextFiles(const TitleBuild& build, std::string& error);

}  // namespace titlekit
