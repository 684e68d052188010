// titlekit title <source folder> <output folder>: builds the sample title's folder from its sources
// (see titlekit/title.h). Spoken and synthesised clips are kept in "<output folder>.cache", so that a
// rebuild makes only the clips whose text changed.
#include "CommandFiles.h"
#include "titlekit/Command.h"
#include "titlekit/title.h"

#include <cstdio>
#include <filesystem>

namespace {

int runTitle(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: titlekit title <source folder> <output folder>\n");
        return 2;
    }
    if (!std::filesystem::is_directory(args[0])) {
        return titlekit::complain("title", "no source folder " + args[0], 2);
    }
    std::string error;
    const std::string& out = args[1];
    auto waiting = [&out] { titlekit::complain("title", "waiting for another build in " + out); };
    return titlekit::buildTitle(args[0], out, titlekit::ClipTools(), error, waiting) ? 0
                                                                                      : titlekit::complain("title", error);
}

}  // namespace

TITLEKIT_COMMAND("title", "<source> <out>  build the sample title's folder", runTitle);
