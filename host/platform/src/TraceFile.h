// A JSON-lines file in the settings' trace folder. It follows the settings: when the trace folder
// changes, the next line goes to the new folder; with no trace folder nothing is written.
#pragma once
#include <cstdio>
#include <mutex>
#include <string>

namespace standin {

class TraceFile {
public:
    // fresh: the file is emptied the first time this process writes to it (a trace of one run);
    // otherwise lines are appended to what earlier runs wrote (a log that accumulates).
    TraceFile(const char* name, bool fresh) : m_name(name), m_fresh(fresh) {}
    ~TraceFile();
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    // Whether lines go anywhere: a caller can skip building a line nobody will read.
    static bool enabled();
    // Writes one line (a newline is added) and flushes it. True when written, and when there is no
    // trace folder (nothing to do); false when the file cannot be opened or written.
    bool writeLine(const std::string& line);
    // Empties the file now (creating it) whatever was written before, as the start of a new trace.
    // True when done, and when there is no trace folder.
    bool restart();

private:
    // Makes m_file the file at path, opening it when another (or none) is open; empty truncates it
    // even when it is open already. False when it cannot be opened.
    bool openFor(const std::string& path, bool empty);

    const char* m_name;
    bool m_fresh;
    std::mutex m_mutex;
    std::string m_path;
    FILE* m_file = nullptr;
};

}  // namespace standin
