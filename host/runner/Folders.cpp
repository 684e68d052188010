#include "Folders.h"

#include "AtomicFile.h"
#include "standin/ReplacedFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace runner {

namespace {

enum class PathKind { Missing, Folder, Other };

// The path without the trailing "/" that the settings add: through it a file is not found at all.
std::string bare(const std::string& path) {
    std::string out = path;
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

// What is at the path, links followed; false with the reason when it cannot be looked at (a loop of
// links, a name too long, a folder on the way that cannot be entered).
bool inspect(const std::string& path, PathKind& kind, std::string& why) {
    struct stat info;
    if (stat(path.c_str(), &info) == 0) {
        kind = S_ISDIR(info.st_mode) ? PathKind::Folder : PathKind::Other;
        return true;
    }
    if (errno == ENOENT || errno == ENOTDIR) {
        kind = PathKind::Missing;
        return true;
    }
    why = std::strerror(errno);
    return false;
}

// The player's save, in the save folder.
const std::string kSaveFile = "SAVE.DAT";

// Whether a file can be made in the folder; false with the system's reason when not.
bool takesAFile(const std::string& folder, std::string& why) {
    std::string probe = bare(folder) + "/.bowshop-write-test-XXXXXX";
    const int fd = mkstemp(&probe[0]);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    close(fd);
    unlink(probe.c_str());
    return true;
}

bool probeWrite(const std::string& folder, const char* what, std::string& error) {
    std::string why;
    if (takesAFile(folder, why)) return true;
    error = std::string("cannot write the ") + what + " folder " + folder + ": " + why;
    return false;
}

// The data folder's lock file, once this run holds it.
int s_dataLock = -1;

// Takes the data folder for this run, once. Without make, a lock file that is not there is left for
// later, nothing taken and nothing made: no other run holds the folder then.
bool lockDataFolder(const std::string& folder, bool make, std::string& error) {
    const std::string path = bare(folder) + "/" + kLockFile;
    if (s_dataLock >= 0) {
        // Taken before the wait for a build; the folder may have been taken away and made again since.
        struct stat held, now;
        if (fstat(s_dataLock, &held) == 0 && lstat(path.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
            held.st_ino == now.st_ino) {
            return true;
        }
        close(s_dataLock);
        s_dataLock = -1;
    }
    // Never closed: the lock lasts as long as the process, and goes with it however it ends. Opened
    // without blocking: a pipe there would wait for a writer that never comes.
    const int fd = open(path.c_str(), O_RDONLY | (make ? O_CREAT : 0) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (!make && errno == ENOENT) return true;
        const char* reason = std::strerror(errno);
        error = "cannot lock the data folder " + folder + ": " + path + ": " + reason;
        return false;
    }
    struct stat info;
    const bool looked = fstat(fd, &info) == 0;
    if (!looked || !S_ISREG(info.st_mode)) {
        close(fd);
        // Where nothing was to be made a folder opens: it is named as the open that makes names it.
        const char* what = looked && S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "not a file";
        error = "cannot lock the data folder " + folder + ": " + path + ": " + what;
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int reason = errno;
        close(fd);
        error = reason == EWOULDBLOCK ? "the data folder " + folder + " is in use by another run"
                                      : "cannot lock the data folder " + folder + ": " + std::strerror(reason);
        return false;
    }
    s_dataLock = fd;
    return true;
}

// The files the game writes atomically in the player's save folder: the save, its damaged copy and
// the numbered copies taken when that name cannot be ("SAVE.DAT.damaged.1" and on).
bool isSaveFolderTarget(const std::string& name) {
    static const std::string kDamaged = kSaveFile + ".damaged";
    if (name == kSaveFile || name == kDamaged) return true;
    if (name.size() <= kDamaged.size() + 1 || name.compare(0, kDamaged.size() + 1, kDamaged + ".") != 0) {
        return false;
    }
    const std::string number = name.substr(kDamaged.size() + 1);
    return number[0] != '0' && std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The files the stand-in writes atomically in the player's own folder.
bool isPlayerFolderTarget(const std::string& name) {
    return name == standin::Settings::kMilestonesFile || name == standin::Settings::kBadgesFile;
}

bool makeFolder(const std::string& folder, const char* what, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) {
        error = std::string("cannot make the ") + what + " folder " + folder + (ec ? ": " + ec.message() : std::string());
        return false;
    }
    return true;
}

// What stands at the folder's path; false with the reason when it cannot be reached, is a file, or is
// missing where it is not to be made (make false).
bool lookAtFolder(const std::string& folder, const char* what, bool make, PathKind& kind, std::string& error) {
    const std::string path = bare(folder);
    std::string why;
    if (!inspect(path, kind, why)) {
        error = std::string("cannot reach the ") + what + " folder " + folder + ": " + why;
        return false;
    }
    if (kind == PathKind::Other) {
        error = std::string("the ") + what + " folder " + path + " is a file, not a folder";
        return false;
    }
    if (kind == PathKind::Missing && !make) {
        error = std::string("no ") + what + " folder " + folder;
        return false;
    }
    return true;
}

// Makes the folder when missing (unless make is false: then a missing one is an error) and checks
// that a file can be written in it.
bool checkFolder(const std::string& folder, const char* what, bool make, std::string& error) {
    PathKind kind = PathKind::Missing;
    return lookAtFolder(folder, what, make, kind, error) && (!make || makeFolder(folder, what, error)) &&
           probeWrite(folder, what, error);
}

// A folder the run writes in, made when missing unless make is false.
struct RunFolder {
    std::string path;
    const char* what;
    bool make;
};

// False with the reason when what is missing at the path is a symbolic link that leads nowhere: no
// folder can be made in its place, nor through it.
bool noLinkToNowhere(const RunFolder& folder, const std::string& at, std::string& error) {
    struct stat info;
    if (lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    // Where the chain stops, whether it is missing there or runs through a file.
    std::string end;
    standin::replacedFile(at, end);
    error = std::string("cannot make the ") + folder.what + " folder " + folder.path + ": " + at + " is a link to " +
            end + ", which is not there";
    return false;
}

// As checkFolder, making nothing: a folder that is there must take a file; a missing one, the nearest
// folder on its way that is there.
bool checkFolderAhead(const RunFolder& folder, std::string& error) {
    PathKind kind = PathKind::Missing;
    if (!lookAtFolder(folder.path, folder.what, folder.make, kind, error)) return false;
    if (kind == PathKind::Folder) return probeWrite(folder.path, folder.what, error);
    std::string why;
    fs::path up = fs::path(bare(folder.path));
    if (!noLinkToNowhere(folder, up.string(), error)) return false;
    do {
        up = up.parent_path();
        const std::string at = up.empty() ? "." : up.string();
        if (!inspect(at, kind, why) || kind == PathKind::Other || (kind == PathKind::Folder && !takesAFile(at, why))) {
            error = std::string("cannot make the ") + folder.what + " folder " + folder.path + " in " + at + ": " +
                    (kind == PathKind::Other ? "a file, not a folder" : why);
            return false;
        }
        if (kind == PathKind::Missing && !noLinkToNowhere(folder, at, error)) return false;
    } while (kind == PathKind::Missing && !up.empty() && up != up.parent_path());
    return true;
}

// Where a save through a link is written (the folder and name of the chain's end, a file or nothing
// yet); false when the save is no link, or one whose fault (a loop, an end that is no file) the game
// names itself.
bool linkedSaveEnd(const std::string& saveFolder, std::string& folder, std::string& name) {
    const std::string save = bare(saveFolder) + "/" + kSaveFile;
    struct stat info;
    std::string end;
    if (lstat(save.c_str(), &info) != 0 || !S_ISLNK(info.st_mode) || !standin::replacedFile(save, end)) {
        return false;
    }
    standin::splitPath(end, folder, name);
    return !name.empty();
}

}  // namespace

bool checkTitleFolder(const std::string& folder, std::string& error) {
    const std::string path = bare(folder);
    PathKind kind = PathKind::Missing;
    std::string why;
    if (!inspect(path, kind, why)) {
        error = "cannot reach the title folder " + folder + ": " + why;
        return false;
    }
    if (kind == PathKind::Missing) {
        error = "no title folder " + folder;
        return false;
    }
    if (kind == PathKind::Other) {
        error = "the title folder " + path + " is a file, not a folder";
        return false;
    }
    // A folder that can be listed but not entered passes for a title, and the game plays on nothing.
    if (faccessat(AT_FDCWD, path.c_str(), R_OK | X_OK, AT_EACCESS) != 0) {
        const char* reason = std::strerror(errno);
        error = "cannot read the title folder " + folder + ": " + reason;
        return false;
    }
    // An empty folder is no title either: the game would run on nothing and miss everything.
    std::error_code ec;
    if (fs::is_empty(path, ec) || ec) {
        error = "the title folder " + folder + (ec ? " cannot be read: " + ec.message() : " is empty");
        return false;
    }
    return true;
}

namespace {

// The folders of a run, as checkRunFolders and prepareRunFolders see them.
struct RunPlan {
    std::string player;
    std::string save;
    // A linked save is written beside the file its link leads to: that folder must take it too. It
    // is the user's, so never made here.
    bool linked = false;
    std::string endFolder;
    std::string endName;
    std::vector<RunFolder> outputs;
    std::vector<RunFolder> all;
};

RunPlan planRun(const Options& options, const standin::Settings& settings) {
    RunPlan plan;
    plan.player = settings.playerFolder(settings.playerId);
    plan.save = settings.packageFolder(settings.playerId, settings.packageId);
    plan.linked = linkedSaveEnd(plan.save, plan.endFolder, plan.endName);
    if (!settings.tracePath.empty()) plan.outputs.push_back({settings.tracePath, "trace", true});
    if (options.shotsEvery) plan.outputs.push_back({options.shotsDir, "screenshot", true});
    for (const ShotRequest& shot : options.shots) {
        const std::string folder = fs::path(shot.file).parent_path().string();
        if (!folder.empty()) plan.outputs.push_back({folder, "screenshot", true});
    }
    plan.all = {{settings.dataPath, "data", true}, {plan.player, "player", true}, {plan.save, "save", true}};
    if (plan.linked) plan.all.push_back({plan.endFolder, "linked save", false});
    plan.all.insert(plan.all.end(), plan.outputs.begin(), plan.outputs.end());
    return plan;
}

}  // namespace

bool checkRunFolders(const Options& options, const standin::Settings& settings, std::string& error) {
    for (const RunFolder& folder : planRun(options, settings).all) {
        if (!checkFolderAhead(folder, error)) return false;
    }
    return lockDataFolder(settings.dataPath, false, error);
}

bool prepareRunFolders(const Options& options, const standin::Settings& settings, std::string& error) {
    const RunPlan plan = planRun(options, settings);
    if (!checkFolder(settings.dataPath, "data", true, error) || !lockDataFolder(settings.dataPath, true, error) ||
        !checkFolder(plan.player, "player", true, error) || !checkFolder(plan.save, "save", true, error)) {
        return false;
    }
    for (const RunFolder& folder : plan.outputs) {
        if (!checkFolder(folder.path, folder.what, true, error)) return false;
    }
    // Only where this run's player's files are written, and only their temporaries: whatever else
    // the data folder holds is the user's.
    removeAtomicLeftovers(plan.player.c_str(), isPlayerFolderTarget);
    removeAtomicLeftovers(plan.save.c_str(), isSaveFolderTarget);
    if (plan.linked) {
        const std::string& endName = plan.endName;
        removeAtomicLeftovers(plan.endFolder.c_str(), [&endName](const std::string& name) { return name == endName; });
    }
    return true;
}

}  // namespace runner
