// titlekit tiledbg write <picture.png> <base>: base.nbfs, base.nbfc and base.nbfp from a picture.
// titlekit tiledbg dump <base> [width-in-tiles out.png]: counts of the trio, and its picture as PNG.
#include "CommandFiles.h"
#include "titlekit/Command.h"
#include "titlekit/files.h"
#include "titlekit/tiledbg.h"

#include <cstdio>

namespace {

const char* const kExtensions[3] = {".nbfs", ".nbfc", ".nbfp"};

int runTiledBackground(const std::vector<std::string>& args) {
    std::string error;
    if (args.size() == 3 && args[0] == "write") {
        titlekit::Image image;
        titlekit::TiledBackground files;
        if (!titlekit::readPng(args[1], image, &error)) return titlekit::complain("tiledbg", error);
        if (!titlekit::writeTiledBackground(image, files, &error)) {
            return titlekit::complain("tiledbg", args[1] + ": " + error);
        }
        // The three belong together: none is replaced unless all can be.
        const std::vector<uint8_t>* parts[3] = {&files.screen, &files.character, &files.palette};
        std::vector<titlekit::OutputFile> outputs;
        for (int i = 0; i < 3; ++i) outputs.push_back({args[2] + kExtensions[i], parts[i]->data(), parts[i]->size()});
        size_t failed = 0;
        if (!titlekit::writeFilesAtomically(outputs, failed, error)) {
            return titlekit::complain("tiledbg", "cannot write " + outputs[failed].path + ": " + error);
        }
        return 0;
    }
    int64_t width = 0;
    if ((args.size() == 2 || (args.size() == 4 && titlekit::parseInteger(args[2], 0, 0xFFFFFFFF, width))) &&
        args[0] == "dump") {
        titlekit::TiledBackground files;
        std::vector<uint8_t>* parts[3] = {&files.screen, &files.character, &files.palette};
        for (int i = 0; i < 3; ++i) {
            if (!titlekit::readInput("tiledbg", args[1] + kExtensions[i], *parts[i])) return 1;
        }
        std::fputs(titlekit::describeTiledBackground(files).c_str(), stdout);
        if (args.size() == 2) return 0;
        titlekit::Image image;
        if (!titlekit::readTiledBackground(files, uint32_t(width), image, &error)) {
            return titlekit::complain("tiledbg", args[1] + ": " + error);
        }
        return titlekit::writePng(args[3], image, &error) ? 0 : titlekit::complain("tiledbg", error);
    }
    return titlekit::usageError("tiledbg");
}

}  // namespace

TITLEKIT_COMMAND("tiledbg", "write <picture.png> <base>\ndump <base> [width out.png]",
                 "tiled backgrounds (.nbfs .nbfc .nbfp)", runTiledBackground);
