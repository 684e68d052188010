// titlekit palette write <source.txt> <out.ntfp|.nbfp>: a palette from "#rrggbb" lines.
// titlekit palette dump <file>: its colours as such lines.
#include "CommandFiles.h"
#include "titlekit/Command.h"
#include "titlekit/palette.h"

#include <cstdio>

namespace {

int runPalette(const std::vector<std::string>& args) {
    std::string text, error;
    const bool write = args.size() == 3 && args[0] == "write", dump = args.size() == 2 && args[0] == "dump";
    if (!write && !dump) return titlekit::usageError("palette");
    std::vector<titlekit::Rgb> colours;
    if (write) {
        if (!titlekit::readSourceInput("palette", args[1], text)) return 1;
        if (!titlekit::parsePaletteSource(text, colours, error)) {
            return titlekit::complain("palette", args[1] + ": " + error);
        }
        return titlekit::writeOutput("palette", args[2], titlekit::writePalette(colours)) ? 0 : 1;
    }
    std::vector<uint8_t> bytes;
    if (!titlekit::readInput("palette", args[1], bytes)) return 1;
    if (!titlekit::readPalette(bytes, colours, &error)) {
        return titlekit::complain("palette", args[1] + ": " + error);
    }
    std::fputs(titlekit::formatPaletteSource(colours).c_str(), stdout);
    return 0;
}

}  // namespace

TITLEKIT_COMMAND("palette", "write <source.txt> <out.ntfp>\ndump <file>", "palettes (.ntfp, .nbfp)", runPalette);
