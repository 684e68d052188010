// titlekit table write <source.txt> <out.dat>: a binary table (a row count and fixed-size rows).
// titlekit table dump <file> [rowsize]: its rows as a source that writes the same table.
#include "CommandFiles.h"
#include "titlekit/Command.h"
#include "titlekit/table.h"

#include <cstdio>

namespace {

int runTable(const std::vector<std::string>& args) {
    const bool write = args.size() == 3 && args[0] == "write";
    const bool dump = (args.size() == 2 || args.size() == 3) && args[0] == "dump";
    int64_t rowSize = 0;
    if ((!write && !dump) || (dump && args.size() == 3 && !titlekit::parseInteger(args[2], 0, 0xFFFFFFFF, rowSize))) {
        return titlekit::usageError("table");
    }
    std::string text, error;
    titlekit::BinaryTable table;
    if (write) {
        std::vector<uint8_t> bytes;
        if (!titlekit::readSourceInput("table", args[1], text)) return 1;
        if (!titlekit::parseBinaryTableSource(text, table, error) || !titlekit::writeBinaryTable(table, bytes, error)) {
            return titlekit::complain("table", args[1] + ": " + error);
        }
        return titlekit::writeOutput("table", args[2], bytes) ? 0 : 1;
    }
    std::vector<uint8_t> bytes;
    if (!titlekit::readInput("table", args[1], bytes)) return 1;
    if (!titlekit::readBinaryTable(bytes, uint32_t(rowSize), table, error)) {
        return titlekit::complain("table", args[1] + ": " + error);
    }
    std::fputs(titlekit::formatBinaryTableSource(table).c_str(), stdout);
    return 0;
}

}  // namespace

TITLEKIT_COMMAND("table", "write <source.txt> <out.dat>\ndump <file> [rowsize]", "binary tables (/csv/*.dat)", runTable);
