#include "MissingReport.h"

#include "HostProcess.h"

#include <gtest/gtest.h>

namespace e2e {

std::vector<std::string> reportLines(const std::string& folder) { return readLines(folder + "/trace/missing.jsonl"); }

std::string lineOf(const std::vector<std::string>& lines, const std::string& kind, const std::string& name) {
    const std::string start = "{\"kind\":\"" + kind + "\",\"name\":\"" + name + "\",";
    std::string found;
    for (const std::string& line : lines) {
        if (line.compare(0, start.size(), start) != 0) continue;
        EXPECT_TRUE(found.empty()) << kind << " " << name << " is reported twice";
        found = line;
    }
    return found;
}

}  // namespace e2e
