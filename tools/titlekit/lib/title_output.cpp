// The title's folder: the build's record of the files it wrote there, and the move of a finished
// build into it.
#include "TitleOutput.h"

#include "TitleSteps.h"
#include "standin/Printable.h"
#include "standin/ReplacedFile.h"
#include "titlekit/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace titlekit {

const char* const kTitleRecord = ".titlekit-files";

namespace {

// The record's first line: another file by its name is not taken for a record.
const char* const kRecordHead = "# titlekit title: the files it wrote in this folder";

using Names = std::set<std::string>;

// The steps' folders are named kStagingPrefix and mkdtemp's six letters or digits, with the steps'
// own folder in them, and locked (flock) by their build while it runs.
const std::string kStagingPrefix = ".titlekit-build-";

bool isStagingName(const std::string& name) {
    if (name.size() != kStagingPrefix.size() + 6 || name.compare(0, kStagingPrefix.size(), kStagingPrefix) != 0) {
        return false;
    }
    for (size_t i = kStagingPrefix.size(); i < name.size(); ++i) {
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    }
    return true;
}

// Removes the steps' folders that a build killed before it could remove them left in the title's
// folder: only folders of the build's own shape that no running build holds.
void removeAbandonedStaging(const fs::path& out) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(out, ec)) {
        std::error_code typeError;
        if (!isStagingName(entry.path().filename().string()) || !entry.is_directory(typeError) ||
            entry.is_symlink(typeError) || !fs::is_directory(entry.path() / "title", typeError)) {
            continue;
        }
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code removeError;
            fs::remove_all(entry.path(), removeError);
        }
        close(fd);
    }
}

// Why the build cannot keep name in its record, which holds one name a line and is read byte for
// byte: empty when it can.
std::string unrecordable(const std::string& name) {
    for (const char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < ' ' || u == 0x7F) return "it holds a control byte";
    }
    if (!staysInside(name)) return "it leads out of the folder";
    if (fs::path(name).lexically_normal().generic_string() != name || name.back() == '/') {
        return "it is not the shortest path";
    }
    if (name == kTitleRecord) return "it is the record's own name";
    return std::string();
}

// The files the record lists (none when there is no record); false with the reason when its name is
// taken by something that is not a record, or a line is not the name of a file the build can write.
bool readRecord(const fs::path& out, Names& names, std::string& error) {
    const fs::path record = out / kTitleRecord;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(record, ec);
    if (status.type() == fs::file_type::not_found) return true;
    std::string text;
    std::istringstream lines;
    std::string line;
    if (fs::is_regular_file(status) && readText(record, text)) lines.str(text);
    if (!std::getline(lines, line) || line != kRecordHead) {
        error = record.string() + " is in the way: it is not the build's record of its files";
        return false;
    }
    for (unsigned number = 2; std::getline(lines, line); ++number) {
        const std::string why = unrecordable(line);
        if (!why.empty()) {
            error = record.string() + ":" + std::to_string(number) + ": not the name of a file in the folder (" + why +
                    "): the record is damaged; mend that line or remove the record";
            return false;
        }
        names.insert(line);
    }
    return true;
}

// Whole or not at all: written beside it, then renamed. False with "cannot write <record>: <reason>".
bool writeRecord(const fs::path& temp, const fs::path& record, const Names& names, std::string& error) {
    std::string text = std::string(kRecordHead) + "\n";
    for (const std::string& name : names) text += name + "\n";
    std::string reason;
    std::error_code ec;
    if (!writeFileInPlace(temp.string(), text.data(), text.size(), reason)) {
        error = "cannot write " + record.string() + ": " + reason;
        return false;
    }
    fs::rename(temp, record, ec);
    if (ec) error = "cannot write " + record.string() + ": " + ec.message();
    return !ec;
}

// The first of the folders on the way from out to name that is there and not a folder (a file, a
// link, anything else); empty when there is none. A link is not followed: what the build writes or
// removes stays in the title's folder.
fs::path notAFolder(const fs::path& out, const std::string& name) {
    fs::path at = out;
    const fs::path path(name);
    for (auto part = path.begin(); part != path.end() && std::next(part) != path.end(); ++part) {
        at /= *part;
        std::error_code ec;
        const fs::file_type type = fs::symlink_status(at, ec).type();
        if (type == fs::file_type::not_found) break;
        if (type != fs::file_type::directory) return at;
    }
    return fs::path();
}

