// Faults that root, which the tests run as, would not meet: the immutable flag, which even root
// obeys, and a child process that runs as an unprivileged user, for whom permissions hold.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>

namespace test_support {

constexpr uid_t kNobody = 65534;

// Sets or clears the immutable flag of a file or folder; false where the file system has none.
bool setImmutable(const std::string& path, bool on);

// The immutable flag on path for as long as this lives; active() is false where it could not be set.
class ImmutableFlag {
public:
    explicit ImmutableFlag(const std::string& path) : m_path(path), m_active(setImmutable(path, true)) {}
    ~ImmutableFlag() { clear(); }
    ImmutableFlag(const ImmutableFlag&) = delete;
    ImmutableFlag& operator=(const ImmutableFlag&) = delete;
    bool active() const { return m_active; }
    void clear() { m_active = m_active && !setImmutable(m_path, false); }

private:
    std::string m_path;
    bool m_active;
};

// Runs work in a child process as nobody, without groups, and gives what it returned in said; false
// when the child could not become nobody (or could not say).
bool runAsNobody(const std::function<std::string()>& work, std::string& said);

}  // namespace test_support
