// The title's steps for data that names itself across several files: resources, clips, levels and
// tables.
#include "TitleSteps.h"
#include "titlekit/files.h"
#include "titlekit/level.h"
#include "titlekit/rdt.h"
#include "titlekit/table.h"

#include <algorithm>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

namespace titlekit {

std::vector<SourceFile> sourceFiles(const fs::path& source, const std::string& kind, bool withTopFile) {
    std::vector<SourceFile> files;
    std::error_code ec;
    // Whatever has a source's name is one: a folder by that name is refused when read, not skipped.
    if (withTopFile && fs::exists(source / (kind + ".txt"), ec)) {
        files.push_back({kind + ".txt", source / (kind + ".txt")});
    }
    std::vector<SourceFile> inFolder;
    if (fs::is_directory(source / kind, ec)) {
        for (const auto& entry : fs::directory_iterator(source / kind, ec)) {
            if (entry.path().extension() != ".txt") continue;
            inFolder.push_back({kind + "/" + entry.path().filename().string(), entry.path()});
        }
    }
    std::sort(inFolder.begin(), inFolder.end(), [](const SourceFile& a, const SourceFile& b) { return a.name < b.name; });
    files.insert(files.end(), inFolder.begin(), inFolder.end());
    return files;
}

bool readSource(const SourceFile& file, std::string& text, std::string& error) {
    std::error_code ec;
    const fs::file_status status = fs::status(file.path, ec);
    text.clear();
    if (status.type() == fs::file_type::not_found) return true;
    if (!fs::is_regular_file(status)) {
        error = file.name + (fs::is_directory(status) ? " is a folder, not a file" : " is not a file");
        return false;
    }
    std::string reason;
    if (!readSourceText(file.path.string(), text, reason)) {
        error = "cannot read " + file.name + ": " + reason;
        return false;
    }
    return true;
}

bool readText(const fs::path& path, std::string& text) {
    std::string reason;
    return readFileText(path.string(), text, reason);
}

bool writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
    std::error_code ec;
    std::string reason;
    fs::create_directories(path.parent_path(), ec);
    if (ec) reason = ec.message();
    if (ec || !writeFileInPlace(path.string(), bytes.data(), bytes.size(), reason)) {
        error = "cannot write " + path.string() + ": " + reason;
        return false;
    }
    return true;
}

std::string lowered(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return text;
}

bool staysInside(const fs::path& relative) {
    const fs::path path = relative.lexically_normal();
    return !path.empty() && !path.is_absolute() && path != "." && *path.begin() != "..";
}

// Every resource file goes into the one table game.rdt, in trie form (the engine asks for
// "/Game.rdt"). A name given twice would leave one of the two records unreachable, so it is refused,
// naming both places.
bool writeResourceTable(const TitleBuild& build, std::string& error) {
    const std::vector<SourceFile> files = sourceFiles(build.source, "resources", true);
    if (files.empty()) return true;
    std::vector<RdtResource> all;
    std::map<std::string, std::string> declared;  // stored name -> "file:line"
    for (const SourceFile& file : files) {
        std::string text;
        if (!readSource(file, text, error)) return false;
        std::vector<RdtResource> resources;
        std::vector<int> lines;
        if (!parseRdtSource(text, resources, error, &lines)) {
            error = file.name + ": " + error;
            return false;
        }
        for (size_t i = 0; i < resources.size(); ++i) {
            const std::string where = file.name + ":" + std::to_string(lines[i]);
            auto inserted = declared.emplace(rdtName(resources[i].name), where);
            if (!inserted.second) {
                error = where + ": " + resources[i].name + " is already defined at " + inserted.first->second;
                return false;
            }
        }
        all.insert(all.end(), resources.begin(), resources.end());
    }
    std::vector<uint8_t> table;
    if (!writeRdt(all, RdtForm::Trie, table, error)) return false;
    return writeMadeFile(build, "game.rdt", "the resources (resources.txt, resources/)", table, error);
}

// Voice lines and sounds become clips in audio/, where the stand-in's audio lookup finds the title's
// clips.
bool writeClips(const TitleBuild& build, std::string& error) {
    std::vector<ClipSource> sources;
    const struct {
        const char* kind;
        ClipMaker maker;
    } kKinds[] = {{"lines", ClipMaker::Speech}, {"sounds", ClipMaker::Synth}};
    for (const auto& kind : kKinds) {
        for (const SourceFile& file : sourceFiles(build.source, kind.kind, true)) {
            std::string text;
            if (!readSource(file, text, error)) return false;
            if (!parseClipSources(text, file.name, kind.maker, sources, error)) return false;
        }
    }
    if (sources.empty()) return true;
    std::error_code ec;
    fs::create_directories(build.out / "audio", ec);
    if (ec) {
        error = "cannot make " + (build.out / "audio").string() + ": " + ec.message();
        return false;
    }
    if (!makeClips(sources, (build.out / "audio").string(), build.tools, error)) return false;
    // Claimed once made, so that a clip two lines make is named as makeClips names it.
    for (const ClipSource& clip : sources) {
        if (!claimFile(build, fs::path("audio") / clip.name, clip.where + " (" + clip.name + ")", error)) return false;
    }
    return true;
}

// levels/<name>.txt becomes "/levels/<name>LevelData.blob" as the level loader asks for it; the file
// manager looks in the title's folder once the archive has no such member.
bool writeLevels(const TitleBuild& build, std::string& error) {
    auto make = [](const std::string& text, std::vector<uint8_t>& bytes, std::string& reason) {
        LevelSpec level;
        return parseLevelSource(text, level, reason) && writeLevel(level, bytes, &reason);
    };
    auto place = [](const std::string& name) { return fs::path("levels") / lowered(name + "LevelData.blob"); };
    return writeEach(build, "levels", make, place, error);
}

// tables/<name>.txt becomes the binary table "/csv/<name>.dat".
bool writeTables(const TitleBuild& build, std::string& error) {
    auto make = [](const std::string& text, std::vector<uint8_t>& bytes, std::string& reason) {
        BinaryTable table;
        return parseBinaryTableSource(text, table, reason) && writeBinaryTable(table, bytes, reason);
    };
    auto place = [](const std::string& name) { return fs::path("csv") / lowered(name + ".dat"); };
    return writeEach(build, "tables", make, place, error);
}

}  // namespace titlekit
