// titlekit <command> [args...]: writers and dumpers for the title's data formats.
#include "titlekit/Command.h"

#include "CommandFiles.h"
#include "sdk/os.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// The engine's JSON reader prints here when it meets a number it cannot hold; the title build names
// that number in its own error, so the program has no debug output.
extern "C" void OSi_Printf(const char*, ...) {}

namespace titlekit {

static std::vector<CommandInfo>& registry() {
    static std::vector<CommandInfo> list;
    return list;
}

bool registerCommand(const CommandInfo& info) {
    registry().push_back(info);
    return true;
}

const std::vector<CommandInfo>& commands() { return registry(); }

}  // namespace titlekit

static void usage(FILE* out) {
    std::vector<titlekit::CommandInfo> list = titlekit::commands();
    std::sort(list.begin(), list.end(),
              [](const auto& a, const auto& b) { return std::strcmp(a.name, b.name) < 0; });
    std::fprintf(out, "usage: titlekit <command> [arguments]\n\ncommands:\n");
    for (const auto& c : list) std::fprintf(out, "  %-10s %s\n", c.name, c.usage);
}

int main(int argc, char** argv) {
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        usage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    for (const auto& c : titlekit::commands()) {
        if (std::strcmp(c.name, argv[1]) == 0) {
            return c.run(std::vector<std::string>(argv + 2, argv + argc));
        }
    }
    std::fprintf(stderr, "titlekit: unknown command '%s'\n", titlekit::printable(argv[1]).c_str());
    usage(stderr);
    return 2;
}
