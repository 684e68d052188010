// titlekit table write <source.txt> <out.dat>: a binary table (a row count and fixed-size rows).
// titlekit table dump <file> [rowsize]: its rows as a source that writes the same table.
#include "CommandFiles.h"
#include "titlekit/Command.h"
#include "titlekit/table.h"

#include <cstdio>
#include <cstdlib>

namespace {

int runTable(const std::vector<std::string>& args) {
    const bool write = args.size() == 3 && args[0] == "write";
    const bool dump = (args.size() == 2 || args.size() == 3) && args[0] == "dump";
    char* end = nullptr;
    const unsigned long rowSize = dump && args.size() == 3 ? std::strtoul(args[2].c_str(), &end, 10) : 0;
    if ((!write && !dump) || (end != nullptr && (*end != '\0' || args[2].empty() || rowSize > 0xFFFFFFFFul))) {
        std::fprintf(stderr, "usage: titlekit table write <source.txt> <out.dat> | dump <file> [rowsize]\n");
        return 2;
    }
    std::string text, error;
    if (!titlekit::readAll(args[1], text)) {
        std::fprintf(stderr, "titlekit table: cannot read %s\n", args[1].c_str());
        return 1;
    }
    titlekit::BinaryTable table;
    if (write) {
        std::vector<uint8_t> bytes;
        if (!titlekit::parseBinaryTableSource(text, table, error) || !titlekit::writeBinaryTable(table, bytes, error)) {
            std::fprintf(stderr, "titlekit table: %s: %s\n", args[1].c_str(), error.c_str());
            return 1;
        }
        return titlekit::writeOutput("table", args[2], bytes) ? 0 : 1;
    }
    if (!titlekit::readBinaryTable(std::vector<uint8_t>(text.begin(), text.end()), uint32_t(rowSize), table, error)) {
        std::fprintf(stderr, "titlekit table: %s: %s\n", args[1].c_str(), error.c_str());
        return 1;
    }
    std::fputs(titlekit::formatBinaryTableSource(table).c_str(), stdout);
    return 0;
}

}  // namespace

TITLEKIT_COMMAND("table", "write <source.txt> <out.dat> | dump <file> [rowsize]: binary tables (/csv/*.dat)",
                 runTable);
