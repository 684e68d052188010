// titlekit art <out-folder> <name>:<width>x<height>...: writes <out-folder>/<name>.png for each name, a
// placeholder picture (a coloured panel with the name in small text), creating folders as needed.
#include "CommandFiles.h"
#include "titlekit/Command.h"
#include "titlekit/art.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

bool parseEntry(const std::string& arg, std::string& name, uint32_t& w, uint32_t& h) {
    const size_t colon = arg.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    name = arg.substr(0, colon);
    unsigned long a = 0, b = 0;
    char x = 0, tail = 0;
    if (std::sscanf(arg.c_str() + colon + 1, "%lu%c%lu%c", &a, &x, &b, &tail) != 3 || x != 'x') return false;
    if (a == 0 || b == 0 || a > titlekit::kSpriteMaxSide || b > titlekit::kSpriteMaxSide) return false;
    if (name.find("..") != std::string::npos || name[0] == '/') return false;
    w = static_cast<uint32_t>(a);
    h = static_cast<uint32_t>(b);
    return true;
}

int runArt(const std::vector<std::string>& args) {
    if (args.size() < 2) return titlekit::usageError("art");
    for (size_t i = 1; i < args.size(); ++i) {
        std::string name, error;
        uint32_t w = 0, h = 0;
        if (!parseEntry(args[i], name, w, h)) {
            return titlekit::complain("art", "bad entry '" + args[i] + "' (name:WxH, sides 1 to 16383)", 2);
        }
        const std::filesystem::path out = std::filesystem::path(args[0]) / (name + ".png");
        std::error_code ec;
        std::filesystem::create_directories(out.parent_path(), ec);
        if (ec) {
            return titlekit::complain("art", "cannot make folder " + out.parent_path().string() + ": " + ec.message());
        }
        if (!titlekit::writePng(out.string(), titlekit::placeholderArt(name, w, h), &error)) {
            return titlekit::complain("art", error);
        }
    }
    return 0;
}

}  // namespace

TITLEKIT_COMMAND("art", "<out-folder> <name>:<w>x<h>...", "placeholder PNGs named after resources", runArt);
