#include "AtomicFile.h"
#include "standin/FaultInjection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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
    const std::string target = path;
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty()) {
        errno = EISDIR;
        return nullptr;
    }
    std::string temporary = folder + "/." + name + ".XXXXXX";
    std::lock_guard<std::mutex> lock(s_mutex);
    const int fd = mkstemp(&temporary[0]);
    if (fd < 0) {
        return nullptr;
    }
    // The new file gets the old one's permissions, or those a plain fopen would give.
    struct stat old;
    const mode_t permissions = stat(path, &old) == 0 ? (old.st_mode & 07777) : defaultMode();
    fchmod(fd, permissions);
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

void fabortAtomic(FILE* stream) {
    Pending pending;
    if (stream == nullptr || !take(stream, pending)) {
        return;
    }
    std::fclose(stream);
    unlink(pending.temporary.c_str());
}
