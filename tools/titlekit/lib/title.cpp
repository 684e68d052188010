// The title build: its steps in order, and those that each make one kind of file from one source.
#include "titlekit/title.h"

#include "SourceText.h"
#include "TitleOutput.h"
#include "TitleSteps.h"
#include "titlekit/archive.h"
#include "titlekit/art.h"
#include "titlekit/font.h"
#include "titlekit/ibit.h"
#include "titlekit/strings.h"

#include <algorithm>
#include <functional>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace titlekit {

namespace {

// files/ holds what the title ships as it stands (meta.inf, ...). Copied file by file, so that a
// failure names the file; links are followed, as a copy of the whole folder would, and only files are
// copied: the title's folders are made for the files in them. Each lands under the name the game finds
// it by (gameName), in sorted order so that a message naming two of them does not depend on how the
// disk lists a folder; a later step that makes one of them is refused (claimFile).
bool copyFiles(const TitleBuild& build, std::string& error) {
    const fs::path from = build.source / "files";
    if (!fs::is_directory(from)) return true;
    auto cannotCopy = [&build, &error](const std::string& relative, const std::error_code& ec) {
        error = "cannot copy files/" + relative + " to " + (build.out / gameName(relative)).string() + ": " +
                ec.message();
        return false;
    };
    std::error_code ec;
    std::vector<std::string> names;
    fs::recursive_directory_iterator it(from, fs::directory_options::follow_directory_symlink, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const bool folder = it->is_directory(ec);
        const std::string relative = it->path().lexically_relative(from).generic_string();
        if (ec) return cannotCopy(relative, ec);
        if (!folder) names.push_back(relative);
    }
    if (ec) {
        error = "cannot read files/: " + ec.message();
        return false;
    }
    std::sort(names.begin(), names.end());
    for (const std::string& relative : names) {
        const std::string shipped = gameName(relative);
        const fs::path to = build.out / shipped;
        if (!claimFile(build, shipped, "files/" + relative, error)) return false;
        fs::create_directories(to.parent_path(), ec);
        if (!ec) fs::copy_file(from / relative, to, fs::copy_options::overwrite_existing, ec);
        if (ec) return cannotCopy(relative, ec);
    }
    return true;
}

// archive/ holds the loose data files; they are packed into the asset archive fs.arc, where the
// engine finds them by their lower-cased paths. A JSON file must read as the game reads it; the
// game's reader takes no byte-order mark, so an editor's is left out.
bool packArchive(const TitleBuild& build, std::string& error) {
    if (!fs::is_directory(build.source / "archive")) return true;
    std::vector<ArchiveMember> members;
    if (!collectFolder(build.source / "archive", members, &error)) return false;
    for (ArchiveMember& member : members) {
        if (lowered(fs::path(member.path).extension().string()) != ".json") continue;
        const size_t mark = byteOrderMarkLength(member.data.data(), member.data.size());
        member.data.erase(member.data.begin(), member.data.begin() + ptrdiff_t(mark));
        if (!checkJson("archive/" + member.path, member.data, error)) return false;
    }
    Bytes archive;
    if (!buildArchive(members, ArchiveOptions(), archive, &error)) return false;
    for (const ArchiveMember& member : members) {
        if (!claimArchiveMember(build, member.path, error)) return false;
    }
    return writeMadeFile(build, "fs.arc", "archive/ (the asset archive)", archive, error);
}

// strings/<name>.txt: each becomes the English string table strings/english/<name>.st2 in the
// title's folder (lower-cased, as the file manager looks names up), found before the archive exists.
bool writeStringTables(const TitleBuild& build, std::string& error) {
    auto make = [](const std::string& text, std::vector<uint8_t>& table, std::string& reason) {
        StringLanguage english;
        if (!parseStringSource(text, english.entries, reason)) return false;
        table = writeStringTable({english}, &reason);
        return !table.empty();
    };
    auto place = [](const std::string& name) { return fs::path("strings") / "english" / lowered(name + ".st2"); };
    return writeEach(build, "strings", make, place, error);
}

// fonts/<name>.txt: each font source becomes fonts/<name>.fnt in the title's folder (lower-cased, as
// the file manager looks names up).
bool writeFonts(const TitleBuild& build, std::string& error) {
    auto make = [](const std::string& text, std::vector<uint8_t>& font, std::string& reason) {
        return fontFromSource(text, font, reason);
    };
    auto place = [](const std::string& name) { return fs::path("fonts") / lowered(name + ".fnt"); };
    return writeEach(build, "fonts", make, place, error);
}

// system/art/: the platform's own pictures, which the engine serves as sprites named
// "carvossasys/<picture>" (the stand-in's art folder defaults to this folder of the title).
bool writeSystemArt(const TitleBuild& build, std::string& error) {
    static const struct {
        const char* name;
        uint32_t width, height;
    } kPictures[] = {
        {"icon", 32, 32},
    };
    std::error_code ec;
    fs::create_directories(build.out / "system" / "art", ec);
    if (ec) {
        error = "cannot make " + (build.out / "system" / "art").string() + ": " + ec.message();
        return false;
    }
    for (const auto& picture : kPictures) {
        const fs::path relative = fs::path("system") / "art" / (std::string(picture.name) + ".png");
        if (!claimFile(build, relative, "the build's own system art (" + relative.filename().string() + ")", error) ||
            !writePng((build.out / relative).string(), placeholderArt(picture.name, picture.width, picture.height),
                      &error)) {
            return false;
        }
    }
    return true;
}

// Reads a list of "<name> <width>x<height>" lines ('#' starts a comment) from the file in the title's
// sources, if there is one, and hands each to the step with "<file>:<line>: " to prefix its errors.
// Sides are 1 to maxSide pixels, checked before any picture is made.
using SizedLineStep = std::function<bool(const std::string& name, unsigned width, unsigned height,
                                         const std::string& where, std::string& error)>;
bool forEachSizedLine(const TitleBuild& build, const std::string& file, const std::string& form, uint32_t maxSide,
                      const SizedLineStep& step, std::string& error) {
    std::string source;
    if (!readSource({file, build.source / file}, source, error)) return false;
    std::istringstream in(source);
    unsigned lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        std::string name, size;
        if (!(fields >> name)) continue;
        const std::string where = file + ":" + std::to_string(lineNumber) + ": ";
        unsigned width = 0, height = 0;
        char by = 0;
        if (!(fields >> size) || !(std::istringstream(size) >> width >> by >> height) || by != 'x') {
            error = where + "expected " + form;
            return false;
        }
        if (width == 0 || height == 0 || width > maxSide || height > maxSide) {
            error = where + "size " + size + " is out of range (sides 1 to " + std::to_string(maxSide) + ")";
            return false;
        }
        if (!step(name, width, height, where, error)) return false;
    }
    return true;
}

