#include "titlekit/process.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace titlekit {

namespace {

constexpr size_t kOutputLimit = 64 * 1024;

}  // namespace

ProgramRun runProgram(const std::vector<std::string>& argv) {
    ProgramRun run;
    if (argv.empty()) return run;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // Close-on-exec, so that a program started at the same time by another thread does not hold
    // this pipe open and keep the read below from ever seeing its end.
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        run.output = std::string("cannot make a pipe: ") + std::strerror(errno);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        run.notFound = spawned == ENOENT;
        run.output = std::strerror(spawned);
        return run;
    }
    run.started = true;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Read to the end even past the limit, so that the program never blocks on a full pipe.
        if (run.output.size() < kOutputLimit) run.output.append(buffer, std::min(size_t(n), kOutputLimit - run.output.size()));
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            run.exitStatus = -1;
            return run;
        }
    }
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    // A spawn may succeed and leave a failed exec to the child, which then exits with 127 (as POSIX
    // allows, and as under user-mode emulation): silent 127 is the missing program.
    if (run.exitStatus == 127 && run.output.empty()) {
        run.started = false;
        run.notFound = true;
        run.output = std::strerror(ENOENT);
    }
    return run;
}

std::string describeFailure(const std::vector<std::string>& argv, const ProgramRun& run) {
    const std::string program = argv.empty() ? std::string("(nothing)") : argv[0];
    if (!run.started) return "cannot run " + program + ": " + run.output;
    std::string last = run.output;
    while (!last.empty() && (last.back() == '\n' || last.back() == '\r')) last.pop_back();
    const size_t newline = last.rfind('\n');
    if (newline != std::string::npos) last.erase(0, newline + 1);
    return program + " exited with status " + std::to_string(run.exitStatus) + (last.empty() ? "" : ": " + last);
}

}  // namespace titlekit
