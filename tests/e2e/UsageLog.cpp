#include "UsageLog.h"

#include "HostProcess.h"

namespace e2e {

std::string UsageRecord::field(const std::string& key) const {
    const std::string marker = "\"" + key + "\":";
    size_t at = line.find(marker);
    if (at == std::string::npos) return std::string();
    at += marker.size();
    while (at < line.size() && line[at] == ' ') ++at;
    std::string value;
    if (at < line.size() && line[at] == '"') {
        for (++at; at < line.size() && line[at] != '"'; ++at) {
            if (line[at] == '\\' && at + 1 < line.size()) ++at;
            value += line[at];
        }
        return value;
    }
    while (at < line.size() && line[at] != ',' && line[at] != '}' && line[at] != ' ') value += line[at++];
    return value;
}

std::vector<UsageRecord> readUsageLog(const std::string& traceFolder) {
    std::vector<UsageRecord> records;
    for (const std::string& line : readLines(traceFolder + "/usage.jsonl")) {
        if (!line.empty()) records.push_back(UsageRecord{line});
    }
    return records;
}

std::vector<std::string> clipsStarted(const std::string& traceFolder) {
    std::vector<std::string> clips;
    for (const std::string& line : readLines(traceFolder + "/sound.jsonl")) {
        const UsageRecord record{line};
        if (record.field("call") != "StartAudio") continue;
        const std::string path = record.field("path");
        clips.push_back(path.substr(path.find_last_of('/') + 1));
    }
    return clips;
}

}  // namespace e2e
