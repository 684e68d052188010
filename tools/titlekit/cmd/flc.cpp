// titlekit flc write [--fli] <out.flc> <delay-ms> <frame.png>...: an animation of the pictures.
// titlekit flc dump <file.flc>: its header, and each frame's delay and chunks.
#include "CommandFiles.h"
#include "titlekit/Command.h"
#include "titlekit/flc.h"

#include <cstdio>
#include <cstdlib>

namespace {

int runFlc(const std::vector<std::string>& args) {
    std::string error;
    if (args.size() >= 4 && args[0] == "write") {
        const bool fli = args[1] == "--fli";
        const size_t first = fli ? 2 : 1;
        if (args.size() < first + 3) {
            std::fprintf(stderr, "usage: titlekit flc write [--fli] <out.flc> <delay-ms> <frame.png>...\n");
            return 2;
        }
        char* end = nullptr;
        const unsigned long delay = std::strtoul(args[first + 1].c_str(), &end, 10);
        if (end == args[first + 1].c_str() || *end != '\0' || delay > 0xFFFF) {
            std::fprintf(stderr, "titlekit flc: the delay must be 0 to 65535 milliseconds\n");
            return 2;
        }
        std::vector<titlekit::Image> images;
        for (size_t i = first + 2; i < args.size(); ++i) {
            titlekit::Image image;
            if (!titlekit::readPng(args[i], image, &error)) {
                std::fprintf(stderr, "titlekit flc: %s\n", error.c_str());
                return 1;
            }
            images.push_back(std::move(image));
        }
        titlekit::FlcAnimation animation;
        if (!titlekit::flcFromImages(images, uint16_t(delay), fli, animation, &error)) {
            std::fprintf(stderr, "titlekit flc: %s\n", error.c_str());
            return 1;
        }
        return titlekit::writeOutput("flc", args[first], titlekit::writeFlc(animation)) ? 0 : 1;
    }
    if (args.size() == 2 && args[0] == "dump") {
        std::string text;
        if (!titlekit::readAll(args[1], text)) {
            std::fprintf(stderr, "titlekit flc: cannot read %s\n", args[1].c_str());
            return 1;
        }
        titlekit::FlcAnimation animation;
        if (!titlekit::readFlc(std::vector<uint8_t>(text.begin(), text.end()), animation, &error)) {
            std::fprintf(stderr, "titlekit flc: %s: %s\n", args[1].c_str(), error.c_str());
            return 1;
        }
        std::fputs(titlekit::describeFlc(animation).c_str(), stdout);
        return 0;
    }
    std::fprintf(stderr, "usage: titlekit flc write [--fli] <out.flc> <delay-ms> <frame.png>... | dump <file.flc>\n");
    return 2;
}

}  // namespace

TITLEKIT_COMMAND("flc", "write [--fli] <out.flc> <delay-ms> <png>... | dump <file.flc>: FLI/FLC animations", runFlc);
