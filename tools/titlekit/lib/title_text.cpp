// The title's texts against its fonts. The game draws a character that its font does not map as '?':
// a text with a character that no font of the title has a glyph for would show so, whichever font a
// menu names, so the build stops at its table's line.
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

bool isFont(const fs::path& path) { return lowered(path.extension().string()) == ".fnt"; }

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
        if (isFont(made.second.path)) fonts.push_back(build.out / made.second.path);
    }
    std::error_code ec;
    const fs::path archive = build.source / "archive";
    if (fs::is_directory(archive, ec)) {
        fs::recursive_directory_iterator it(archive, fs::directory_options::follow_directory_symlink, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            if (isFont(it->path()) && it->is_regular_file(ec)) fonts.push_back(it->path());
        }
    }
    size_t readable = 0;
    for (const fs::path& font : fonts) {
        std::vector<uint8_t> bytes;
        std::string reason;
        if (readFileBytes(font.string(), bytes, reason) && addHeldCharacters(bytes, held)) ++readable;
    }
    return readable;
}

// The characters of a text that the game's text layout draws as glyphs, each once, in the order they
// first come. Control codes with the characters that are their parameters, line breaks, tabs, carriage
// returns and the spaces it places itself take none; a code whose parameters the text does not hold
// ends what is drawn, as a zero character does.
std::vector<uint32_t> drawnCharacters(const std::string& text) {
    std::vector<uint32_t> codes;
    for (size_t i = 0, length = 0; i < text.size(); i += length) {
        uint32_t code = 0;
        length = standin::utf8Length(text, i, code);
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
            std::vector<uint32_t> missing = drawnCharacters(entry.text);
            missing.erase(std::remove_if(missing.begin(), missing.end(), [&held](uint32_t c) { return held.count(c) > 0; }),
                          missing.end());
            if (missing.empty()) continue;
            error = file.name + ": line " + std::to_string(entry.line) + ": " + entry.id + ": " +
                    namedCharacters(missing) + ": no font of the title holds " + (missing.size() == 1 ? "it" : "them");
            return false;
        }
    }
    return true;
}

}  // namespace titlekit
