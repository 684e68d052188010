// titlekit strings write <source.txt> <table.st2> [language]: a string table from a plain source.
// titlekit strings dump <table.st2>: every text by language and id hash.
#include "CommandFiles.h"
#include "titlekit/Command.h"
#include "titlekit/strings.h"

#include <cstdio>

namespace {

int runStrings(const std::vector<std::string>& args) {
    if (args.size() >= 3 && args.size() <= 4 && args[0] == "write") {
        titlekit::StringLanguage language;
        if (args.size() == 4) language.name = args[3];
        if (language.name.size() > titlekit::kStringLanguageNameMax) {
            return titlekit::complain("strings", "language name '" + language.name + "' is longer than " +
                                                     std::to_string(titlekit::kStringLanguageNameMax) + " bytes", 2);
        }
        std::string source, error;
        if (!titlekit::readSourceInput("strings", args[1], source)) return 1;
        // The table is whole before the output is touched: a fault of the source leaves the old table.
        if (!titlekit::parseStringSource(source, language.entries, error)) {
            return titlekit::complain("strings", args[1] + ": " + error);
        }
        const std::vector<uint8_t> table = titlekit::writeStringTable({language}, &error);
        if (table.empty()) return titlekit::complain("strings", args[1] + ": " + error);
        return titlekit::writeOutput("strings", args[2], table) ? 0 : 1;
    }
    if (args.size() == 2 && args[0] == "dump") {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!titlekit::readInput("strings", args[1], bytes)) return 1;
        titlekit::StringTableDump dump;
        if (!titlekit::readStringTable(bytes, dump, error)) {
            return titlekit::complain("strings", args[1] + ": " + error);
        }
        for (const auto& language : dump) {
            std::printf("[%s]\n", language.first.c_str());
            for (const auto& text : language.second) std::printf("%s\t%s\n", titlekit::idHashName(text.first).c_str(), text.second.c_str());
        }
        return 0;
    }
    return titlekit::usageError("strings");
}

}  // namespace

TITLEKIT_COMMAND("strings", "write <source.txt> <table.st2> [language]\ndump <table.st2>", "string tables", runStrings);
