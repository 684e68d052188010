// What the tests of programs that wait for one another share: a lock the test holds on a folder, to
// stand for a build of a title (LOCK_EX) or a game that plays it (LOCK_SH), or on a data folder's lock
// file, to stand for another run on it, and a program the test started, watched until it says that it
// waits.
#pragma once
#include <string>
#include <sys/types.h>

namespace e2e {

// Let go however the test ends.
class HeldLock {
public:
    HeldLock(const std::string& path, int operation);
    ~HeldLock() { release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    bool held() const { return m_held; }
    void release();

private:
    int m_fd = -1;
    bool m_held = false;
};

// Killed (SIGKILL) if the test ends before the program does.
class Child {
public:
    explicit Child(pid_t pid) : m_pid(pid) {}
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    pid_t pid() const { return m_pid; }
    bool running() const;
    // Whether the file (the program's standard error) comes to hold text while the program runs,
    // within two minutes.
    bool says(const std::string& file, const std::string& text) const;
    // The program's wait status once it has ended; killed first when it runs on for two minutes.
    int end();

private:
    pid_t m_pid;
};

}  // namespace e2e
