// titlekit title <source folder> <output folder>: builds the sample title's folder from its sources
// (see titlekit/title.h). Spoken and synthesised clips are kept in "<output folder>.cache", so that a
// rebuild makes only the clips whose text changed.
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
        std::fprintf(stderr, "titlekit title: no source folder %s\n", args[0].c_str());
        return 2;
    }
    std::string error;
    const std::string& out = args[1];
    auto waiting = [&out] { std::fprintf(stderr, "titlekit title: waiting for another build in %s\n", out.c_str()); };
    if (!titlekit::buildTitle(args[0], out, titlekit::ClipTools(), error, waiting)) {
        std::fprintf(stderr, "titlekit title: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

TITLEKIT_COMMAND("title", "<source> <out>  build the sample title's folder", runTitle);
