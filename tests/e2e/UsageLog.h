// Reading the usage log and the sound trace that the stand-in writes: one JSON object per line.
#pragma once
#include <string>
#include <vector>

namespace e2e {

struct UsageRecord {
    std::string line;
    // The raw value of a member: a string's text without its quotes, a number as written; empty
    // when there is no such member.
    std::string field(const std::string& key) const;
    std::string kind() const { return field("record"); }
};

std::vector<UsageRecord> readUsageLog(const std::string& traceFolder);

// The clips the sound trace (sound.jsonl) started, in order, by file name.
std::vector<std::string> clipsStarted(const std::string& traceFolder);

}  // namespace e2e
