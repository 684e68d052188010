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

void printUsage(const CommandInfo& command, FILE* out) {
    const char* lead = "usage: ";
    for (const char* form = command.usage;; lead = "       ") {
        const char* const end = std::strchr(form, '\n');
        const int length = int(end ? size_t(end - form) : std::strlen(form));
        std::fprintf(out, "%stitlekit %s %.*s\n", lead, command.name, length, form);
        if (!end) break;
        form = end + 1;
    }
    if (command.details) std::fprintf(out, "\n%s", command.details);
}

int usageError(const char* name) {
    for (const auto& c : commands()) {
        if (std::strcmp(c.name, name) == 0) printUsage(c, stderr);
    }
    return 2;
}

}  // namespace titlekit

static bool asksForHelp(const char* arg) { return !std::strcmp(arg, "--help") || !std::strcmp(arg, "-h"); }

static void usage(FILE* out) {
    std::vector<titlekit::CommandInfo> list = titlekit::commands();
    std::sort(list.begin(), list.end(),
              [](const auto& a, const auto& b) { return std::strcmp(a.name, b.name) < 0; });
    std::fprintf(out, "usage: titlekit <command> [arguments]\n"
                      "       titlekit <command> --help   the command's usage\n\ncommands:\n");
    for (const auto& c : list) std::fprintf(out, "  %-10s %s\n", c.name, c.summary);
}

int main(int argc, char** argv) {
    if (argc < 2 || asksForHelp(argv[1])) {
        usage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    for (const auto& c : titlekit::commands()) {
        if (std::strcmp(c.name, argv[1]) == 0) {
            // Only as the first argument: after others it may be a file's name.
            if (argc > 2 && asksForHelp(argv[2])) {
                titlekit::printUsage(c, stdout);
                return 0;
            }
            return c.run(std::vector<std::string>(argv + 2, argv + argc));
        }
    }
    std::fprintf(stderr, "titlekit: unknown command '%s'\n", titlekit::printable(argv[1]).c_str());
    usage(stderr);
    return 2;
}
