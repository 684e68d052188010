#include "dslib/save/Backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "dslib/save/BufferedForwardBackupStream.h"
#include "dslibi/dslibi.h"
#include "sdk/sdk.h"

namespace dslib {

namespace {

constexpr char kFileName[] = "SAVE.DAT";
// A damaged save is kept beside it under the first of "SAVE.DAT.damaged", "SAVE.DAT.damaged.1", ...
// that nothing holds, so bytes kept once are never replaced.
constexpr char kDamagedSuffix[] = ".damaged";
constexpr size_t kCopyChunk = 64 * 1024;

char configPath[DSLIBI_PATH_MAX];
Backup::ErrorCallback s_errorCallback = nullptr;
bool sInitOK = false;

// What this run did with a damaged save, decided once a run: after the first keeping the file is at
// most what the memory holds of it, so a second copy would keep less than the first. Set only when
// there were bytes of the player's to keep.
bool s_kept = false;
bool s_reported = false;
std::string s_keptAs;        // the name the bytes went under, empty when none
std::string s_notKept;       // why not, and where the bytes are, for the report
std::string s_damage;        // what failed, for a report that waits on where the bytes end up
// The save was moved to where its bytes are kept and nothing has been written in its place yet: the
// memory reads as blank until the next save writes it.
bool s_movedAside = false;
// Damaged bytes that could not be kept anywhere: nothing may overwrite them.
bool s_held = false;
// What stands at the save's path is nothing the game can read and write as a save (a folder, a
// device, a link that loops, a file it may not read): it is left as it is and every access fails.
bool s_unusable = false;
// A write of the save failed and was named: the game stops on it, and once says why.
bool s_writeFaultNamed = false;

// The open batch: the file's image with the batch's writes applied, and the pages they touched.
struct Batch {
    bool open = false;
    bool loaded = false;
    bool dirty = false;
    bool failed = false;
    std::vector<uint8_t> image;
    uint32_t firstPage = UINT32_MAX;
    uint32_t lastPage = 0;
};
Batch s_batch;

// Reads the byte range [offset, offset + count) of the file, zeros past its end. False on an I/O error.
bool readFromFile(unsigned offset, void* buffer, unsigned count)
{
    std::memset(buffer, 0, count);
    if (s_unusable || count > static_cast<unsigned>(INT_MAX)) {
        return false;
    }
    DSLIBI_FileInfo record;
    if (!DSLIBI_InitFileInfo(configPath, &record, 1)) {
        return s_movedAside;
    }
    if (!DSLIBI_OpenFile(&record)) {
        return false;
    }
    const uint32_t length = static_cast<uint32_t>(DSLIBI_GetFileLength(&record));
    bool ok = true;
    // A read at or past the end of a short file gives zeros: a save cut short then fails only its
    // CRC check, instead of stopping every start with a card error.
    if (offset < length && count > 0) {
        if (offset > static_cast<unsigned>(INT_MAX) ||
            static_cast<uint32_t>(DSLIBI_SetPosition(&record, static_cast<int>(offset), 0)) != offset) {
            ok = false;
        } else {
            uint8_t* out = static_cast<uint8_t*>(buffer);
            unsigned done = 0;
            while (done < count) {
                const int n = DSLIBI_ReadFile(&record, out + done, static_cast<int>(count - done));
                if (n < 0) {
                    ok = false;
                    break;
                }
                if (n == 0) {
                    break;  // end of the file: the rest stays zero
                }
                done += static_cast<unsigned>(n);
            }
        }
    }
    DSLIBI_CloseFile(&record);
    if (!ok) {
        std::memset(buffer, 0, count);
    }
    return ok;
}

// The memory's bytes: the whole file, or as much of it as the memory holds. Bytes past the memory
// are no save's; a file that has them was kept whole at the start (keepDamaged).
bool loadImage(std::vector<uint8_t>& image)
{
    image.clear();
    if (s_unusable) {
        return false;
    }
    DSLIBI_FileInfo record;
    if (!DSLIBI_InitFileInfo(configPath, &record, 1)) {
        return s_movedAside;
    }
    if (!DSLIBI_OpenFile(&record)) {
        return false;
    }
    const uint32_t length =
        std::min<uint32_t>(static_cast<uint32_t>(DSLIBI_GetFileLength(&record)), Backup::kSize);
    DSLIBI_CloseFile(&record);
    image.assign(length, 0);
    return length == 0 || readFromFile(0, image.data(), length);
}

// The save file's length, which may be more than the memory or the platform layer's records hold;
// false when it cannot be learnt.
bool fileLength(uint64_t& length)
{
    struct stat st;
    if (configPath[0] == '\0' || stat(configPath, &st) != 0 || st.st_size < 0) {
        return false;
    }
    length = static_cast<uint64_t>(st.st_size);
    return true;
}

// Replaces the file with the image in one step. The platform layer's write records commit on close
// whatever happened before and cannot report a failed commit, so the save goes to the platform's
// atomic file functions directly: a stream whose write failed is dropped, not committed, by the
// platform's close, and a failed commit is seen. On failure errno says why, from the first step
// that failed.
bool storeImage(const char* path, const std::vector<uint8_t>& image)
{
    FILE* stream = fopenAtomic(path, "wb");
    if (stream == nullptr) {
        return false;
    }
    errno = 0;
    const bool written = image.empty() || std::fwrite(image.data(), 1, image.size(), stream) == image.size();
    const int writeError = errno;
    const bool committed = fcloseAtomic(stream) == 0;
    if (!written) {
        errno = writeError != 0 ? writeError : EIO;
    }
    return committed && written;
}

// Names a save that cannot be written, with the system's reason, in the report and on the console:
// the game stops on it, and the player's folder must say why. Once a run, as the stop is.
void nameWriteFault(int error)
{
    if (s_writeFaultNamed) {
        return;
    }
    s_writeFaultNamed = true;
    const std::string reason = std::string("cannot be written: ") + std::strerror(error != 0 ? error : EIO);
    OSi_Printf("Backup: %s %s\n", configPath, reason.c_str());
    DSLIBI_ReportMissingData(DSLIBI_DATA_SAVE, kFileName, reason.c_str());
}

// Copies the file at from to to, a piece at a time (a damaged save can be any size), through the
// platform's atomic files: to is replaced whole or not at all.
bool copyFile(const char* from, const std::string& to)
{
    DSLIBI_FileInfo source;
    if (!DSLIBI_InitFileInfo(from, &source, 1) || !DSLIBI_IsFile(&source) || !DSLIBI_OpenFile(&source)) {
        return false;
    }
    FILE* stream = fopenAtomic(to.c_str(), "wb");
    if (stream == nullptr) {
        DSLIBI_CloseFile(&source);
        return false;
    }
    std::vector<uint8_t> piece(kCopyChunk);
    bool whole = true;
    for (;;) {
        const int n = DSLIBI_ReadFile(&source, piece.data(), static_cast<int>(piece.size()));
        if (n <= 0) {
            whole = n == 0;
            break;
        }
        if (std::fwrite(piece.data(), 1, static_cast<size_t>(n), stream) != static_cast<size_t>(n)) {
            whole = false;
            break;
        }
    }
    DSLIBI_CloseFile(&source);
    if (!whole) {
        // A copy cut short by a failed read must not replace an earlier whole one. The platform's
        // close drops a stream in error, and a read from this write-only stream puts it in error.
        std::fgetc(stream);
    }
    return fcloseAtomic(stream) == 0 && whole;
}

std::string keepingName(unsigned long spare)
{
    return std::string(kFileName) + kDamagedSuffix + (spare == 0 ? std::string() : "." + std::to_string(spare));
}

bool isLink(const char* path)
{
    struct stat st;
    return lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
}

// Where a link's chain of links ends, for the report: absolute where it can be learnt.
std::string linkEnd(const char* path)
{
    if (char* resolved = realpath(path, nullptr)) {
        const std::string end = resolved;
        std::free(resolved);
        return end;
    }
    std::string text(DSLIBI_PATH_MAX, '\0');
    const ssize_t length = readlink(path, &text[0], text.size() - 1);
    text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return text;
}

// Claims path as an empty file of this run's own where nothing stood: the only file a copy or a move
// may then replace, so that nothing kept before, nor anything of anyone else's, ever is. EEXIST in
// errno when the name is taken.
bool claimName(const std::string& path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    close(fd);
    return true;
}

// Fills the buffer from fd, short only at the end of the file; -1 on an error.
ssize_t readFull(int fd, std::vector<uint8_t>& buffer)
{
    size_t got = 0;
    while (got < buffer.size()) {
        const ssize_t n = read(fd, buffer.data() + got, buffer.size() - got);
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

// Whether the save file (links followed) and the kept file at kept (a regular file, not a link) hold
// the same bytes; false where either cannot be read.
bool sameAsSave(const std::string& kept)
{
    const int save = open(configPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int copy = open(kept.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat a, b;
    bool same = save >= 0 && copy >= 0 && fstat(save, &a) == 0 && fstat(copy, &b) == 0 && S_ISREG(a.st_mode) &&
                S_ISREG(b.st_mode) && a.st_size == b.st_size;
    std::vector<uint8_t> one(kCopyChunk), two(kCopyChunk);
    for (ssize_t n = 1; same && n > 0;) {
        n = readFull(save, one);
        same = n >= 0 && readFull(copy, two) == n && std::memcmp(one.data(), two.data(), static_cast<size_t>(n)) == 0;
    }
    if (save >= 0) {
        close(save);
    }
    if (copy >= 0) {
        close(copy);
    }
    return same;
}

// Keeps the save file's bytes, all of them, under the first keeping name nothing holds: copied when
// there is room, otherwise moved (a rename needs none). A linked save is only ever copied: its bytes
// are the file the link leads to, which stays where it is. Bytes already kept under the newest
// keeping name (a run killed after its copy, before the save was rewritten) are named there, not
// copied again. The name kept under, or empty when none took them, with why in s_notKept.
std::string keepWhole(bool& moved)
{
    moved = false;
    const bool linked = isLink(configPath);
    for (unsigned long spare = 0;; ++spare) {
        const std::string name = keepingName(spare);
        const std::string path = std::string(g_DOCBASE) + name;
        if (!claimName(path)) {
            if (errno == EEXIST && spare < ULONG_MAX) {
                continue;
            }
            s_notKept = std::string("could not be kept: no file can be made beside it (") + std::strerror(errno) + ")";
            return std::string();
        }
        if (spare > 0) {
            const std::string newest = keepingName(spare - 1);
            if (sameAsSave(std::string(g_DOCBASE) + newest)) {
                unlink(path.c_str());
                return newest;
            }
        }
        if (copyFile(configPath, path)) {
            return name;
        }
        if (!linked && std::rename(configPath, path.c_str()) == 0) {
            moved = true;
            return name;
        }
        unlink(path.c_str());
        s_notKept = linked ? "could not be copied, so its bytes stay where SAVE.DAT leads, " + linkEnd(configPath)
                           : std::string("could not be kept");
        return std::string();
    }
}

unsigned fail()
{
    Backup::errorCallback(1, false);
    return 1;
}

// What is wrong with what stands at the save's path, for the report; empty when it is a file the
// game can read, or nothing at all.
std::string pathFault(bool linked)
{
    struct stat st;
    if (stat(configPath, &st) != 0) {
        if (errno == ENOENT) {
            return std::string();  // made by init, where a link leads too
        }
        return errno == ELOOP ? std::string("damaged: a link that loops, or leads through too many links")
                              : "cannot be read: " + std::string(std::strerror(errno));
    }
    const std::string what = linked ? "a link to " + linkEnd(configPath) + ", " : std::string();
    if (S_ISDIR(st.st_mode)) {
        return "damaged: " + what + "a folder, not a file";
    }
    if (!S_ISREG(st.st_mode)) {
        return "damaged: " + what + "not a file";
    }
    // Opened without blocking: the type can change between the two looks, and a pipe would wait.
    const int fd = open(configPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return "cannot be read: " + std::string(std::strerror(errno));
    }
    close(fd);
    return std::string();
}

}  // namespace

bool Backup::init()
{
    sInitOK = false;
    s_kept = false;
    s_reported = false;
    s_keptAs.clear();
    s_notKept.clear();
    s_damage.clear();
    s_movedAside = false;
    s_held = false;
    s_unusable = false;
    s_writeFaultNamed = false;
    if (std::snprintf(configPath, sizeof configPath, "%s%s", g_DOCBASE, kFileName) >=
            static_cast<int>(sizeof configPath) ||
        g_DOCBASE[0] == '\0') {
        // A cut path would name another file, and an empty data path would put the save wherever
        // the process happens to run: neither is the player's save.
        OSi_Printf("Backup: no usable save path\n");
        configPath[0] = '\0';
        return sInitOK;
    }
    const bool linked = isLink(configPath);
    const std::string fault = pathFault(linked);
    if (!fault.empty()) {
        // Left as it is: every read and write fails, which stops the game as a save it cannot write.
        OSi_Printf("Backup: %s %s\n", configPath, fault.c_str());
        DSLIBI_ReportMissingData(DSLIBI_DATA_SAVE, kFileName, fault.c_str());
        s_unusable = true;
        sInitOK = true;
        return sInitOK;
    }
    DSLIBI_FileInfo record;
    if (!DSLIBI_InitFileInfo(configPath, &record, 1)) {
        const std::vector<uint8_t> zeros(1024, 0);
        const bool made = storeImage(configPath, zeros);
        const int error = errno;
        if (linked) {
            // The player linked the save to a file that is not there (yet): it is made there, or,
            // where it cannot be, the link is left as it is, as a save that cannot be written.
            const std::string reason = "not found where its link leads, " + linkEnd(configPath) +
                                       (made ? "; made there" : "; cannot be made there: " + std::string(std::strerror(error)));
            DSLIBI_ReportMissingData(DSLIBI_DATA_SAVE, kFileName, reason.c_str());
            s_unusable = !made;
            sInitOK = true;
            return sInitOK;
        }
        if (!made) {
            nameWriteFault(error);
            return sInitOK;
        }
    }
    sInitOK = true;
    return sInitOK;
}

bool Backup::isInitialized()
{
    return sInitOK;
}

const char* Backup::getPath()
{
    return configPath;
}

std::string Backup::lengthFault()
{
    uint64_t length = 0;
    if (!fileLength(length) || length <= kSize) {
        return std::string();
    }
    return "it holds " + std::to_string(length) + " bytes, more than the memory's " + std::to_string(kSize);
}

bool Backup::keepDamagedBytes()
{
    uint64_t length = 0;
    if (s_kept || s_unusable || !fileLength(length)) {
        return s_kept;
    }
    std::vector<uint8_t> image;
    const bool read = loadImage(image);
    // What the first start makes holds nothing of the player's: no damage to keep or name.
    if (length <= kSize && read && std::all_of(image.begin(), image.end(), [](uint8_t byte) { return byte == 0; })) {
        return false;
    }
    s_kept = true;
    bool moved = false;
    s_keptAs = keepWhole(moved);
    bool restored = false;
    if (s_keptAs.empty()) {
        OSi_Printf("Backup: cannot keep the damaged save anywhere beside %s\n", configPath);
        s_held = true;
    } else if (read && (moved || length > kSize)) {
        // The save goes on as the memory's bytes alone. Zeros at the end are what reads past the
        // end give anyway, so they are left out: the file is as long as the game's own saves.
        size_t used = image.size();
        while (used > 0 && image[used - 1] == 0) {
            --used;
        }
        image.resize(used);
        restored = storeImage(configPath, image);
    }
    if (moved && !restored) {
        // No page of the memory is in the file any more: it reads as blank, and the next save writes
        // every page. Whether that save fits decides where the bytes stay (settleMove), and only
        // then can the report say.
        s_movedAside = true;
        for (uint32_t page = 0; page < BufferedForwardBackupStream::kPageCount; ++page) {
            BufferedForwardBackupStream::forgetCRC(page);
        }
    }
    return true;
}

void Backup::reportDamaged(const char* what)
{
    if (!s_kept || s_reported) {
        return;
    }
    s_damage = what;
    if (s_movedAside) {
        return;  // said once the first write after the move has settled where the bytes are
    }
    s_reported = true;
    const std::string reason =
        "damaged: " + s_damage + "; " + (s_keptAs.empty() ? s_notKept : "kept as " + s_keptAs);
    DSLIBI_ReportMissingData(DSLIBI_DATA_SAVE, kFileName, reason.c_str());
}

void Backup::keepDamaged(const char* what)
{
    if (keepDamagedBytes()) {
        reportDamaged(what);
    }
}

bool Backup::wasMovedAside()
{
    return s_movedAside;
}

namespace {

// Ends the state of a save moved aside, at the first write after the move. Written: the bytes are
// kept where they went. Not written: were the save left moved aside, the next start would find no
// save and begin afresh, the player's progress only in a file nothing points to; it goes back (a
// rename needs no room) and stays the only copy, which nothing may overwrite.
void settleMove(bool written)
{
    if (!s_movedAside) {
        return;
    }
    const std::string keptPath = std::string(g_DOCBASE) + s_keptAs;
    if (!written && std::rename(keptPath.c_str(), configPath) == 0) {
        s_keptAs.clear();
        s_notKept = "could not be kept: no room for a copy, nor for the save once moved aside, so it stays as it was";
        s_held = true;
    }
    s_movedAside = false;
    if (!s_damage.empty()) {
        const std::string damage = s_damage;
        Backup::reportDamaged(damage.c_str());
    }
}

}  // namespace

unsigned Backup::read(unsigned offset, void* buffer, unsigned count)
{
    if (s_batch.open && s_batch.loaded) {
        uint8_t* out = static_cast<uint8_t*>(buffer);
        std::memset(out, 0, count);
        const uint64_t size = s_batch.image.size();
        if (offset < size) {
            const uint64_t n = std::min<uint64_t>(count, size - offset);
            std::memcpy(out, s_batch.image.data() + offset, static_cast<size_t>(n));
        }
        return 0;
    }
    if (!readFromFile(offset, buffer, count)) {
        return fail();
    }
    return 0;
}

unsigned Backup::write(unsigned offset, const void* data, unsigned count)
{
    const bool single = !s_batch.open;
    if (single) {
        beginBatch();
    }
    if (count > 0) {
        // Noted before anything can fail: a failed batch must make these pages unknown again.
        const uint64_t last = (static_cast<uint64_t>(offset) + count - 1) / 1024;
        s_batch.firstPage = std::min<uint32_t>(s_batch.firstPage, offset / 1024);
        s_batch.lastPage = static_cast<uint32_t>(std::max<uint64_t>(s_batch.lastPage, std::min<uint64_t>(last, UINT32_MAX)));
    }
    bool ok = !s_batch.failed;
    if (ok && s_held) {
        OSi_Printf("Backup: the save's damaged bytes are kept nowhere else; not writing over them\n");
        ok = false;
    }
    if (ok && static_cast<uint64_t>(offset) + count > kSize) {
        OSi_Printf("Backup: write of %u bytes at %u is outside the memory\n", count, offset);
        ok = false;
    }
    if (ok && !s_batch.loaded) {
        ok = loadImage(s_batch.image);
        s_batch.loaded = ok;
    }
    if (ok) {
        // Bytes between the old end and offset become zeros, so the data lands at offset.
        const size_t end = static_cast<size_t>(offset) + count;
        if (s_batch.image.size() < end) {
            s_batch.image.resize(end, 0);
        }
        if (count > 0) {
            std::memcpy(s_batch.image.data() + offset, data, count);
            s_batch.dirty = true;
        }
    }
    if (!ok && !s_batch.failed) {
        s_batch.failed = true;
        settleMove(false);
        errorCallback(1, false);
    }
    if (single) {
        const unsigned result = commitBatch();
        return ok ? result : 1;
    }
    return ok ? 0 : 1;
}

void Backup::beginBatch()
{
    s_batch = Batch();
    s_batch.open = true;
}

bool Backup::inBatch()
{
    return s_batch.open;
}

unsigned Backup::commitBatch()
{
    Batch batch;
    std::swap(batch, s_batch);
    if (!batch.open) {
        return 0;
    }
    if (batch.failed) {
        // Reported when it happened; nothing of the batch reaches the file.
    } else if (!batch.dirty) {
        return 0;
    } else if (storeImage(configPath, batch.image)) {
        settleMove(true);
        return 0;
    } else {
        const int error = errno;
        // A save moved back names its bytes first: that is what the player most needs to know.
        settleMove(false);
        nameWriteFault(error);
        errorCallback(1, false);
    }
    // The writers already took the batch's pages as stored; they are not, so forget them.
    for (uint32_t page = batch.firstPage; page <= batch.lastPage && page < BufferedForwardBackupStream::kPageCount;
         ++page) {
        BufferedForwardBackupStream::forgetCRC(page);
    }
    return 1;
}

void Backup::setErrorCallback(ErrorCallback callback)
{
    s_errorCallback = callback;
}

void Backup::errorCallback(unsigned code, bool flag)
{
    if (s_errorCallback != nullptr) {
        s_errorCallback(code, flag);
    }
}

}  // namespace dslib
