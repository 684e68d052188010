// Running the programs that make the title's sounds. The arguments go to the program as they are,
// one argument each, with no shell between: a sentence of the title's text is data, never a command.
#pragma once
#include <string>
#include <vector>

namespace titlekit {

struct ProgramRun {
    bool started = false;   // false: the program could not be started (see notFound)
    bool notFound = false;  // no such program (not on PATH, or no file at the path given)
    int exitStatus = -1;    // the exit status; 128 + the signal number when a signal ended it
    std::string output;     // its standard output and standard error together, at most 64 KB
};

// Runs argv[0] (looked up on PATH unless it holds a '/') with the rest as its arguments, standard
// input from /dev/null, and waits for it. Safe to call from several threads at once.
ProgramRun runProgram(const std::vector<std::string>& argv);

// One line saying why a run failed: "<program> exited with status N: <last line of its output>".
std::string describeFailure(const std::vector<std::string>& argv, const ProgramRun& run);

}  // namespace titlekit
