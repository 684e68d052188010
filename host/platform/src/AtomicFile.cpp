#include "AtomicFile.h"
#include "standin/FaultInjection.h"
#include "standin/ReplacedFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace {

struct Pending {
    std::string temporary;
    std::string target;
    std::string folder;
};

// Every open atomic stream with its paths; a stream not found here is not ours to commit.
std::mutex s_mutex;
std::map<FILE*, Pending> s_open;

bool take(FILE* stream, Pending& pending) {
    std::lock_guard<std::mutex> lock(s_mutex);
    const auto found = s_open.find(stream);
    if (found == s_open.end()) {
        return false;
    }
    pending = found->second;
    s_open.erase(found);
    return true;
}

// A temporary is named "." + the target's name + kMark + mkstemp's six letters or digits, and is
// locked (flock) by its writer while it is open: the lock goes with the writer, however it ends.
const std::string kMark = ".atomic-";
constexpr size_t kRandomLength = 6;

// True for the name of a temporary, with the name of its target.
bool isTemporaryName(const std::string& name, std::string& target) {
    if (name.size() < 2 + kMark.size() + kRandomLength || name[0] != '.') {
        return false;
    }
    const size_t mark = name.size() - kRandomLength - kMark.size();
    if (name.compare(mark, kMark.size(), kMark) != 0 ||
        !std::all_of(name.end() - kRandomLength, name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; })) {
        return false;
    }
    target = name.substr(1, mark - 1);
    return true;
}

// Removes the temporary when no writer holds it any more; true when it went.
bool removeIfAbandoned(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool abandoned = flock(fd, LOCK_EX | LOCK_NB) == 0;
    const bool removed = abandoned && unlink(path.c_str()) == 0;
    close(fd);
    return removed;
}

mode_t defaultMode() {
    // umask can only be read by setting it; do it once, under the lock, and put it back.
    static const mode_t mask = [] {
        const mode_t old = umask(022);
        umask(old);
        return old;
    }();
    return 0666 & ~mask;
}

}  // namespace

FILE* fopenAtomic(const char* path, const char* mode) {
    if (path == nullptr || mode == nullptr || path[0] == '\0') {
        errno = EINVAL;
        return nullptr;
    }
    const std::string m = mode;
    if (m != "w" && m != "wb" && m != "w+" && m != "w+b" && m != "wb+") {
        errno = EINVAL;
        return nullptr;
    }
    std::string target;
    if (!standin::replacedFile(path, target)) {
        return nullptr;
    }
    std::string folder, name;
    standin::splitPath(target, folder, name);
    if (name.empty()) {
        errno = EISDIR;
        return nullptr;
    }
    struct stat old;
    bool exists = false;
    if (!standin::mayReplace(target, old, exists)) {
        return nullptr;
    }
    std::string temporary = folder + "/." + name + kMark + std::string(kRandomLength, 'X');
    std::lock_guard<std::mutex> lock(s_mutex);
    const int fd = mkstemp(&temporary[0]);
    if (fd < 0) {
        return nullptr;
    }
    // Held until the stream is closed, or the process ends: a start-up after a crash can tell the
    // temporaries of dead writers from those being written.
    flock(fd, LOCK_EX | LOCK_NB);
    // The new file is the old one's (owner, group, permissions), or gets what a plain fopen would give.
    if (exists ? !standin::takeOver(fd, old) : fchmod(fd, defaultMode()) != 0) {
        const int error = errno;
        close(fd);
        unlink(temporary.c_str());
        errno = error;
        return nullptr;
    }
    FILE* stream = fdopen(fd, mode);
    if (stream == nullptr) {
        const int error = errno;
        close(fd);
        unlink(temporary.c_str());
        errno = error;
        return nullptr;
    }
    stream = standin::wrapAtomicStream(stream);
    s_open[stream] = Pending{temporary, target, folder};
    return stream;
}

int fcloseAtomic(FILE* stream) {
    Pending pending;
    if (stream == nullptr || !take(stream, pending)) {
        errno = EINVAL;
        return EOF;
    }
    bool ok = std::fflush(stream) == 0 && !std::ferror(stream) && !standin::atomicFaultAt(standin::AtomicFault::Flush);
    ok = ok && !standin::atomicFaultAt(standin::AtomicFault::Sync) && fsync(fileno(stream)) == 0;
    ok = (std::fclose(stream) == 0) && ok;
    if (!ok || standin::atomicFaultAt(standin::AtomicFault::Rename) ||
        rename(pending.temporary.c_str(), pending.target.c_str()) != 0) {
        const int error = errno;
        unlink(pending.temporary.c_str());
        errno = error;
        return EOF;
    }
    // The rename is durable only once the folder's entry is on disk. The file is already in
    // place, so a failure here is not reported as a failed commit.
    const int folder = open(pending.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return 0;
}

unsigned removeAtomicLeftovers(const char* folder, const std::function<bool(const std::string& name)>& isTarget) {
    if (folder == nullptr || folder[0] == '\0' || !isTarget) {
        return 0;
    }
    DIR* entries = opendir(folder);
    if (entries == nullptr) {
        return 0;
    }
    const std::string prefix = std::string(folder) + (folder[std::strlen(folder) - 1] == '/' ? "" : "/");
    unsigned removed = 0;
    std::string target;
    while (const dirent* entry = readdir(entries)) {
        const std::string name = entry->d_name;
        struct stat info;
        // Symbolic links are not followed and never taken for a temporary.
        if (isTemporaryName(name, target) && isTarget(target) && lstat((prefix + name).c_str(), &info) == 0 &&
            S_ISREG(info.st_mode) && removeIfAbandoned(prefix + name)) {
            ++removed;
        }
    }
    closedir(entries);
    return removed;
}
