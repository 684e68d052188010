#include "titlekit/files.h"
#include "SourceText.h"

#include "standin/ReplacedFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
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
    if (fstat(fd, &info) != 0) {
        reason = std::strerror(errno);
        close(fd);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        reason = kFolder;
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

// Nothing to replace: a device or a pipe takes the bytes as they come (and so does a file opened with
// O_CREAT | O_TRUNC in flags).
bool writeStraight(const std::string& path, const void* data, size_t size, std::string& reason, int flags = 0) {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | flags, 0666);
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

// Writes the output beside its place, or straight into a device or a pipe. A link is followed to the
// end of its chain, as the platform's own writes do: the file it leads to is replaced (made there when
// missing, which needs its folder) and the link stays.
bool stage(const OutputFile& file, Staged& staged, std::string& reason) {
    const std::string& path = file.path;
    if (path.empty()) {
        reason = std::strerror(ENOENT);
        return false;
    }
    struct stat end;
    const bool reached = stat(path.c_str(), &end) == 0;
    if ((reached && S_ISDIR(end.st_mode)) || path.back() == '/') {
        reason = kFolder;
        return false;
    }
    if (reached && !S_ISREG(end.st_mode)) return writeStraight(path, file.data, file.size, reason);
    std::string target, folder, name;
    struct stat old;
    bool exists = false;
    if (!standin::replacedFile(path, target) || !standin::mayReplace(target, old, exists)) {
        reason = std::strerror(errno);
        return false;
    }
    standin::splitPath(target, folder, name);

    std::string temporary;
    const int fd = createTemporary(folder, name, temporary);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    // The replaced file's owner, group and permissions stay; where they cannot, it is not replaced.
    bool ok = !exists || standin::takeOver(fd, old);
    int code = errno;
    if (!ok) {
        close(fd);
    } else {
        ok = writeAndClose(fd, file.data, file.size, true, code);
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

bool readSourceText(const std::string& path, std::string& out, std::string& reason) {
    if (!readWhole(path, out, reason)) return false;
    out.erase(0, byteOrderMarkLength(out.data(), out.size()));
    return true;
}

bool writeFileAtomically(const std::string& path, const void* data, size_t size, std::string& reason) {
    size_t failed = 0;
    return writeFilesAtomically({{path, data, size}}, failed, reason);
}

bool writeFileInPlace(const std::string& path, const void* data, size_t size, std::string& reason) {
    return writeStraight(path, data, size, reason, O_CREAT | O_TRUNC);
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
