// titlekit strings write <source.txt> <table.st2> [language]: a string table from a plain source.
// titlekit strings dump <table.st2>: every text by language and id hash.
#include "titlekit/Command.h"
#include "titlekit/strings.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

bool readWhole(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

int runStrings(const std::vector<std::string>& args) {
    if (args.size() >= 3 && args.size() <= 4 && args[0] == "write") {
        std::string source, error;
        if (!readWhole(args[1], source)) {
            std::fprintf(stderr, "titlekit strings: cannot read %s\n", args[1].c_str());
            return 1;
        }
        titlekit::StringLanguage language;
        if (args.size() == 4) language.name = args[3];
        if (!titlekit::parseStringSource(source, language.entries, error)) {
            std::fprintf(stderr, "titlekit strings: %s: %s\n", args[1].c_str(), error.c_str());
            return 1;
        }
        const std::vector<uint8_t> table = titlekit::writeStringTable({language}, &error);
        std::ofstream out(args[2], std::ios::binary);
        if (table.empty() || !out.write(reinterpret_cast<const char*>(table.data()), std::streamsize(table.size()))) {
            std::fprintf(stderr, "titlekit strings: cannot write %s: %s\n", args[2].c_str(), error.c_str());
            return 1;
        }
        return 0;
    }
    if (args.size() == 2 && args[0] == "dump") {
        std::string bytes, error;
        if (!readWhole(args[1], bytes)) {
            std::fprintf(stderr, "titlekit strings: cannot read %s\n", args[1].c_str());
            return 1;
        }
        titlekit::StringTableDump dump;
        if (!titlekit::readStringTable(std::vector<uint8_t>(bytes.begin(), bytes.end()), dump, error)) {
            std::fprintf(stderr, "titlekit strings: %s: %s\n", args[1].c_str(), error.c_str());
            return 1;
        }
        for (const auto& language : dump) {
            std::printf("[%s]\n", language.first.c_str());
            for (const auto& text : language.second) std::printf("%08x\t%s\n", text.first, text.second.c_str());
        }
        return 0;
    }
    std::fprintf(stderr, "usage: titlekit strings write <source.txt> <table.st2> [language] | dump <table.st2>\n");
    return 2;
}

}  // namespace

TITLEKIT_COMMAND("strings", "write <source.txt> <table.st2> [language] | dump <table.st2>: string tables", runStrings);
