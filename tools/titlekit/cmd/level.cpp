// titlekit level write <source.txt> <out.blob>: a level file from its plain source (see level.h).
// titlekit level dump <file.blob>: the level back as plain source.
// titlekit level map <width> <height> <out> [tile...]: a tile map, row by row (missing tiles are 0).
#include "CommandFiles.h"
#include "titlekit/Command.h"
#include "titlekit/level.h"

#include <cstdio>

namespace {

int writeMap(const std::vector<std::string>& args) {
    int64_t width = 0, height = 0;
    if (!titlekit::parseInteger(args[1], 1, 0xFFFF, width, 0) ||
        !titlekit::parseInteger(args[2], 1, 0xFFFF, height, 0)) {
        return titlekit::complain("level map", "bad size '" + args[1] + "' x '" + args[2] + "' (1 to 65535 tiles)", 2);
    }
    const uint64_t bytes = uint64_t(width) * uint64_t(height) * 2;
    if (bytes > titlekit::kTileMapMaxBytes) {
        return titlekit::complain("level map",
                                  "a " + args[1] + " x " + args[2] + " map is " + std::to_string(bytes) +
                                      " bytes, more than a title's file can hold (" +
                                      std::to_string(titlekit::kTileMapMaxBytes) + ")",
                                  2);
    }
    if (args.size() - 4 > bytes / 2) return titlekit::complain("level map", "more tiles than width x height", 2);
    std::vector<uint16_t> given;
    for (size_t i = 4; i < args.size(); ++i) {
        int64_t tile = 0;
        if (!titlekit::parseInteger(args[i], 0, 0xFFFF, tile, 0)) {
            return titlekit::complain("level map", "bad tile '" + args[i] + "' (0 to 65535)", 2);
        }
        given.push_back(uint16_t(tile));
    }
    std::vector<uint8_t> map = titlekit::writeTileMap(given);
    map.resize(size_t(bytes), 0);
    return titlekit::writeOutput("level", args[3], map) ? 0 : 1;
}

int runLevel(const std::vector<std::string>& args) {
    if (args.size() >= 4 && args[0] == "map") return writeMap(args);
    const bool write = args.size() == 3 && args[0] == "write", dump = args.size() == 2 && args[0] == "dump";
    if (!write && !dump) return titlekit::usageError("level");
    std::string text, error;
    titlekit::LevelSpec level;
    if (write) {
        std::vector<uint8_t> bytes;
        if (!titlekit::readSourceInput("level", args[1], text)) return 1;
        if (!titlekit::parseLevelSource(text, level, error) || !titlekit::writeLevel(level, bytes, &error)) {
            return titlekit::complain("level", args[1] + ": " + error);
        }
        return titlekit::writeOutput("level", args[2], bytes) ? 0 : 1;
    }
    std::vector<uint8_t> blob;
    if (!titlekit::readInput("level", args[1], blob)) return 1;
    if (!titlekit::readLevel(blob, level, &error)) return titlekit::complain("level", args[1] + ": " + error);
    std::fputs(titlekit::formatLevelSource(level).c_str(), stdout);
    // A dump that would not write the same file back says so: what it leaves out would be lost.
    std::string lost;
    if (!titlekit::levelSourceIsWhole(blob, level, lost)) {
        return titlekit::complain("level", args[1] + ": not all of it is in the dump: " + lost);
    }
    return 0;
}

}  // namespace

TITLEKIT_COMMAND("level", "write <source.txt> <out.blob>\ndump <file.blob>\nmap <width> <height> <out> [tile...]",
                 "level files and tile maps", runLevel);