// What stands at path (name in the folder) where the build wrote a file or made a folder, when it is
// not that; empty where the build did neither.
std::string notTheBuilds(const fs::path& path, const std::string& name, const Names& wrote) {
    std::error_code ec;
    const fs::file_type type = fs::symlink_status(path, ec).type();
    const std::string what = type == fs::file_type::symlink     ? "a link"
                             : type == fs::file_type::directory ? "a folder"
                             : type == fs::file_type::regular   ? "a file"
                                                                : "not a file or a folder";
    if (wrote.count(name)) return what + ", not the file the build wrote";
    const auto inside = wrote.lower_bound(name + "/");
    if (inside == wrote.end() || inside->compare(0, name.size() + 1, name + "/") != 0) return std::string();
    if (type == fs::file_type::directory) return "a folder the build made, where one of its files now goes";
    return what + ", not the folder the build made";
}

bool isFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(path, ec));
}

bool sameBytes(const fs::path& a, const fs::path& b) {
    std::string one, two;
    return readText(a, one) && readText(b, two) && one == two;
}

// The build knows its folders only through its files: a folder is the build's when it held one, and
// goes when the last has left it (a chain of them, deepest first), but never while it holds anything
// else (rmdir removes only an empty folder) and never the title's folder itself. Nothing is removed
// through a link.
void removeEmptiedFolders(const fs::path& out, const Names& wrote, const Names& kept) {
    Names folders;
    for (const std::string& name : wrote) {
        if (kept.count(name) || !notAFolder(out, name).empty()) continue;
        for (fs::path folder = fs::path(name).parent_path(); !folder.empty(); folder = folder.parent_path()) {
            folders.insert(folder.generic_string());
        }
    }
    // A folder sorts before the names inside it.
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) ::rmdir((out / *folder).c_str());
}

}  // namespace

TitleOutput::~TitleOutput() {
    std::error_code ec;
    if (!m_temp.empty()) fs::remove_all(m_temp, ec);
    // Under the lock still: a build waiting for it sees the folder gone and makes it again.
    for (const fs::path& folder : m_made) ::rmdir(folder.c_str());
    if (m_lock >= 0) close(m_lock);
    if (m_outLock >= 0) close(m_outLock);
}

