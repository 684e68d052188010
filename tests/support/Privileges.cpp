/*
 * Provides two helpers for tests that need privileges. setImmutable sets or clears a file's
 * immutable attribute through the FS_IOC_GETFLAGS and FS_IOC_SETFLAGS ioctls. runAsNobody runs
 * work in a forked child under the kNobody ids and returns its text through a pipe.
 */
#include "support/Privileges.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

bool setImmutable(const std::string& path, bool on) {
    // O_NONBLOCK keeps open() from waiting on special files such as a FIFO.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // The flags are an int, whatever the request's type says.
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    // If reading the flags failed, the set is skipped and false is returned.
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return done;
}

bool runAsNobody(const std::function<std::string()>& work, std::string& said) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        // Groups are dropped before the uid, because once the uid is dropped the child can no
        // longer change groups. Exit status 2 marks a failed drop.
        if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
            setresuid(kNobody, kNobody, kNobody) != 0) {
            _exit(2);
        }
        const std::string result = work();
        // Exit status 0 means the whole result went out in one write, and 3 means it did not.
        _exit(write(pipeFds[1], result.data(), result.size()) == ssize_t(result.size()) ? 0 : 3);
    }
    // The parent closes its write end so the read loop sees end-of-file when the child exits.
    close(pipeFds[1]);
    said.clear();
    char buffer[512];
    for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, size_t(got));
    close(pipeFds[0]);
    int status = 0;
    // Returns true only when fork succeeded and the child exited normally with status 0.
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace test_support
