// A file replaced beside itself: the new bytes go to a temporary in the file's folder, renamed over it
// once whole. What such a write replaces, and what it keeps of the file it replaces, decided in one
// place. Header-only: the data tools replace their outputs the same way.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace standin {

// The kernel's own bound on a chain of symbolic links.
constexpr int kMaxLinkHops = 40;

// The file a write to path replaces: path itself, or the end of its chain of symbolic links, so that
// a linked file gets the new bytes and the link stays a link. A missing end is made where it leads.
// False, with errno set, for a loop or a chain longer than the kernel follows (ELOOP), or for an end
// that is there but is not a regular file (EISDIR, EINVAL): replacing a folder or a device with a file
// is never what the writer meant.
inline bool replacedFile(const std::string& path, std::string& target) {
    target = path;
    for (int hops = 0;; ++hops) {
        struct stat info;
        if (lstat(target.c_str(), &info) != 0) {
            return errno == ENOENT;
        }
        if (S_ISREG(info.st_mode)) {
            return true;
        }
        if (!S_ISLNK(info.st_mode)) {
            errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
            return false;
        }
        if (hops == kMaxLinkHops) {
            errno = ELOOP;
            return false;
        }
        std::string next(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t length = readlink(target.c_str(), &next[0], next.size());
        if (length <= 0 || static_cast<size_t>(length) >= next.size()) {
            if (length >= 0) {
                errno = ENAMETOOLONG;  // the link changed while it was read
            }
            return false;
        }
        next.resize(static_cast<size_t>(length));
        if (next[0] != '/') {
            const size_t slash = target.rfind('/');
            if (slash != std::string::npos) {
                next = target.substr(0, slash + 1) + next;
            }
        }
        target = next;
    }
}

// The folder a path's file lies in ("." for a bare name) and its name.
inline void splitPath(const std::string& path, std::string& folder, std::string& name) {
    const size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether this process may replace the file at target (a chain's end): only a file it could open for
// writing in place, since a rename needs no more than the folder's write permission and would
// otherwise let a writer replace a file that is not its to change (another user's, an immutable one).
// old is the file as it stands, exists false when there is none; false with errno (EACCES, EPERM,
// EROFS, ...) when it may not be replaced.
inline bool mayReplace(const std::string& target, struct stat& old, bool& exists) {
    exists = false;
    if (lstat(target.c_str(), &old) != 0) {
        return errno == ENOENT;
    }
    exists = true;
    if (!S_ISREG(old.st_mode)) {
        errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    const int fd = open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    close(fd);
    return true;
}

// Gives the new file (fd, not yet in place) the owner, group and permissions of the file it replaces,
// so that a replaced file never changes hands (a save written by root through a link to a user's
// file stays the user's); without keepMode, the permissions it was made with stay. False with errno
// where the owner cannot be kept: the file must then not be replaced.
inline bool takeOver(int fd, const struct stat& old, bool keepMode = true) {
    struct stat now;
    if (fstat(fd, &now) != 0) {
        return false;
    }
    // The owner first: a change of owner clears set-id bits, which the mode then puts back.
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && fchown(fd, old.st_uid, old.st_gid) != 0) {
        return false;
    }
    const mode_t mode = keepMode ? old.st_mode & 07777 : now.st_mode & 07777;
    return (now.st_mode & 07777) == mode || fchmod(fd, mode) == 0;
}

}  // namespace standin
