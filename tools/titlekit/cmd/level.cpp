// titlekit level write <source.txt> <out.blob>: a level file from its plain source (see level.h).
// titlekit level dump <file.blob>: the level back as plain source.
// titlekit level map <width> <height> <out> [tile...]: a tile map, row by row (missing tiles are 0).
#include "CommandFiles.h"
#include "titlekit/Command.h"
#include "titlekit/level.h"

#include <cstdio>
#include <cstdlib>

namespace {

int writeMap(const std::vector<std::string>& args) {
    const unsigned long width = std::strtoul(args[1].c_str(), nullptr, 0);
    const unsigned long height = std::strtoul(args[2].c_str(), nullptr, 0);
    if (width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF || args.size() - 4 > width * height) {
        std::fprintf(stderr, "titlekit level map: sides of 1 to 65535 tiles, at most width x height tiles\n");
        return 2;
    }
    std::vector<uint16_t> tiles(width * height, 0);
    for (size_t i = 4; i < args.size(); ++i) tiles[i - 4] = uint16_t(std::strtoul(args[i].c_str(), nullptr, 0));
    return titlekit::writeOutput("level", args[3], titlekit::writeTileMap(tiles)) ? 0 : 1;
}

int runLevel(const std::vector<std::string>& args) {
    if (args.size() >= 4 && args[0] == "map") return writeMap(args);
    const bool write = args.size() == 3 && args[0] == "write", dump = args.size() == 2 && args[0] == "dump";
    if (!write && !dump) {
        std::fprintf(stderr, "usage: titlekit level write <source.txt> <out.blob> | dump <file.blob> | "
                             "map <width> <height> <out> [tile...]\n");
        return 2;
    }
    std::string text, error;
    if (!titlekit::readAll(args[1], text)) {
        std::fprintf(stderr, "titlekit level: cannot read %s\n", args[1].c_str());
        return 1;
    }
    titlekit::LevelSpec level;
    if (write) {
        std::vector<uint8_t> bytes;
        if (!titlekit::parseLevelSource(text, level, error) || !titlekit::writeLevel(level, bytes, &error)) {
            std::fprintf(stderr, "titlekit level: %s: %s\n", args[1].c_str(), error.c_str());
            return 1;
        }
        return titlekit::writeOutput("level", args[2], bytes) ? 0 : 1;
    }
    if (!titlekit::readLevel(std::vector<uint8_t>(text.begin(), text.end()), level, &error)) {
        std::fprintf(stderr, "titlekit level: %s: %s\n", args[1].c_str(), error.c_str());
        return 1;
    }
    std::fputs(titlekit::formatLevelSource(level).c_str(), stdout);
    return 0;
}

}  // namespace

TITLEKIT_COMMAND("level", "write <source.txt> <out.blob> | dump <file.blob> | map <w> <h> <out> [tile...]: level files",
                 runLevel);
