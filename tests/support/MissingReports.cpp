/*
 * Redirects the settings' trace folder to a fresh mkdtemp folder for one object's lifetime and
 * resets standin::MissingData, so reports start afresh there. The destructor restores the old
 * trace folder, resets again and deletes the folder. lines() reads missing.jsonl from the folder,
 * items() parses each line strictly, and summary() formats the items for comparison.
 */
#include "support/MissingReports.h"

#include "standin/MissingData.h"
#include "standin/Settings.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstring>

namespace test_support {

MissingReports::MissingReports() {
    const char* base = std::getenv("BOWSHOP_TEST_TMP");
    // A missing or empty BOWSHOP_TEST_TMP falls back to /tmp, which is created if needed.
    const std::string root = base != nullptr && base[0] != '\0' ? base : "/tmp";
    std::filesystem::create_directories(root);
    std::string pattern = root + "/missing-XXXXXX";
    // mkdtemp replaces the XXXXXX in the buffer with the folder's name. On failure only a test
    // failure is recorded, and construction goes on.
    if (mkdtemp(&pattern[0]) == nullptr) {
        ADD_FAILURE() << "mkdtemp failed under " << root;
    }
    m_folder = pattern + "/";
    standin::Settings settings = standin::Settings::current();
    m_oldTrace = settings.tracePath;
    settings.tracePath = m_folder;
    standin::Settings::set(settings);
    // The reset comes after the trace folder changes, so the report begins in the new folder.
    standin::MissingData::reset();
}

MissingReports::~MissingReports() {
    standin::Settings settings = standin::Settings::current();
    settings.tracePath = m_oldTrace;
    standin::Settings::set(settings);
    // The reset after restoring the settings leaves later code reporting into the old folder
    // afresh.
    standin::MissingData::reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

std::vector<std::string> MissingReports::lines() const {
    std::vector<std::string> out;
    // With no report file the stream fails at once, so nothing reported gives an empty list.
    std::ifstream in(m_folder + "missing.jsonl");
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

std::vector<MissingItem> MissingReports::items() const {
    std::vector<MissingItem> out;
    for (const std::string& line : lines()) {
        rapidjson::Document item;
        item.Parse(line.c_str(), line.size());
        // The fields in their fixed order, nothing else.
        static const char* const kFields[] = {"kind", "name", "reason", "frame"};
        // A line is accepted only as an object of exactly four members, in the order kind, name,
        // reason, frame. The first three must be strings and frame an unsigned 64-bit number.
        bool ok = !item.HasParseError() && item.IsObject() && item.MemberCount() == 4;
        for (size_t i = 0; ok && i < 4; ++i) {
            const auto& member = item.MemberBegin()[static_cast<rapidjson::SizeType>(i)];
            ok = std::strcmp(member.name.GetString(), kFields[i]) == 0 &&
                 (i < 3 ? member.value.IsString() : member.value.IsUint64());
        }
        if (!ok) {
            ADD_FAILURE() << "not a missing-data line: " << line;
            // A malformed line fails the test and is skipped, so the remaining items are still
            // returned.
            continue;
        }
        out.push_back({item["kind"].GetString(), item["name"].GetString(), item["reason"].GetString(),
                       item["frame"].GetUint64()});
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
