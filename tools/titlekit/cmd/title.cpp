// titlekit title <source folder> <output folder>: builds the sample title's folder from its
// sources, one step after another. Each step reads what it needs below the source folder and
// writes its part of the title; a failing step stops the build.
#include "titlekit/Command.h"
#include "titlekit/archive.h"
#include "titlekit/art.h"
#include "titlekit/clip.h"
#include "titlekit/font.h"
#include "titlekit/ibit.h"
#include "titlekit/rdt.h"
#include "titlekit/strings.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

struct TitleStep {
    const char* name;
    // False on failure, with the reason in error.
    bool (*run)(const fs::path& source, const fs::path& out, std::string& error);
};

// files/ holds what the title ships as it stands (meta.inf, ...).
bool copyFiles(const fs::path& source, const fs::path& out, std::string& error) {
    if (!fs::is_directory(source / "files")) return true;
    std::error_code ec;
    fs::copy(source / "files", out, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) error = ec.message();
    return !ec;
}

// archive/ holds the loose data files; they are packed into the asset archive fs.arc, where the
// engine finds them by their lower-cased paths.
bool packArchive(const fs::path& source, const fs::path& out, std::string& error) {
    if (!fs::is_directory(source / "archive")) return true;
    titlekit::Bytes archive;
    if (!titlekit::packFolder(source / "archive", titlekit::ArchiveOptions(), archive, &error)) return false;
    std::FILE* file = std::fopen((out / "fs.arc").c_str(), "wb");
    const bool written = file && std::fwrite(archive.data(), 1, archive.size(), file) == archive.size();
    if (file && std::fclose(file) != 0) error = "cannot write fs.arc";
    if (!written) error = "cannot write fs.arc";
    return error.empty();
}

// resources.txt: the sprites (placeholder art) and parameter records of the resource table, written as
// game.rdt in trie form (the engine asks for "/Game.rdt" and looks files up by their lower-cased paths).
bool writeResourceTable(const fs::path& source, const fs::path& out, std::string& error) {
    std::FILE* in = std::fopen((source / "resources.txt").c_str(), "rb");
    if (!in) return true;
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, n);
    std::fclose(in);
    std::vector<titlekit::RdtResource> resources;
    std::vector<uint8_t> table;
    if (!titlekit::parseRdtSource(text, resources, error) ||
        !titlekit::writeRdt(resources, titlekit::RdtForm::Trie, table, error)) {
        error = "resources.txt: " + error;
        return false;
    }
    std::FILE* file = std::fopen((out / "game.rdt").c_str(), "wb");
    const bool written = file && std::fwrite(table.data(), 1, table.size(), file) == table.size();
    if ((file && std::fclose(file) != 0) || !written) error = "cannot write game.rdt";
    return error.empty();
}

