#include "TitleLock.h"

#include "Folders.h"
#include "standin/LockHolders.h"
#include "standin/Printable.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iterator>

namespace runner {

namespace {

// The window's video library catches Ctrl-C and SIGTERM to ask the game to quit, which a run that
// has not started cannot do: while it waits they end the process, as they would a headless one. An
// interrupt the run was started with ignored stays ignored.
class InterruptsEndTheWait {
public:
    InterruptsEndTheWait() {
        for (size_t i = 0; i < std::size(kSignals); ++i) {
            m_caught[i] = sigaction(kSignals[i], nullptr, &m_before[i]) == 0 && m_before[i].sa_handler != SIG_IGN &&
                          m_before[i].sa_handler != SIG_DFL;
            if (m_caught[i]) std::signal(kSignals[i], SIG_DFL);
        }
    }
    ~InterruptsEndTheWait() {
        for (size_t i = 0; i < std::size(kSignals); ++i) {
            if (m_caught[i]) sigaction(kSignals[i], &m_before[i], nullptr);
        }
    }
    InterruptsEndTheWait(const InterruptsEndTheWait&) = delete;
    InterruptsEndTheWait& operator=(const InterruptsEndTheWait&) = delete;

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM};
    struct sigaction m_before[std::size(kSignals)] {};
    bool m_caught[std::size(kSignals)] = {};
};

}  // namespace

bool holdTitleFolder(const std::string& folder, std::string& error) {
    // Never closed: the lock goes with the process however it ends, and with no program it starts.
    // Read access is enough to lock, so a read-only title plays.
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || flock(fd, LOCK_SH | LOCK_NB) == 0 || errno != EWOULDBLOCK) return true;
    struct stat info;
    const std::string holders =
        fstat(fd, &info) == 0 ? standin::holdersNamed(standin::lockHolders(info), false) : std::string();
    {
        // Before the message, which a user (or a test) may answer with Ctrl-C at once.
        InterruptsEndTheWait interrupts;
        std::fprintf(stderr, "bowshop-host: waiting for the build of %s to end%s\n",
                     standin::printable(folder).c_str(), standin::printable(holders).c_str());
        while (flock(fd, LOCK_SH) != 0 && errno == EINTR) {
        }
    }
    return checkTitleFolder(folder, error);
}

}  // namespace runner
