// titlekit skelanim write <source.txt> <out.nsbca>: a skeletal animation from its plain source.
// titlekit skelanim dump <file.nsbca>: its joints, frames and poses as such a source.
#include "CommandFiles.h"
#include "titlekit/Command.h"
#include "titlekit/skelanim.h"

#include <cstdio>

namespace {

int runSkelAnim(const std::vector<std::string>& args) {
    std::string text, error;
    const bool write = args.size() == 3 && args[0] == "write", dump = args.size() == 2 && args[0] == "dump";
    if (!write && !dump) return titlekit::usageError("skelanim");
    titlekit::SkeletalAnimation animation;
    std::vector<uint8_t> bytes;
    if (write) {
        if (!titlekit::readSourceInput("skelanim", args[1], text)) return 1;
        if (!titlekit::parseSkeletalAnimationSource(text, animation, error) ||
            !titlekit::writeSkeletalAnimation(animation, bytes, &error)) {
            return titlekit::complain("skelanim", args[1] + ": " + error);
        }
        return titlekit::writeOutput("skelanim", args[2], bytes) ? 0 : 1;
    }
    if (!titlekit::readInput("skelanim", args[1], bytes)) return 1;
    if (!titlekit::readSkeletalAnimation(bytes, animation, &error)) {
        return titlekit::complain("skelanim", args[1] + ": " + error);
    }
    std::fputs(titlekit::formatSkeletalAnimationSource(animation).c_str(), stdout);
    return 0;
}

}  // namespace

TITLEKIT_COMMAND("skelanim", "write <source.txt> <out.nsbca>\ndump <file.nsbca>", "skeletal animations", runSkelAnim);
