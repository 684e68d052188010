/*
 * Records each distinct kind and name pair once per run: the first report writes a trace line with
 * the current frame, counts the name under its kind and keeps that kind's first reason, and
 * repeats return early. reset clears all of this and restarts the trace; titleRelative cuts the
 * title folder off a path.
 */
#include "standin/MissingData.h"

#include "Internal.h"
#include "Json.h"
#include "standin/Settings.h"
#include "TraceFile.h"

#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace standin {

namespace {

std::mutex s_mutex;
// 64-bit hashes of the recorded kinds and names: a repeat is found without building a string.
std::unordered_set<uint64_t> s_seen;
struct Kind {
    size_t count = 0;
    std::string firstReason;
};
std::unordered_map<std::string, Kind> s_kinds;
uint64_t s_frame = 0;
TraceFile s_trace("missing.jsonl", true);

// FNV-1a over the kind, a separator no name holds, and the name.
uint64_t itemHash(const char* kind, const char* name) {
    uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](const char* text) {
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
            hash = (hash ^ *p) * 1099511628211ull;
        }
    };
    mix(kind);
    // A zero byte between kind and name keeps kind "ab" with name "c" apart from kind "a" with
    // name "bc".
    hash = (hash ^ 0u) * 1099511628211ull;
    mix(name);
    return hash;
}

}  // namespace

void MissingData::report(const char* kind, const char* name, const char* reason) {
    if (kind == nullptr) kind = "";
    if (name == nullptr) name = "";
    if (reason == nullptr) reason = "";
    uint64_t frame;
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        if (!s_seen.insert(itemHash(kind, name)).second) {
            return;
        }
        Kind& counted = s_kinds[kind];
        // Only the first name of a kind sets its reason; later names raise the count alone.
        if (counted.count++ == 0) counted.firstReason = reason;
        // The frame is copied under the lock, and the line is written after the lock is released.
        frame = s_frame;
    }
    s_trace.writeLine("{\"kind\":" + json::quote(kind) + ",\"name\":" + json::quote(name) +
                      ",\"reason\":" + json::quote(reason) + ",\"frame\":" + std::to_string(frame) + "}");
}

size_t MissingData::count() {
    std::lock_guard<std::mutex> lock(s_mutex);
    // Counts distinct pairs across all kinds, not reports.
    return s_seen.size();
}

size_t MissingData::countOf(const char* kind) {
    std::lock_guard<std::mutex> lock(s_mutex);
    const auto found = s_kinds.find(kind != nullptr ? kind : "");
    return found == s_kinds.end() ? 0 : found->second.count;
}

std::string MissingData::firstReasonOf(const char* kind) {
    std::lock_guard<std::mutex> lock(s_mutex);
    const auto found = s_kinds.find(kind != nullptr ? kind : "");
    return found == s_kinds.end() ? std::string() : found->second.firstReason;
}

void MissingData::setFrame(uint64_t frame) {
    std::lock_guard<std::mutex> lock(s_mutex);
    s_frame = frame;
}

void MissingData::reset() {
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_seen.clear();
        s_kinds.clear();
        s_frame = 0;
    }
    s_trace.restart();
}

namespace detail {

std::string titleRelative(const std::string& path) {
    const std::string& title = Settings::current().titlePath;
    // The path must be strictly longer than the title: with title /t/, the path /t/a.png gives
    // a.png, while /t/ itself or an empty title leaves the path whole.
    if (!title.empty() && path.size() > title.size() && path.compare(0, title.size(), title) == 0) {
        return path.substr(title.size());
    }
    return path;
}

}  // namespace detail
}  // namespace standin
