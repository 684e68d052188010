#include "titlekit/process.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <new>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace titlekit {

namespace fs = std::filesystem;

namespace {

constexpr size_t kOutputLimit = 64 * 1024;
// How often a run looks at what its program wrote, and whether it has ended while something else
// holds its output open (a child it left behind) or after it closed it.
constexpr int kTickMs = 20;

// What the signal handler may touch: lock-free atomics in fixed places. g_groups holds the process
// group of every program running now (0: a free place, -1: taken, the program not started yet), in
// memory shared with the watcher (below) where the system gives it.
constexpr size_t kGroupPlaces = 64;
std::atomic<pid_t>* sharedPlaces() {
    void* shared = mmap(nullptr, sizeof(std::atomic<pid_t>) * kGroupPlaces, PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) return nullptr;
    return new (shared) std::atomic<pid_t>[kGroupPlaces]();
}
std::atomic<pid_t>* const g_shared = sharedPlaces();
std::atomic<pid_t> g_private[kGroupPlaces];
std::atomic<pid_t>* const g_groups = g_shared ? g_shared : g_private;
std::atomic<int> g_caught{0};
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the signal handler may only touch lock-free atomics");

const int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};
// The ProgramInterrupts alive, and the actions they replaced.
std::mutex g_scopeLock;
int g_scopes = 0;
struct sigaction g_before[std::size(kInterrupts)];

extern "C" void onInterrupt(int came) {
    const int saved = errno;
    int none = 0;
    g_caught.compare_exchange_strong(none, came);
    for (size_t i = 0; i < kGroupPlaces; ++i) {
        const pid_t g = g_groups[i].load();
        if (g > 0) kill(-g, SIGKILL);
    }
    errno = saved;
}

// The watcher: a child of titlekit that waits for it to end, however it ends (SIGKILL too), and then
// kills the process groups of the programs still running, which it sees in g_groups. It waits on
// the end of a pipe that only titlekit holds open; titlekit writes nothing to it.
std::once_flag g_watcherStarted;

// Between fork and exit only what a signal handler may call: other threads of titlekit may have held
// locks at the fork.
[[noreturn]] void watch(int titlekitsEnd) {
    // A group of its own, so that a signal to titlekit's group leaves it to do its work; it ignores
    // the interrupts sent to it alone, since it goes when titlekit does.
    setpgid(0, 0);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (int s : kInterrupts) sigaction(s, &ignore, nullptr);
    // Of titlekit's files only the pipe: one it held open here would stay open (another program's
    // output, a folder's lock) until titlekit ended.
    const int kept = fcntl(titlekitsEnd, F_DUPFD, 3), nothing = ::open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3 && nothing >= 0; ++fd) dup2(nothing, fd);
    if (kept < 0 || dup2(kept, 3) < 0) _exit(1);
    if (close_range(4, ~0U, 0) != 0) {
        rlimit files{};
        getrlimit(RLIMIT_NOFILE, &files);
        for (rlim_t fd = 4; fd < files.rlim_cur; ++fd) close(int(fd));
    }
    char byte;
    ssize_t got;
    while ((got = read(3, &byte, 1)) > 0 || (got < 0 && errno == EINTR)) {
    }
    for (size_t i = 0; i < kGroupPlaces; ++i) {
        const pid_t g = g_groups[i].load();
        if (g > 0) kill(-g, SIGKILL);
    }
    _exit(0);
}

void startWatcher() {
    if (!g_shared) return;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    const pid_t pid = fork();
    if (pid == 0) watch(ends[0]);
    close(ends[0]);
    // Titlekit's end stays open for as long as titlekit runs.
    if (pid < 0) close(ends[1]);
}

// A place in g_groups for the length of one run.
class GroupPlace {
public:
    GroupPlace() {
        for (size_t i = 0; i < kGroupPlaces; ++i) {
            pid_t free = 0;
            if (g_groups[i].compare_exchange_strong(free, -1)) {
                m_place = &g_groups[i];
                return;
            }
        }
    }
    ~GroupPlace() { release(); }
    GroupPlace(const GroupPlace&) = delete;
    GroupPlace& operator=(const GroupPlace&) = delete;
    bool taken() const { return m_place != nullptr; }
    // From here a signal kills the group; one that came before is seen here, and does the same.
    void hold(pid_t group) {
        m_place->store(group);
        if (g_caught.load() != 0) kill(-group, SIGKILL);
    }
    void release() {
        if (m_place) m_place->store(0);
        m_place = nullptr;
    }

private:
    std::atomic<pid_t>* m_place = nullptr;
};

