// Who holds a lock (flock) on a file, as the kernel lists it in /proc/locks, so that a program that
// waits for the lock can say what it waits for. Header-only: the data tools wait on a title's folder
// as the host does.
#pragma once
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace standin {

struct LockHolder {
    long pid = 0;         // 0 where the kernel does not say (a process outside the reader's pid namespace)
    bool shared = false;  // LOCK_SH ("READ"); else LOCK_EX ("WRITE")
    std::string name;     // the program's name (/proc/<pid>/comm); empty when unknown
};

// The holders of flock locks on the file (device and inode, as stat gives them) in the text of
// /proc/locks. A process that waits for a lock ("->") holds none, and POSIX and open-file locks do not
// meet flock's. The kernel may number the device otherwise than stat does (a btrfs subvolume): with no
// line of both, the lines of the inode alone are taken.
inline std::vector<LockHolder> parseLockHolders(const std::string& locks, dev_t device, ino_t inode) {
    char file[64];
    std::snprintf(file, sizeof file, "%02x:%02x:%llu", major(device), minor(device),
                  static_cast<unsigned long long>(inode));
    const std::string ownInode = ":" + std::to_string(static_cast<unsigned long long>(inode));
    std::vector<LockHolder> exact, sameInode;
    std::istringstream lines(locks);
    for (std::string line; std::getline(lines, line);) {
        // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:10954024 0 EOF"
        std::istringstream words(line);
        std::string number, kind, mode, access, at;
        long pid = 0;
        if (!(words >> number >> kind >> mode >> access >> pid >> at) || kind != "FLOCK") continue;
        if (access != "READ" && access != "WRITE") continue;
        const LockHolder holder{pid > 0 ? pid : 0, access == "READ", std::string()};
        if (at == file) {
            exact.push_back(holder);
        } else if (at.size() > ownInode.size() && at.compare(at.size() - ownInode.size(), ownInode.size(), ownInode) == 0) {
            sameInode.push_back(holder);
        }
    }
    return exact.empty() ? sameInode : exact;
}

// The holders of flock locks on the file, with their programs' names; none where the kernel does not
// list them (no /proc).
inline std::vector<LockHolder> lockHolders(const struct stat& file) {
    std::ifstream in("/proc/locks");
    const std::string locks((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<LockHolder> holders = parseLockHolders(locks, file.st_dev, file.st_ino);
    for (LockHolder& holder : holders) {
        if (holder.pid == 0) continue;
        std::ifstream comm("/proc/" + std::to_string(holder.pid) + "/comm");
        std::getline(comm, holder.name);
    }
    return holders;
}

// " (name, pid N)" for the holders of the kind asked for that are known by their pid, several joined by
// "; "; empty when none is.
inline std::string holdersNamed(const std::vector<LockHolder>& holders, bool shared) {
    std::string text;
    for (const LockHolder& holder : holders) {
        if (holder.shared != shared || holder.pid == 0) continue;
        text += (text.empty() ? " (" : "; ") + (holder.name.empty() ? std::string() : holder.name + ", ") + "pid " +
                std::to_string(holder.pid);
    }
    return text.empty() ? text : text + ")";
}

}  // namespace standin