bool TitleOutput::open(const fs::path& out, const std::function<void()>& waiting, std::string& error) {
    std::error_code ec;
    m_made.clear();
    fs::path missing = out.lexically_normal();
    if (missing.filename().empty()) missing = missing.parent_path();
    for (; !missing.empty() && fs::symlink_status(missing, ec).type() == fs::file_type::not_found;
         missing = missing.parent_path()) {
        m_made.push_back(missing);
    }
    fs::create_directories(out, ec);
    if (ec) {
        error = "cannot create " + out.string() + ": " + ec.message();
        return false;
    }
    // The folder itself is locked, which adds nothing to the title. A filesystem that cannot lock
    // builds unlocked, as before there was a lock, rather than not at all.
    m_outLock = ::open(out.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_outLock < 0) {
        error = "cannot open " + out.string() + ": " + std::strerror(errno);
        return false;
    }
    if (flock(m_outLock, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        if (waiting) waiting();
        while (flock(m_outLock, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    // The build it waited for was a first one that failed, and took the folder away.
    struct stat locked, now;
    if (fstat(m_outLock, &locked) == 0 && (stat(out.c_str(), &now) != 0 || now.st_dev != locked.st_dev ||
                                           now.st_ino != locked.st_ino)) {
        close(m_outLock);
        m_outLock = -1;
        return open(out, {}, error);
    }
    // Under the lock only the folders of killed builds are left, but a titlekit from before the lock
    // may still be running: each folder's own lock stays the test.
    removeAbandonedStaging(out);
    std::string pattern = (out / (kStagingPrefix + "XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        error = "cannot make a folder in " + out.string() + ": " + std::strerror(errno);
        return false;
    }
    m_out = out;
    m_temp = pattern;
    // Held for as long as the build runs, and let go however it ends: a later build tells the folder
    // of a killed one from that of one still running.
    m_lock = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_lock >= 0) flock(m_lock, LOCK_EX | LOCK_NB);
    fs::create_directory(staging(), ec);
    if (ec) {
        error = "cannot make a folder in " + out.string() + ": " + ec.message();
        return false;
    }
    return true;
}

std::string TitleOutput::named(const std::string& message) const {
    const std::string steps = staging().string();
    std::string text = message;
    for (size_t at = 0; !steps.empty() && (at = text.find(steps, at)) != std::string::npos;) {
        const bool inside = text.compare(at + steps.size(), 1, "/") == 0;
        const std::string folder = inside ? (m_out / "").string() : m_out.string();
        text.replace(at, steps.size() + (inside ? 1 : 0), folder);
        at += folder.size();
    }
    return text;
}

bool TitleOutput::commit(std::string& error) {
    const std::string unchanged = "; nothing in " + m_out.string() + " was changed";
    const fs::path record = m_out / kTitleRecord;
    Names made, wrote;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(staging(), ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_directory(ec)) made.insert(it->path().lexically_relative(staging()).generic_string());
    }
    if (ec) {
        error = "cannot list what the build made: " + ec.message() + unchanged;
        return false;
    }
    if (!readRecord(m_out, wrote, error)) {
        error += unchanged;
        return false;
    }

    // Everything is checked before the first change. What is in the way, with what it is instead of
    // the build's own (empty: it is not the build's).
    std::map<fs::path, std::string> inTheWay;
    for (const std::string& name : made) {
        if (!unrecordable(name).empty()) {
            error = "the build made a file it cannot keep a record of (" + unrecordable(name) + "): '" +
                    standin::printable(name, true) + "'" + unchanged;
            return false;
        }
        const fs::path blocker = notAFolder(m_out, name);
        if (!blocker.empty()) {
            // A file of the build's own where a folder is now needed goes with the files it no longer makes.
            const std::string own = blocker.lexically_relative(m_out).generic_string();
            if (!wrote.count(own) || !isFile(blocker)) inTheWay[blocker] = notTheBuilds(blocker, own, wrote);
            continue;
        }
        const fs::path at = m_out / name;
        if (fs::symlink_status(at, ec).type() == fs::file_type::not_found) continue;
        // A file the build did not write may stay, and become the build's, when it holds what the build
        // made: replacing it loses nothing (a title built before there was a record).
        if (isFile(at) && (wrote.count(name) || sameBytes(at, staging() / name))) continue;
        inTheWay[at] = notTheBuilds(at, name, wrote);
    }
    if (!inTheWay.empty()) {
        const auto& first = *inTheWay.begin();
        error = first.first.string() + " is in the way of the build" +
                (first.second.empty() ? ", which did not write it (it is not in " + record.string() + "): "
                                      : ": " + first.second + "; ") +
                "move it away or build into another folder";
        if (inTheWay.size() > 1) error += " (and " + std::to_string(inTheWay.size() - 1) + " more)";
        error += unchanged;
        return false;
    }

    // A rename needs only the folder's write permission: a file is replaced only where this build could
    // write it in place, and the new one keeps its owner and group. Its permissions are the build's, as
    // a source's in files/ are: a change of them reaches the title.
    for (const std::string& name : made) {
        if (!notAFolder(m_out, name).empty()) continue;  // only the build's own file on the way, which goes
        const fs::path at = m_out / name;
        struct stat old;
        bool exists = false;
        if (!standin::mayReplace(at.string(), old, exists)) {
            error = "cannot replace " + at.string() + ": " + std::strerror(errno) + unchanged;
            return false;
        }
        if (!exists) continue;
        const int fd = ::open((staging() / name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        const bool kept = fd >= 0 && standin::takeOver(fd, old, false);
        const int code = errno;
        if (fd >= 0) close(fd);
        if (!kept) {
            error = "cannot replace " + at.string() + " and keep its owner: " + std::strerror(code) + unchanged;
            return false;
        }
    }

    // The record names what this build may leave behind before anything moves, so that a build stopped
    // half-way leaves nothing the next build would not take for its own.
    Names all = wrote;
    all.insert(made.begin(), made.end());
    if (!writeRecord(m_temp / "record", record, all, error)) {
        error += unchanged;
        return false;
    }
    Names kept = made;
    for (const std::string& name : wrote) {
        const fs::path at = m_out / name;
        if (made.count(name) || !notAFolder(m_out, name).empty() || !isFile(at)) continue;
        fs::remove(at, ec);
        if (ec) kept.insert(name);
    }
    const std::string incomplete = "; the title in " + m_out.string() + " is incomplete: build it again";
    for (const std::string& name : made) {
        const fs::path at = m_out / name;
        fs::create_directories(at.parent_path(), ec);
        if (!ec) fs::rename(staging() / name, at, ec);
        if (ec) {
            error = "cannot put " + at.string() + " in place: " + ec.message() + incomplete;
            return false;
        }
    }
    removeEmptiedFolders(m_out, wrote, kept);
    if (!writeRecord(m_temp / "record", record, kept, error)) return false;
    m_made.clear();
    return true;
}

}  // namespace titlekit
