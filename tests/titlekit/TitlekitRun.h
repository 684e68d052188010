// Running the built titlekit program as a child of a test.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace titlekittest {

struct Outcome {
    int status = -1;        // exit status, or -1 when a signal ended it
    int signal = 0;         // the signal that ended it, or 0
    std::string out;        // standard output
    std::string err;        // standard error
    long peakKilobytes = 0;  // the child's largest resident size
};

// Runs titlekit with args in folder. fileSizeLimit (bytes, when not negative) bounds every file the
// child writes, with SIGXFSZ ignored: a write past it fails as on a full disk. environment holds
// "NAME=value" settings that replace or add to the test's own environment. started, when given, is
// set to the child's process id once it runs, for a test that signals it.
Outcome runTitlekit(const std::vector<std::string>& args, const std::string& folder, int64_t fileSizeLimit = -1,
                    const std::vector<std::string>& environment = {}, std::atomic<pid_t>* started = nullptr);

// How long a test waits for what should come at once before it calls it a hang: a sanitised program
// on a loaded machine may take a while, and only a fault takes this long.
constexpr std::chrono::seconds kPatience{60};

// The process id a test's script wrote to path; 0 when there is none.
pid_t pidIn(const std::string& path);

// Whether the process has ended within the time (it may wait to be reaped by whoever adopted it).
bool endsWithin(pid_t pid, std::chrono::milliseconds time);

}  // namespace titlekittest
