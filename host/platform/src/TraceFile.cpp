#include "TraceFile.h"

#include "standin/Printable.h"
#include "standin/Settings.h"
#include "standin/Trace.h"

#include <cerrno>
#include <cstring>
#include <set>

namespace standin {

namespace {

std::mutex s_failedMutex;
std::set<std::string> s_failedNames;

// Says once per file that its trace is incomplete: a run that cannot write its trace would otherwise
// end as if it had.
bool failed(const char* name, const std::string& path) {
    const int error = errno;
    std::lock_guard<std::mutex> lock(s_failedMutex);
    if (s_failedNames.insert(name).second) {
        std::fprintf(stderr, "[platform] cannot write the trace file %s: %s\n", printable(path).c_str(), std::strerror(error));
    }
    return false;
}

}  // namespace

bool traceWriteFailed(const char* name) {
    std::lock_guard<std::mutex> lock(s_failedMutex);
    return name == nullptr ? !s_failedNames.empty() : s_failedNames.count(name) != 0;
}

TraceFile::~TraceFile() {
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

bool TraceFile::openFor(const std::string& path, bool empty) {
    if (m_file != nullptr && path == m_path && !empty) {
        return true;
    }
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    // A fresh trace is emptied once per process and path: returning to a folder appends.
    static std::mutex s_seenMutex;
    static std::set<std::string> s_seen;
    bool first;
    {
        std::lock_guard<std::mutex> seenLock(s_seenMutex);
        first = s_seen.insert(path).second;
    }
    m_file = std::fopen(path.c_str(), empty || (m_fresh && first) ? "w" : "a");
    m_path = path;
    return m_file != nullptr;
}

bool TraceFile::enabled() { return !Settings::current().tracePath.empty(); }

bool TraceFile::writeLine(const std::string& line) {
    const std::string folder = Settings::current().tracePath;
    if (folder.empty()) {
        return true;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!openFor(folder + m_name, false)) {
        return failed(m_name, folder + m_name);
    }
    const bool ok = std::fwrite(line.data(), 1, line.size(), m_file) == line.size() && std::fputc('\n', m_file) != EOF &&
                    std::fflush(m_file) == 0;
    return ok || failed(m_name, folder + m_name);
}

bool TraceFile::restart() {
    const std::string folder = Settings::current().tracePath;
    if (folder.empty()) {
        return true;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return (openFor(folder + m_name, true) && std::fflush(m_file) == 0) || failed(m_name, folder + m_name);
}

}  // namespace standin
