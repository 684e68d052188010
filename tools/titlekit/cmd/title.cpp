// titlekit title <source folder> <output folder>: builds a title's folder from its sources (see
// titlekit/title.h). Spoken and synthesised clips are kept in "<output folder>.cache", so that a
// rebuild makes only the clips whose text changed. A game that plays the folder (bowshop-host) holds
// it with a shared lock for its whole run: the build waits for it as for another build.
#include "CommandFiles.h"
#include "standin/LockHolders.h"
#include "titlekit/Command.h"
#include "titlekit/title.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

// What a build into out waits for: another build holds the folder alone, a game that plays it holds it
// shared with other games; either, where the kernel does not list its locks.
std::string waitingFor(const std::string& out) {
    struct stat folder;
    const std::vector<standin::LockHolder> holders =
        stat(out.c_str(), &folder) == 0 ? standin::lockHolders(folder) : std::vector<standin::LockHolder>();
    auto shared = [](const standin::LockHolder& holder) { return holder.shared; };
    if (holders.empty()) return "waiting for another build or a game playing " + out + " to end";
    if (!std::all_of(holders.begin(), holders.end(), shared)) return "waiting for another build in " + out;
    return std::string(holders.size() == 1 ? "waiting for the game playing " : "waiting for the games playing ") + out +
           " to end" + standin::holdersNamed(holders, true);
}

int runTitle(const std::vector<std::string>& args) {
    if (args.size() != 2) return titlekit::usageError("title");
    std::error_code ec;
    const std::filesystem::file_status source = std::filesystem::status(args[0], ec);
    if (!std::filesystem::is_directory(source)) {
        const std::string why = !std::filesystem::exists(source) ? "no source folder " + args[0]
                                : std::filesystem::is_regular_file(source) ? args[0] + " is a file, not a source folder"
                                                                            : args[0] + " is not a folder";
        return titlekit::complain("title", why, 2);
    }
    std::string error;
    const std::string& out = args[1];
    auto waiting = [&out] { titlekit::complain("title", waitingFor(out)); };
    return titlekit::buildTitle(args[0], out, titlekit::ClipTools(), error, waiting) ? 0
                                                                                      : titlekit::complain("title", error);
}

}  // namespace

const char* const kSources =
    "The source folder holds, each part optional (README.md, \"The sample title\", tells all):\n"
    "  resources.txt, resources/*.txt  sprites and parameter records, into game.rdt\n"
    "  lines.txt, lines/*.txt          CLIP.ogg = a sentence, spoken by espeak-ng\n"
    "  sounds.txt, sounds/*.txt        CLIP.ogg = sox synthesis arguments, made by sox\n"
    "  levels/*.txt, tables/*.txt      levels and binary tables\n"
    "  strings/*.txt, fonts/*.txt      string tables and fonts\n"
    "  backgrounds.txt, pictures.txt   placeholder backgrounds and pictures\n"
    "  archive/                        JSON menus and other files for the asset archive fs.arc\n"
    "  files/                          files shipped into the title, each checked as the game reads it\n"
    "Clips are kept in <output folder>.cache, so that a rebuild makes only new or changed ones.\n";

TITLEKIT_COMMAND_WITH_DETAILS("title", "<source folder> <output folder>", "a title's folder, from its sources", kSources,
                              runTitle);