// audio/: the clips the title's menus and start-up name, as tones whose lengths stand in for the
// recordings (a spoken line lasts about as long as its text takes to say). The two limit effects
// differ only in their first character, which the engine's string hash ignores.
bool writeAudioClips(const fs::path&, const fs::path& out, std::string& error) {
    static const struct {
        const char* name;
        uint32_t ms;
        double hz;
    } kClips[] = {
        {"Global_Mus_UI.ogg", 4000, 262},       {"h_KROM_MenuSelectSfx_6.ogg", 150, 880},
        {"h_KROM_BackSfx_6.ogg", 150, 660},     {"h_KROM_HomeSfx_6.ogg", 400, 523},
        {"h_KROM_LimitSfx_6.ogg", 250, 392},    {"L_KROM_LimitSfx_6.ogg", 120, 196},
        {"QTA_QZ_0008.ogg", 1800, 220},         {"Trinklets_Nar_Welcome_1.ogg", 2200, 247},
        // The title menu's greeting, prompts and answers to its buttons.
        {"GAME_TITLE.ogg", 1200, 294},          {"Start_Nar_Begin.ogg", 1800, 294},
        {"h_QZ_Badges_3.ogg", 2000, 330},       {"h_QZ_Trinklets_3.ogg", 2200, 330},
        {"START_NAR_PLAY.ogg", 1500, 349},      {"SM_ABOUT.ogg", 2500, 349},
    };
    std::error_code ec;
    fs::create_directories(out / "audio", ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    for (const auto& clip : kClips) {
        if (!titlekit::writeClip((out / "audio" / clip.name).string(), {clip.ms, clip.hz}, error)) return false;
    }
    return true;
}

// strings/<name>.txt: each becomes the English string table strings/english/<name>.st2 in the
// title's folder (lower-cased, as the file manager looks names up), found before the archive exists.
bool writeStringTables(const fs::path& source, const fs::path& out, std::string& error) {
    if (!fs::is_directory(source / "strings")) return true;
    std::error_code ec;
    fs::create_directories(out / "strings" / "english", ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    for (const auto& entry : fs::directory_iterator(source / "strings")) {
        if (entry.path().extension() != ".txt") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        titlekit::StringLanguage english;
        if (!titlekit::parseStringSource(text.str(), english.entries, error)) {
            error = entry.path().string() + ": " + error;
            return false;
        }
        const std::vector<uint8_t> table = titlekit::writeStringTable({english}, &error);
        std::string name = entry.path().stem().string();
        for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        std::ofstream file(out / "strings" / "english" / (name + ".st2"), std::ios::binary);
        if (table.empty() || !file.write(reinterpret_cast<const char*>(table.data()), std::streamsize(table.size()))) {
            error = entry.path().string() + ": " + error;
            return false;
        }
    }
    return true;
}

// fonts/<name>.txt: each font source becomes fonts/<name>.fnt in the title's folder (lower-cased, as
// the file manager looks names up).
bool writeFonts(const fs::path& source, const fs::path& out, std::string& error) {
    if (!fs::is_directory(source / "fonts")) return true;
    std::error_code ec;
    fs::create_directories(out / "fonts", ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    for (const auto& entry : fs::directory_iterator(source / "fonts")) {
        if (entry.path().extension() != ".txt") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        titlekit::Bytes font;
        if (!titlekit::fontFromSource(text.str(), font, error)) {
            error = entry.path().string() + ": " + error;
            return false;
        }
        std::string name = entry.path().stem().string();
        for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        std::ofstream file(out / "fonts" / (name + ".fnt"), std::ios::binary);
        if (!file.write(reinterpret_cast<const char*>(font.data()), std::streamsize(font.size()))) {
            error = "cannot write fonts/" + name + ".fnt";
            return false;
        }
    }
    return true;
}

// system/art/: the platform's own pictures, which the engine serves as sprites named
// "carvossasys/<picture>" (the stand-in's art folder defaults to this folder of the title).
bool writeSystemArt(const fs::path&, const fs::path& out, std::string& error) {
    static const struct {
        const char* name;
        uint32_t width, height;
    } kPictures[] = {
        {"icon", 32, 32},
    };
    std::error_code ec;
    fs::create_directories(out / "system" / "art", ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    for (const auto& picture : kPictures) {
        const std::string path = (out / "system" / "art" / (std::string(picture.name) + ".png")).string();
        if (!titlekit::writePng(path, titlekit::placeholderArt(picture.name, picture.width, picture.height), &error)) {
            return false;
        }
    }
    return true;
}

// backgrounds.txt: "<name> <width>x<height>" lines ('#' starts a comment); each becomes the bitmap
// background <name>.ibit of placeholder art in the title's folder (lower-cased, as the file manager
// looks names up).
bool writeBitmapBackgrounds(const fs::path& source, const fs::path& out, std::string& error) {
    std::ifstream in(source / "backgrounds.txt");
    if (!in) return true;
    unsigned lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        std::string name, size;
        if (!(fields >> name)) continue;
        unsigned width = 0, height = 0;
        char by = 0;
        if (!(fields >> size) || !(std::istringstream(size) >> width >> by >> height) || by != 'x') {
            error = "backgrounds.txt:" + std::to_string(lineNumber) + ": expected <name> <width>x<height>";
            return false;
        }
        std::vector<uint8_t> bytes;
        if (!titlekit::writeIbit(titlekit::placeholderArt(name, width, height), bytes, &error)) {
            error = "backgrounds.txt:" + std::to_string(lineNumber) + ": " + error;
            return false;
        }
        for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        const fs::path path = out / (name + ".ibit");
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        std::ofstream file(path, std::ios::binary);
        if (ec || !file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()))) {
            error = "cannot write " + path.string();
            return false;
        }
    }
    return true;
}

// In build order. Later formats add their steps here.
const TitleStep kSteps[] = {
    {"copy files", copyFiles},
    {"audio clips", writeAudioClips},
    {"string tables", writeStringTables},
    {"fonts", writeFonts},
    {"pack the asset archive", packArchive},
    {"resource table", writeResourceTable},
    {"system art", writeSystemArt},
    {"bitmap backgrounds", writeBitmapBackgrounds},
};

int runTitle(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: titlekit title <source folder> <output folder>\n");
        return 2;
    }
    const fs::path source = args[0];
    const fs::path out = args[1];
    if (!fs::is_directory(source)) {
        std::fprintf(stderr, "titlekit title: no source folder %s\n", source.c_str());
        return 2;
    }
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "titlekit title: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    for (const TitleStep& step : kSteps) {
        std::string error;
        if (!step.run(source, out, error)) {
            std::fprintf(stderr, "titlekit title: %s: %s\n", step.name, error.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

TITLEKIT_COMMAND("title", "<source> <out>  build the sample title's folder", runTitle);