// The maker of a file that a line made, for claimFile: "<file>:<line> (<name>)" from "<file>:<line>: ".
std::string madeAt(const std::string& where, const std::string& name) {
    return where.substr(0, where.size() - 2) + " (" + name + ")";
}

// backgrounds.txt: each line becomes the bitmap background <name>.ibit of placeholder art in the
// title's folder (lower-cased, as the file manager looks names up).
bool writeBitmapBackgrounds(const TitleBuild& build, std::string& error) {
    return forEachSizedLine(
        build, "backgrounds.txt", "<name> <width>x<height>", kIbitMaxSide,
        [&build](const std::string& name, unsigned width, unsigned height, const std::string& where,
                 std::string& err) {
            if (!staysInside(lowered(name) + ".ibit")) {
                err = where + "'" + name + "' is not a name inside the title";
                return false;
            }
            std::vector<uint8_t> bytes;
            if (!writeIbit(placeholderArt(name, width, height), bytes, &err)) {
                err = where + err;
                return false;
            }
            return writeMadeFile(build, lowered(name) + ".ibit", madeAt(where, name), bytes, err);
        },
        error);
}

// pictures.txt: each "<path>.png <width>x<height>" line becomes a PNG of placeholder art at that path in
// the title's folder, for the pictures the platform itself shows (the title bar and background of the
// picker), which it reads from the folder by their exact names.
bool writePictures(const TitleBuild& build, std::string& error) {
    return forEachSizedLine(
        build, "pictures.txt", "<path>.png <width>x<height>", kSpriteMaxSide,
        [&build](const std::string& name, unsigned width, unsigned height, const std::string& where,
                 std::string& err) {
            const fs::path path = fs::path(name).lexically_normal();
            if (!staysInside(path) || path.extension() != ".png") {
                err = where + "'" + name + "' is not a .png path inside the title";
                return false;
            }
            if (!claimFile(build, path, madeAt(where, name), err)) return false;
            std::error_code ec;
            fs::create_directories((build.out / path).parent_path(), ec);
            if (ec) err = "cannot make " + (build.out / path).parent_path().string() + ": " + ec.message();
            if (ec || !writePng((build.out / path).string(), placeholderArt(name, width, height), &err)) {
                err = where + err;
                return false;
            }
            return true;
        },
        error);
}

