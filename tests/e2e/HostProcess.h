// Running bowshop-host (and other programs) as child processes of a test.
#pragma once
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

struct HostResult {
    int status = -1;     // exit status, or -1 when the process did not exit normally
    std::string out;     // standard output
    std::string err;     // standard error
    double seconds = 0;  // wall time
    bool timedOut = false;  // killed at the time limit
};

// A fresh folder for one test, under $BOWSHOP_TEST_TMP (or /tmp).
std::string makeTempFolder();

// Runs the host with args in folder (its working folder, which also receives its output), with
// extra "NAME=value" entries over the test's environment. With a limit, a host still running after
// that many seconds is killed, so that a hang fails the test instead of stopping it.
HostResult runHost(const std::vector<std::string>& args, const std::string& folder,
                   const std::vector<std::string>& extraEnv = {}, double limitSeconds = 0);

// Starts program with args; stdout and stderr go to the given files. Returns the child's id, or -1.
pid_t spawn(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
            const std::string& outFile, const std::string& errFile, const std::vector<std::string>& extraEnv,
            int keepFd = -1);

std::string readFile(const std::string& file);
std::vector<std::string> readLines(const std::string& file);

// Searches PATH for an executable; empty when not found.
std::string findProgram(const std::string& name);

// A parameterised case's name from the words that describe it: their letters and digits.
std::string caseName(const char* words);

}  // namespace e2e
