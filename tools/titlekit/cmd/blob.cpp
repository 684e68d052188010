// titlekit blob <source.txt> <out.blob>: assembles a relocatable blob from its text source.
// titlekit blob --dump <file>: lists its header, relocations and the offsets they hold.
#include "titlekit/Command.h"
#include "titlekit/blob.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

bool readAll(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

int runBlob(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: titlekit blob <source.txt> <out.blob> | titlekit blob --dump <file>\n");
        return 2;
    }
    std::string text, error;
    const std::string& input = args[0] == "--dump" ? args[1] : args[0];
    if (!readAll(input, text)) {
        std::fprintf(stderr, "titlekit blob: cannot read %s\n", input.c_str());
        return 1;
    }
    if (args[0] == "--dump") {
        std::string listing;
        const bool good = titlekit::dumpBlob(std::vector<uint8_t>(text.begin(), text.end()), listing, error);
        std::fputs(listing.c_str(), stdout);
        if (!good) {
            std::fprintf(stderr, "titlekit blob: %s: %s\n", input.c_str(), error.c_str());
            return 1;
        }
        return 0;
    }
    std::vector<uint8_t> bytes;
    if (!titlekit::assembleBlob(text, bytes, error)) {
        std::fprintf(stderr, "titlekit blob: %s: %s\n", input.c_str(), error.c_str());
        return 1;
    }
    std::ofstream out(args[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "titlekit blob: cannot write %s\n", args[1].c_str());
        return 1;
    }
    return 0;
}

}  // namespace

TITLEKIT_COMMAND("blob", "<source.txt> <out.blob> | --dump <file>  relocatable blob", runBlob);
