// titlekit flc write [--fli] <out.flc> <delay-ms> <frame.png>...: an animation of the pictures.
// titlekit flc dump <file.flc>: its header, and each frame's delay and chunks.
#include "CommandFiles.h"
#include "titlekit/Command.h"
#include "titlekit/flc.h"

#include <cstdio>

namespace {

int runFlc(const std::vector<std::string>& args) {
    std::string error;
    if (args.size() >= 4 && args[0] == "write") {
        const bool fli = args[1] == "--fli";
        const size_t first = fli ? 2 : 1;
        // An option it does not know is a mistake, not the output's name.
        if (args.size() < first + 3 || (args[first].size() > 1 && args[first][0] == '-')) {
            return titlekit::usageError("flc");
        }
        int64_t delay = 0;
        if (!titlekit::parseInteger(args[first + 1], 0, 0xFFFF, delay)) {
            std::fprintf(stderr, "titlekit flc: the delay must be 0 to 65535 milliseconds\n");
            return 2;
        }
        std::vector<titlekit::Image> images;
        for (size_t i = first + 2; i < args.size(); ++i) {
            titlekit::Image image;
            if (!titlekit::readPng(args[i], image, &error)) return titlekit::complain("flc", error);
            images.push_back(std::move(image));
        }
        titlekit::FlcAnimation animation;
        if (!titlekit::flcFromImages(images, uint16_t(delay), fli, animation, &error)) {
            return titlekit::complain("flc", error);
        }
        return titlekit::writeOutput("flc", args[first], titlekit::writeFlc(animation)) ? 0 : 1;
    }
    if (args.size() == 2 && args[0] == "dump") {
        std::vector<uint8_t> bytes;
        if (!titlekit::readInput("flc", args[1], bytes)) return 1;
        titlekit::FlcAnimation animation;
        if (!titlekit::readFlc(bytes, animation, &error)) return titlekit::complain("flc", args[1] + ": " + error);
        std::fputs(titlekit::describeFlc(animation).c_str(), stdout);
        return 0;
    }
    return titlekit::usageError("flc");
}

}  // namespace

TITLEKIT_COMMAND("flc", "write [--fli] <out.flc> <delay-ms> <frame.png>...\ndump <file.flc>", "FLI/FLC animations",
                 runFlc);
