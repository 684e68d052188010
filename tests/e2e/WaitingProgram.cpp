#include "WaitingProgram.h"

#include "HostProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace e2e {

namespace {

// A sanitised program on a loaded machine may take a while to start: only a hang takes this long.
constexpr std::chrono::seconds kPatience(120);

}  // namespace

HeldLock::HeldLock(const std::string& path, int operation) : m_fd(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    m_held = m_fd >= 0 && flock(m_fd, operation | LOCK_NB) == 0;
}

void HeldLock::release() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    m_held = false;
}

Child::~Child() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
}

bool Child::running() const {
    siginfo_t info{};
    return m_pid > 0 && waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

bool Child::says(const std::string& file, const std::string& text) const {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
        // Read after the check of the process, so that what it said before it ended is seen.
        const bool alive = running();
        if (readFile(file).find(text) != std::string::npos) return true;
        if (!alive || std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

int Child::end() {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (running()) kill(m_pid, SIGKILL);
    int status = -1;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    return status;
}

}  // namespace e2e
