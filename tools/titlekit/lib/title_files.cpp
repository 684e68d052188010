// The title's files by the names the game finds them under, and the one source that made each.
#include "TitleSteps.h"

#include <string_view>

namespace fs = std::filesystem;

namespace titlekit {

namespace {

// The places of the title's folder whose readers ask for files by their exact names, not through the
// engine's file manager; a name ending in '/' stands for everything below that folder. The folders
// are the stand-in's defaults (art_path, font_path, audio_path).
const char* const kExactNames[] = {
    "meta.inf",             // the title manager (QRX::CMetaInfo)
    "version.txt",          // the engine's version overlay (dslib Version)
    "images/titleBar.png",  // the platform's picker (ZoPickerState)
    "images/bg.png",
    "audio/",               // the audio module's clips (CSystemData::FindAudio)
    "system/art/",          // the platform's own art (FindArt), fonts (FindFont) and tutorials
    "system/fonts/",
    "system/tutorials/",
};

bool readByExactName(const std::string& relative) {
    for (const std::string_view place : kExactNames) {
        if (place.back() == '/' ? relative.compare(0, place.size(), place) == 0 : relative == place) return true;
    }
    return false;
}

}  // namespace

// A file of files/ is named by its path there; a step's maker never starts so.
bool fromFiles(const std::string& maker) { return maker.compare(0, 6, "files/") == 0; }

std::string gameName(const std::string& relative) {
    return readByExactName(relative) ? relative : lowered(relative);
}

bool claimFile(const TitleBuild& build, const fs::path& relative, const std::string& maker, std::string& error) {
    const std::string path = relative.lexically_normal().generic_string();
    const std::string name = gameName(path);
    const auto claimed = build.made.emplace(name, MadeFile{path, maker});
    if (claimed.second) return true;
    const MadeFile& first = claimed.first->second;
    const std::string byCase = " to the game, which looks names up lower-cased";
    if (fromFiles(first.maker) && fromFiles(maker)) {
        error = first.maker + " and " + maker + " are both " + name + byCase;
    } else if (fromFiles(first.maker)) {
        error = first.maker + " is also made by " + maker;
        if (first.maker != "files/" + name || path != name) error += ": both are " + name + byCase;
    } else {
        error = name + " is made by both " + first.maker + " and " + maker;
    }
    error += "; one source for each file of the title";
    return false;
}

bool claimArchiveMember(const TitleBuild& build, const std::string& path, std::string& error) {
    const std::string normal = fs::path(path).lexically_normal().generic_string();
    return readByExactName(normal) || readByExactName(lowered(normal)) ||
           claimFile(build, normal, "archive/" + path, error);
}

bool writeMadeFile(const TitleBuild& build, const fs::path& relative, const std::string& maker,
                   const std::vector<uint8_t>& bytes, std::string& error) {
    return claimFile(build, relative, maker, error) && writeBytes(build.out / relative, bytes, error);
}

}  // namespace titlekit