struct TitleStep {
    const char* name;
    bool (*run)(const TitleBuild& build, std::string& error);
};

// In build order. Later formats add their steps here. What the title can show as text (its string
// tables, the placeholder art's labels) is checked before the clips, which a first build takes minutes
// to make; the fonts and tables the texts are read against come first, those of files/ read as the game
// reads them, so that a damaged font is named as such before the texts it would have held. Every other
// shipped file is read once every step has made its files, so that one another source also makes is
// named as that.
const TitleStep kSteps[] = {
    {"copy files", copyFiles},
    {"string tables", writeStringTables},
    {"fonts", writeFonts},
    {"pack the asset archive", packArchive},
    {"resource table", writeResourceTable},
    {"shipped files", checkShippedTextFiles},
    {"string texts", checkTextCharacters},
    {"audio clips", writeClips},
    {"levels", writeLevels},
    {"binary tables", writeTables},
    {"system art", writeSystemArt},
    {"bitmap backgrounds", writeBitmapBackgrounds},
    {"pictures", writePictures},
    {"shipped files", checkShippedFiles},
};

// The folders below the sources that the steps read files from; a title or a cache inside one would be
// read back as a source by the next build.
const char* const kReadFolders[] = {"files", "archive", "resources", "lines",  "sounds",
                                    "levels", "tables", "strings",  "fonts"};

// Whether path is folder or lies inside it, links resolved.
bool isWithin(const fs::path& path, const fs::path& folder) {
    auto resolved = [](const fs::path& p, std::error_code& ec) {
        fs::path real = fs::weakly_canonical(p, ec);
        return real.filename().empty() ? real.parent_path() : real;
    };
    std::error_code pathError, folderError;
    const fs::path inner = resolved(path, pathError), outer = resolved(folder, folderError);
    return !pathError && !folderError &&
           std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}

// Refuses a title folder or a cache inside a folder that the build reads.
bool outsideTheReadFolders(const fs::path& source, const std::string& what, const std::string& path,
                           const std::string& advice, std::string& error) {
    for (const char* folder : kReadFolders) {
        if (isWithin(path, source / folder)) {
            error = what + " " + path + " is inside the source folder " + (source / folder).string() +
                    " that the build reads; " + advice + " elsewhere";
            return false;
        }
    }
    return true;
}

}  // namespace

std::string defaultClipCache(const std::string& out) {
    fs::path folder = fs::absolute(out).lexically_normal();
    if (folder.filename().empty()) folder = folder.parent_path();  // "title/" names the folder "title"
    return folder.string() + ".cache";
}

bool buildTitle(const std::string& source, const std::string& out, const ClipTools& tools, std::string& error,
                const std::function<void()>& waiting) {
    const std::string cache = tools.cacheFolder.empty() ? defaultClipCache(out) : tools.cacheFolder;
    if (!outsideTheReadFolders(source, "the title folder", out, "build it", error) ||
        !outsideTheReadFolders(source, "the clip cache", cache, "keep it", error)) {
        return false;
    }
    TitleOutput output;
    if (!output.open(out, waiting, error)) return false;
    TitleBuild build{source, output.staging(), tools};
    build.tools.cacheFolder = cache;
    for (const TitleStep& step : kSteps) {
        std::string reason;
        if (!step.run(build, reason)) {
            error = std::string(step.name) + ": " + output.named(reason) + "; nothing in " + out + " was changed";
            return false;
        }
    }
    return output.commit(error);
}

}  // namespace titlekit
