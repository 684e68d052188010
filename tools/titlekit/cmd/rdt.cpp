// titlekit rdt <source.txt> <out.rdt> [trie|hash]: writes a resource table from its text source
// (the directory as a trie unless hash is asked for). titlekit rdt --dump <file.rdt>: lists it.
#include "CommandFiles.h"
#include "titlekit/Command.h"
#include "titlekit/rdt.h"

#include <cstdio>

namespace {

int runRdt(const std::vector<std::string>& args) {
    if (args.size() == 2 && args[0] == "--dump") {
        std::vector<uint8_t> bytes;
        if (!titlekit::readInput("rdt", args[1], bytes)) return 1;
        std::string listing, error;
        const bool good = titlekit::dumpRdt(bytes, listing, error);
        std::fputs(listing.c_str(), stdout);
        return good ? 0 : titlekit::complain("rdt", args[1] + ": " + error);
    }
    if (args.size() < 2 || args.size() > 3 || (args.size() == 3 && args[2] != "trie" && args[2] != "hash")) {
        return titlekit::usageError("rdt");
    }
    std::string text, error;
    if (!titlekit::readSourceInput("rdt", args[0], text)) return 1;
    std::vector<titlekit::RdtResource> resources;
    std::vector<uint8_t> bytes;
    const titlekit::RdtForm form = args.size() == 3 && args[2] == "hash" ? titlekit::RdtForm::Hash : titlekit::RdtForm::Trie;
    if (!titlekit::parseRdtSource(text, resources, error) || !titlekit::writeRdt(resources, form, bytes, error)) {
        return titlekit::complain("rdt", args[0] + ": " + error);
    }
    return titlekit::writeOutput("rdt", args[1], bytes) ? 0 : 1;
}

}  // namespace

TITLEKIT_COMMAND("rdt", "<source.txt> <out.rdt> [trie|hash]\n--dump <file>", "resource tables", runRdt);
