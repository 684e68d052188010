// Running the programs that make the title's sounds. The arguments go to the program as they are,
// one argument each, with no shell between: a sentence of the title's text is data, never a command.
// Each program runs in a process group of its own, so that whatever it starts in turn is stopped
// with it, also when titlekit itself is killed outright (SIGKILL): nothing it runs outlives it.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace titlekit {

// The files are watched rather than bounded with RLIMIT_FSIZE, which also counts shared memory:
// espeak-ng's sound library makes a pool of 64 MB of it even when it only writes a file.
struct ProgramLimits {
    std::string folder;                 // the folder of the program's own files
    int64_t folderSize = -1;            // bytes they may hold together; negative: no limit
    std::chrono::milliseconds time{0};  // how long it may run; 0: no limit
};

struct ProgramRun {
    bool started = false;   // false: the program could not be started (see notFound)
    bool notFound = false;  // no such program (not on PATH, or no file at the path given)
    bool timedOut = false;  // it ran past the time limit, and was killed with its process group
    bool tooLarge = false;  // it wrote past the folder's limit, and was killed with its process group
    int exitStatus = -1;    // the exit status; 128 + the signal number when a signal ended it
    std::string output;     // its standard output and standard error together, at most 64 KB
};

// Runs argv[0] (looked up on PATH unless it holds a '/') with the rest as its arguments, standard
// input from /dev/null, and waits for it. The program is killed once it has run for limits.time, or
// once the files in limits.folder hold more than limits.folderSize (looked at every 20 ms, so it may
// have written a little more). Whatever of its process group is left when it ends is killed too, and
// the whole group when titlekit ends, however it ends: the first run starts a watcher, a child process
// that stays until titlekit ends and then kills the groups of the programs still running.
// Safe to call from several threads at once. Since the program is not in titlekit's process group,
// only a ProgramInterrupts passes a Ctrl-C on to it.
ProgramRun runProgram(const std::vector<std::string>& argv, const ProgramLimits& limits = {});

// One line saying why a run failed: "<program> exited with status N: <last line of its output>".
std::string describeFailure(const std::vector<std::string>& argv, const ProgramRun& run);

// While one lives, SIGINT, SIGTERM and SIGHUP (those not ignored when it began) kill the process
// groups of the programs runProgram is running, and runProgram starts no more. The signal is kept
// until the object goes, which then ends the process by that signal (its default action), so that
// whoever started it sees it was interrupted: the caller cleans up in between. Several may live at
// once, in one thread or several; the handlers go when the last one does.
class ProgramInterrupts {
public:
    ProgramInterrupts();
    ~ProgramInterrupts();
    ProgramInterrupts(const ProgramInterrupts&) = delete;
    ProgramInterrupts& operator=(const ProgramInterrupts&) = delete;

    // The signal that came, or 0.
    static int caught();
};

}  // namespace titlekit
