// Running the built titlekit program as a child of a test.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace titlekittest {

struct Outcome {
    int status = -1;        // exit status, or -1 when a signal ended it
    std::string out;        // standard output
    std::string err;        // standard error
    long peakKilobytes = 0;  // the child's largest resident size
};

// Runs titlekit with args in folder. fileSizeLimit (bytes, when not negative) bounds every file the
// child writes, with SIGXFSZ ignored: a write past it fails as on a full disk.
Outcome runTitlekit(const std::vector<std::string>& args, const std::string& folder, int64_t fileSizeLimit = -1);

}  // namespace titlekittest
