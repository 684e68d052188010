// titlekit rdt <source.txt> <out.rdt> [trie|hash]: writes a resource table from its text source
// (the directory as a trie unless hash is asked for). titlekit rdt --dump <file.rdt>: lists it.
#include "CommandFiles.h"
#include "titlekit/Command.h"
#include "titlekit/rdt.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

using titlekit::readAll;

int runRdt(const std::vector<std::string>& args) {
    if (args.size() == 2 && args[0] == "--dump") {
        std::string bytes;
        if (!readAll(args[1], bytes)) {
            std::fprintf(stderr, "titlekit rdt: cannot read %s\n", args[1].c_str());
            return 1;
        }
        std::string listing, error;
        const bool good = titlekit::dumpRdt(std::vector<uint8_t>(bytes.begin(), bytes.end()), listing, error);
        std::fputs(listing.c_str(), stdout);
        if (!good) {
            std::fprintf(stderr, "titlekit rdt: %s: %s\n", args[1].c_str(), error.c_str());
            return 1;
        }
        return 0;
    }
    if (args.size() < 2 || args.size() > 3 || (args.size() == 3 && args[2] != "trie" && args[2] != "hash")) {
        std::fprintf(stderr, "usage: titlekit rdt <source.txt> <out.rdt> [trie|hash] | titlekit rdt --dump <file>\n");
        return 2;
    }
    std::string text, error;
    if (!readAll(args[0], text)) {
        std::fprintf(stderr, "titlekit rdt: cannot read %s\n", args[0].c_str());
        return 1;
    }
    std::vector<titlekit::RdtResource> resources;
    std::vector<uint8_t> bytes;
    const titlekit::RdtForm form = args.size() == 3 && args[2] == "hash" ? titlekit::RdtForm::Hash : titlekit::RdtForm::Trie;
    if (!titlekit::parseRdtSource(text, resources, error) || !titlekit::writeRdt(resources, form, bytes, error)) {
        std::fprintf(stderr, "titlekit rdt: %s: %s\n", args[0].c_str(), error.c_str());
        return 1;
    }
    return titlekit::writeOutput("rdt", args[1], bytes) ? 0 : 1;
}

}  // namespace

TITLEKIT_COMMAND("rdt", "<source.txt> <out.rdt> [trie|hash] | --dump <file>  resource table", runRdt);
