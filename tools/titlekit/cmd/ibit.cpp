// titlekit ibit write <picture.png> <out.ibit>: a bitmap background from a picture.
// titlekit ibit dump <file.ibit> [out.png]: its header, and the shown picture back to PNG.
#include "CommandFiles.h"
#include "titlekit/Command.h"
#include "titlekit/ibit.h"

#include <cstdio>

namespace {

int runIbit(const std::vector<std::string>& args) {
    std::string error;
    if (args.size() == 3 && args[0] == "write") {
        titlekit::Image image;
        std::vector<uint8_t> bytes;
        if (!titlekit::readPng(args[1], image, &error)) return titlekit::complain("ibit", error);
        if (!titlekit::writeIbit(image, bytes, &error)) return titlekit::complain("ibit", args[1] + ": " + error);
        return titlekit::writeOutput("ibit", args[2], bytes) ? 0 : 1;
    }
    if ((args.size() == 2 || args.size() == 3) && args[0] == "dump") {
        std::vector<uint8_t> bytes;
        if (!titlekit::readInput("ibit", args[1], bytes)) return 1;
        titlekit::IbitInfo info;
        titlekit::Image image;
        if (!titlekit::readIbit(bytes, info, image, &error)) return titlekit::complain("ibit", args[1] + ": " + error);
        if (args.size() == 3 && !titlekit::writePng(args[2], image, &error)) return titlekit::complain("ibit", error);
        std::printf("texture %ux%u, image %ux%u\n", info.textureWidth, info.textureHeight, info.imageWidth,
                    info.imageHeight);
        return 0;
    }
    return titlekit::usageError("ibit");
}

}  // namespace

TITLEKIT_COMMAND("ibit", "write <picture.png> <out.ibit>\ndump <file.ibit> [out.png]", "bitmap backgrounds", runIbit);
