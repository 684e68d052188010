// The title's texts against its fonts. The game draws a character that its font does not map as '?':
// a text with a character that no font of the title has a glyph for would show so, whichever font a
// menu names, so the build stops at its table's line, or at the text of a table the title ships.
#include "TitleSteps.h"
#include "standin/Utf8.h"
#include "titlekit/files.h"
#include "titlekit/font.h"
#include "titlekit/strings.h"

#include <algorithm>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace titlekit {

namespace {

bool hasExtension(const fs::path& path, const char* extension) { return lowered(path.extension().string()) == extension; }

// The files of archive/ with the extension, named by their place there and sorted by it, so that a
// message does not depend on how the disk lists a folder.
std::vector<SourceFile> archiveFiles(const TitleBuild& build, const char* extension) {
    std::vector<SourceFile> files;
    std::error_code ec;
    const fs::path archive = build.source / "archive";
    if (!fs::is_directory(archive, ec)) return files;
    fs::recursive_directory_iterator it(archive, fs::directory_options::follow_directory_symlink, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (hasExtension(it->path(), extension) && it->is_regular_file(ec)) {
            files.push_back({"archive/" + it->path().lexically_relative(archive).generic_string(), it->path()});
        }
    }
    std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) { return a.name < b.name; });
    return files;
}

// Adds the characters the font maps to a glyph (glyph 0 is the missing one, drawn for what it lacks);
// false when the game could not read it as a font, which it then treats as missing.
bool addHeldCharacters(const std::vector<uint8_t>& bytes, std::set<uint32_t>& held) {
    FontInfo font;
    if (!readFont(bytes, font)) return false;
    for (const auto& [code, glyph] : font.map) {
        if (glyph != 0) held.insert(code);
    }
    return true;
}

// The characters that some font of the title holds: those the build made or copied from files/, and
// those packed from archive/. How many of them the game can read.
size_t heldCharacters(const TitleBuild& build, std::set<uint32_t>& held) {
    std::vector<fs::path> fonts;
    for (const auto& made : build.made) {
        if (hasExtension(made.second.path, ".fnt")) fonts.push_back(build.out / made.second.path);
    }
    for (const SourceFile& font : archiveFiles(build, ".fnt")) fonts.push_back(font.path);
    size_t readable = 0;
    for (const fs::path& font : fonts) {
        std::vector<uint8_t> bytes;
        std::string reason;
        if (readFileBytes(font.string(), bytes, reason) && addHeldCharacters(bytes, held)) ++readable;
    }
    return readable;
}

// The character at text[at] and its length, 0 when it is not UTF-8. A surrogate's form counts as one:
// readStringTable gives a table's UTF-16 units each so, and the game draws each unit as a character.
size_t characterAt(const std::string& text, size_t at, uint32_t& code) {
    const size_t length = standin::utf8Length(text, at, code);
    if (length != 0 || text.size() - at < 3 || uint8_t(text[at]) != 0xED || (uint8_t(text[at + 1]) & 0xE0) != 0xA0 ||
        (uint8_t(text[at + 2]) & 0xC0) != 0x80) {
        return length;
    }
    code = 0xD000 | (uint32_t(uint8_t(text[at + 1]) & 0x3F) << 6) | uint32_t(uint8_t(text[at + 2]) & 0x3F);
    return 3;
}

// The characters of a text that the game's text layout draws as glyphs, each once, in the order they
// first come. Control codes with the characters that are their parameters, line breaks, tabs, carriage
// returns and the spaces it places itself take none; a code whose parameters the text does not hold
// ends what is drawn, as a zero character does.
std::vector<uint32_t> drawnCharacters(const std::string& text) {
    std::vector<uint32_t> codes;
    for (size_t i = 0, length = 0; i < text.size(); i += length) {
        uint32_t code = 0;
        length = characterAt(text, i, code);
        if (length == 0 || code == 0) break;
        codes.push_back(code);
    }
    std::vector<uint32_t> drawn;
    for (size_t i = 0; i < codes.size(); ++i) {
        const uint32_t c = codes[i];
        const size_t parameters = c == 2 ? 3 : (c == 1 || c == 3 || c == 7 || c == 8) ? 1 : 0;
        if (parameters > 0) {
            if (i + parameters >= codes.size()) break;
            i += parameters;
            continue;
        }
        switch (c) {
        case 4: case 5: case 6:  // alignment
        case 9: case 10: case 13:
        case 0x20: case 0xA0: case 0xAD:  // space, no-break space, soft hyphen
            continue;
        default:
            if (std::find(drawn.begin(), drawn.end(), c) == drawn.end()) drawn.push_back(c);
        }
    }
    return drawn;
}

// False, naming the text (where: "<table>: ...: ") and the characters, when the text draws one that
// no font holds.
bool heldText(const std::set<uint32_t>& held, const std::string& text, const std::string& where, std::string& error) {
    std::vector<uint32_t> missing = drawnCharacters(text);
    missing.erase(std::remove_if(missing.begin(), missing.end(), [&held](uint32_t c) { return held.count(c) > 0; }),
                  missing.end());
    if (missing.empty()) return true;
    error = where + namedCharacters(missing) + ": no font of the title holds " + (missing.size() == 1 ? "it" : "them");
    return false;
}

// The English texts (the ones the game reads) of the string tables that files/ ships or archive/ packs,
// named by their ids' hashes as `strings dump` lists them: the table holds no ids. A table that does not
// read is left to the check of shipped files, which names it damaged, or to the game's report.
bool checkShippedTables(const TitleBuild& build, const std::set<uint32_t>& held, std::string& error) {
    std::vector<SourceFile> tables;
    for (const auto& made : build.made) {
        if (fromFiles(made.second.maker) && hasExtension(made.second.path, ".st2")) {
            tables.push_back({made.second.maker, build.out / made.second.path});
        }
    }
    for (const SourceFile& table : archiveFiles(build, ".st2")) tables.push_back(table);
    for (const SourceFile& table : tables) {
        std::vector<uint8_t> bytes;
        StringTableDump texts;
        std::string reason;
        if (!readFileBytes(table.path.string(), bytes, reason) || !readStringTable(bytes, texts, reason)) continue;
        for (const auto& [id, text] : texts["english"]) {
            if (!heldText(held, text, table.name + ": id hash " + idHashName(id) + ": ", error)) return false;
        }
    }
    return true;
}

}  // namespace

bool checkTextCharacters(const TitleBuild& build, std::string& error) {
    std::set<uint32_t> held;
    // Without a font the game draws no text at all, and its report names the font it looked for.
    if (heldCharacters(build, held) == 0) return true;
    for (const SourceFile& file : sourceFiles(build.source, "strings", false)) {
        std::string text;
        std::vector<StringEntry> entries;
        if (!readSource(file, text, error)) return false;
        if (!parseStringSource(text, entries, error)) {
            error = file.name + ": " + error;
            return false;
        }
        for (const StringEntry& entry : entries) {
            if (!heldText(held, entry.text, file.name + ": line " + std::to_string(entry.line) + ": " + entry.id + ": ",
                          error)) {
                return false;
            }
        }
    }
    return checkShippedTables(build, held, error);
}

}  // namespace titlekit
