// titlekit tiledbg write <picture.png> <base>: base.nbfs, base.nbfc and base.nbfp from a picture.
// titlekit tiledbg dump <base> [width-in-tiles out.png]: counts of the trio, and its picture as PNG.
#include "CommandFiles.h"
#include "titlekit/Command.h"
#include "titlekit/tiledbg.h"

#include <cstdio>
#include <cstdlib>

namespace {

int runTiledBackground(const std::vector<std::string>& args) {
    std::string error;
    if (args.size() == 3 && args[0] == "write") {
        titlekit::Image image;
        titlekit::TiledBackground files;
        if (!titlekit::readPng(args[1], image, &error) || !titlekit::writeTiledBackground(image, files, &error)) {
            std::fprintf(stderr, "titlekit tiledbg: %s\n", error.c_str());
            return 1;
        }
        return titlekit::writeOutput("tiledbg", args[2] + ".nbfs", files.screen) &&
                       titlekit::writeOutput("tiledbg", args[2] + ".nbfc", files.character) &&
                       titlekit::writeOutput("tiledbg", args[2] + ".nbfp", files.palette)
                   ? 0
                   : 1;
    }
    if ((args.size() == 2 || args.size() == 4) && args[0] == "dump") {
        titlekit::TiledBackground files;
        std::vector<uint8_t>* parts[3] = {&files.screen, &files.character, &files.palette};
        const char* extensions[3] = {".nbfs", ".nbfc", ".nbfp"};
        for (int i = 0; i < 3; ++i) {
            std::string text;
            if (!titlekit::readAll(args[1] + extensions[i], text)) {
                std::fprintf(stderr, "titlekit tiledbg: cannot read %s%s\n", args[1].c_str(), extensions[i]);
                return 1;
            }
            parts[i]->assign(text.begin(), text.end());
        }
        std::fputs(titlekit::describeTiledBackground(files).c_str(), stdout);
        if (args.size() == 2) return 0;
        titlekit::Image image;
        const unsigned long width = std::strtoul(args[2].c_str(), nullptr, 10);
        if (!titlekit::readTiledBackground(files, uint32_t(width), image, &error) ||
            !titlekit::writePng(args[3], image, &error)) {
            std::fprintf(stderr, "titlekit tiledbg: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "usage: titlekit tiledbg write <picture.png> <base> | dump <base> [width out.png]\n");
    return 2;
}

}  // namespace

TITLEKIT_COMMAND("tiledbg", "write <png> <base> | dump <base> [width out.png]: tiled backgrounds (.nbfs .nbfc .nbfp)",
                 runTiledBackground);
