// Tests of the missing-data report: collects what the module reports while one of these lives.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct MissingItem {
    std::string kind;
    std::string name;
    std::string reason;
    uint64_t frame = 0;
};

// Points the settings' trace folder at a private folder and starts the report afresh there (frame
// 0); the settings are put back afterwards.
class MissingReports {
public:
    MissingReports();
    ~MissingReports();
    MissingReports(const MissingReports&) = delete;
    MissingReports& operator=(const MissingReports&) = delete;

    // The report's lines as written, and the same parsed.
    std::vector<std::string> lines() const;
    std::vector<MissingItem> items() const;
    // Each item as "kind name: reason", for readable comparisons.
    std::vector<std::string> summary() const;

private:
    std::string m_folder;
    std::string m_oldTrace;
};

}  // namespace test_support