// Whether the program has ended, leaving it to be reaped: until then its process id, which is also
// its group's, cannot be taken by another process.
bool hasEnded(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// Reads what is there; false at the end of the output.
bool readSome(int fd, std::string& output) {
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) return false;
    // Read to the end even past the limit, so that the program never blocks on a full pipe.
    if (output.size() < kOutputLimit) output.append(buffer, std::min(size_t(n), kOutputLimit - output.size()));
    return true;
}

int64_t folderBytes(const std::string& folder) {
    int64_t bytes = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sizeError;
        const uintmax_t size = it->is_regular_file(sizeError) ? it->file_size(sizeError) : 0;
        if (!sizeError) bytes += int64_t(size);
    }
    return bytes;
}

}  // namespace

ProgramRun runProgram(const std::vector<std::string>& argv, const ProgramLimits& limits) {
    ProgramRun run;
    if (argv.empty()) return run;
    if (g_caught.load() != 0) {
        run.output = "interrupted";
        return run;
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::call_once(g_watcherStarted, startWatcher);
    GroupPlace place;
    if (!place.taken()) {
        run.output = "too many programs running at once";
        return run;
    }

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
    // A group of its own from before it starts: the terminal's Ctrl-C goes to titlekit's group, not to
    // it, and titlekit's kill of its group reaches all that it starts.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        run.notFound = spawned == ENOENT;
        run.output = std::strerror(spawned);
        return run;
    }
    place.hold(pid);
    run.started = true;

    const auto clock = [] { return std::chrono::steady_clock::now(); };
    const auto deadline = clock() + limits.time;
    auto nextLook = clock();
    bool open = true;
    // After the end of its output the program has usually ended, or is about to: looked at soon, then
    // less often.
    int idle = 1;
    for (;;) {
        if (!open && hasEnded(pid)) break;
        int wait = kTickMs;
        if (limits.time.count() > 0) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock());
            if (left.count() <= 0) {
                run.timedOut = true;
                break;
            }
            wait = int(std::min<std::chrono::milliseconds::rep>(left.count(), kTickMs));
        }
        if (limits.folderSize >= 0 && clock() >= nextLook) {
            if (folderBytes(limits.folder) > limits.folderSize) {
                run.tooLarge = true;
                break;
            }
            nextLook = clock() + std::chrono::milliseconds(kTickMs);
        }
        if (!open) {
            poll(nullptr, 0, std::min(wait, idle));
            idle = std::min(idle * 2, kTickMs);
            continue;
        }
        pollfd ready{pipeEnds[0], POLLIN, 0};
        const int n = poll(&ready, 1, wait);
        if (n > 0) {
            if (!readSome(pipeEnds[0], run.output)) open = false;
        } else if (n == 0 && hasEnded(pid)) {
            break;
        }
    }
    close(pipeEnds[0]);
    // The program when it passed a limit, and whatever it started that is still running; its process
    // id still names the group, since it is not reaped yet.
    kill(-pid, SIGKILL);
    // Also when it ended between two looks.
    if (!run.timedOut && limits.folderSize >= 0 && folderBytes(limits.folder) > limits.folderSize) run.tooLarge = true;
    place.release();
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

ProgramInterrupts::ProgramInterrupts() {
    const std::lock_guard<std::mutex> lock(g_scopeLock);
    if (g_scopes++ > 0) return;
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int s : kInterrupts) sigaddset(&action.sa_mask, s);
    for (size_t i = 0; i < std::size(kInterrupts); ++i) {
        // A signal ignored when titlekit began (nohup, a background job) stays ignored.
        if (sigaction(kInterrupts[i], nullptr, &g_before[i]) == 0 && g_before[i].sa_handler != SIG_IGN) {
            sigaction(kInterrupts[i], &action, nullptr);
        }
    }
}

ProgramInterrupts::~ProgramInterrupts() {
    {
        const std::lock_guard<std::mutex> lock(g_scopeLock);
        if (--g_scopes == 0) {
            for (size_t i = 0; i < std::size(kInterrupts); ++i) sigaction(kInterrupts[i], &g_before[i], nullptr);
        }
    }
    const int came = g_caught.load();
    if (came == 0) return;
    signal(came, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, came);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(came);
    _exit(128 + came);
}

int ProgramInterrupts::caught() { return g_caught.load(); }

}  // namespace titlekit
