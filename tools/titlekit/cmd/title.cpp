// titlekit title <source folder> <output folder>: builds the sample title. Files under files/ are
// copied as they stand; later steps make the title's data files from their sources.
#include "titlekit/Command.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

static int runTitle(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: titlekit title <source folder> <output folder>\n");
        return 2;
    }
    const fs::path src = args[0];
    const fs::path out = args[1];
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "titlekit title: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    if (fs::is_directory(src / "files")) {
        fs::copy(src / "files", out, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        if (ec) {
            std::fprintf(stderr, "titlekit title: copying files: %s\n", ec.message().c_str());
            return 1;
        }
    }
    return 0;
}

TITLEKIT_COMMAND("title", "<source> <out>  build the sample title's folder", runTitle);
