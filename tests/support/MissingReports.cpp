#include "support/MissingReports.h"

#include "standin/MissingData.h"
#include "standin/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstring>

namespace test_support {

MissingReports::MissingReports() {
    const char* base = std::getenv("BOWSHOP_TEST_TMP");
    const std::string root = base != nullptr && base[0] != '\0' ? base : "/tmp";
    std::filesystem::create_directories(root);
    std::string pattern = root + "/missing-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr) {
        ADD_FAILURE() << "mkdtemp failed under " << root;
    }
    m_folder = pattern + "/";
    standin::Settings settings = standin::Settings::current();
    m_oldTrace = settings.tracePath;
    settings.tracePath = m_folder;
    standin::Settings::set(settings);
    standin::MissingData::reset();
}

MissingReports::~MissingReports() {
    standin::Settings settings = standin::Settings::current();
    settings.tracePath = m_oldTrace;
    standin::Settings::set(settings);
    standin::MissingData::reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

std::vector<std::string> MissingReports::lines() const {
    std::vector<std::string> out;
    std::ifstream in(m_folder + "missing.jsonl");
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

std::vector<MissingItem> MissingReports::items() const {
    // The fields in their fixed order; test names hold no quotes, so each text ends at the next one.
    static const char* const kParts[] = {"{\"kind\":\"", "\",\"name\":\"", "\",\"reason\":\"", "\",\"frame\":"};
    std::vector<MissingItem> out;
    for (const std::string& line : lines()) {
        std::string fields[4];
        size_t at = 0;
        bool ok = true;
        for (size_t i = 0; i < 4 && ok; ++i) {
            ok = line.compare(at, std::strlen(kParts[i]), kParts[i]) == 0;
            at += std::strlen(kParts[i]);
            const size_t end = i < 3 ? line.find('"', at) : line.size() - 1;
            ok = ok && end != std::string::npos && end >= at;
            if (ok) {
                fields[i] = line.substr(at, end - at);
                at = end;
            }
        }
        ok = ok && line.back() == '}' && !fields[3].empty() &&
             fields[3].find_first_not_of("0123456789") == std::string::npos;
        if (!ok) {
            ADD_FAILURE() << "not a missing-data line: " << line;
            continue;
        }
        out.push_back({fields[0], fields[1], fields[2], std::stoull(fields[3])});
    }
    return out;
}

std::vector<std::string> MissingReports::summary() const {
    std::vector<std::string> out;
    for (const MissingItem& item : items()) {
        out.push_back(item.kind + " " + item.name + ": " + item.reason);
    }
    return out;
}

}  // namespace test_support
