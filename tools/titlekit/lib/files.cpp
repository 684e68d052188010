#include "titlekit/files.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace titlekit {

namespace {

const char* const kFolder = "a folder, not a file";

template <class Container>
bool readWhole(const std::string& path, Container& out, std::string& reason) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        reason = S_ISDIR(info.st_mode) ? kFolder : std::strerror(errno);
        close(fd);
        return false;
    }
    Container result;
    if (S_ISREG(info.st_mode)) result.reserve(size_t(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            reason = std::strerror(errno);
            close(fd);
            return false;
        }
        result.insert(result.end(), buffer, buffer + got);
    }
    close(fd);
    out.swap(result);
    return true;
}

bool writeAll(int fd, const void* data, size_t size) {
    const uint8_t* at = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t put = write(fd, at, size < (size_t(1) << 30) ? size : (size_t(1) << 30));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = EIO;
            return false;
        }
        at += put;
        size -= size_t(put);
    }
    return true;
}

// Writes the bytes (then syncs them) and closes fd, every step checked; false with the first failure's
// errno in code.
bool writeAndClose(int fd, const void* data, size_t size, bool sync, int& code) {
    bool ok = writeAll(fd, data, size) && (!sync || fsync(fd) == 0);
    code = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    return ok;
}

// Nothing to replace: a device or a pipe takes the bytes as they come.
bool writeStraight(const std::string& path, const void* data, size_t size, std::string& reason) {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    int code = errno;
    if (fd >= 0 && writeAndClose(fd, data, size, false, code)) return true;
    reason = std::strerror(code);
    return false;
}

// Unique within the machine: the process id and a count, retried past a leftover of another run.
int createTemporary(const std::string& folder, const std::string& name, std::string& temporary) {
    static std::atomic<unsigned> s_count{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder + "/." + name + ".titlekit-" + std::to_string(getpid()) + "-" + std::to_string(s_count++);
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

struct Staged {
    std::string temporary;  // empty: nothing to rename (written straight, or not written)
    std::string target;
    std::string folder;
};

// Writes the output beside its place, or straight into a device or a pipe.
bool stage(const OutputFile& file, Staged& staged, std::string& reason) {
    const std::string& path = file.path;
    if (path.empty()) {
        reason = std::strerror(ENOENT);
        return false;
    }
    struct stat old;
    const bool exists = stat(path.c_str(), &old) == 0;
    if ((exists && S_ISDIR(old.st_mode)) || path.back() == '/') {
        reason = kFolder;
        return false;
    }
    if (exists && !S_ISREG(old.st_mode)) return writeStraight(path, file.data, file.size, reason);
    // A link is followed, as opening it for writing would: the file it names is replaced, not the link.
    std::string target = path;
    struct stat link;
    if (exists && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* real = realpath(path.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);

    std::string temporary;
    const int fd = createTemporary(folder, name, temporary);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    const bool kept = !exists || fchmod(fd, old.st_mode & 07777) == 0;
    const int modeCode = errno;
    int code = 0;
    bool ok = writeAndClose(fd, file.data, file.size, true, code);
    if (ok && !kept) {
        ok = false;
        code = modeCode;
    }
    if (!ok) {
        unlink(temporary.c_str());
        reason = std::strerror(code);
        return false;
    }
    staged = Staged{temporary, target, folder};
    return true;
}

}  // namespace

bool readFileBytes(const std::string& path, std::vector<uint8_t>& out, std::string& reason) {
    return readWhole(path, out, reason);
}

bool readFileText(const std::string& path, std::string& out, std::string& reason) {
    return readWhole(path, out, reason);
}

bool writeFileAtomically(const std::string& path, const void* data, size_t size, std::string& reason) {
    size_t failed = 0;
    return writeFilesAtomically({{path, data, size}}, failed, reason);
}

bool writeFilesAtomically(const std::vector<OutputFile>& files, size_t& failed, std::string& reason) {
    std::vector<Staged> staged(files.size());
    for (failed = 0; failed < files.size(); ++failed) {
        if (!stage(files[failed], staged[failed], reason)) break;
    }
    bool ok = failed == files.size();
    for (size_t i = 0; i < files.size(); ++i) {
        if (staged[i].temporary.empty()) continue;
        if (ok && rename(staged[i].temporary.c_str(), staged[i].target.c_str()) != 0) {
            reason = std::strerror(errno);
            failed = i;
            ok = false;
        }
        if (!ok) {
            unlink(staged[i].temporary.c_str());
            continue;
        }
        // The new name lasts a crash only once the folder's entry is on disk; the file is in place already.
        const int dir = open(staged[i].folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            fsync(dir);
            close(dir);
        }
    }
    return ok;
}

}  // namespace titlekit
