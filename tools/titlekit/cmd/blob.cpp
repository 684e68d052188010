// titlekit blob <source.txt> <out.blob>: assembles a relocatable blob from its text source.
// titlekit blob --dump <file>: lists its header, relocations and the offsets they hold.
#include "CommandFiles.h"
#include "titlekit/Command.h"
#include "titlekit/blob.h"

#include <cstdio>

namespace {

int runBlob(const std::vector<std::string>& args) {
    if (args.size() != 2) return titlekit::usageError("blob");
    std::string text, error;
    const std::string& input = args[0] == "--dump" ? args[1] : args[0];
    std::vector<uint8_t> bytes;
    if (args[0] == "--dump") {
        if (!titlekit::readInput("blob", input, bytes)) return 1;
        std::string listing;
        const bool good = titlekit::dumpBlob(bytes, listing, error);
        std::fputs(listing.c_str(), stdout);
        return good ? 0 : titlekit::complain("blob", input + ": " + error);
    }
    if (!titlekit::readSourceInput("blob", input, text)) return 1;
    if (!titlekit::assembleBlob(text, bytes, error)) return titlekit::complain("blob", input + ": " + error);
    return titlekit::writeOutput("blob", args[1], bytes) ? 0 : 1;
}

}  // namespace

TITLEKIT_COMMAND("blob", "<source.txt> <out.blob>\n--dump <file>", "relocatable blobs", runBlob);
