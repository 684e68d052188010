// The platform layer's files: plain POSIX reads, atomic rewrites for writes.
#include "dslibi/dslibi.h"

#include "AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

char sBASEDIR[DSLIBI_PATH_MAX];

bool isWriteMode(const DSLIBI_FileInfo* record) { return (record->flags & DSLIBI_FILE_WRITE) != 0; }

// Joins base and name into out. A result that does not fit is refused rather than cut: a cut path
// could name another file.
bool joinPath(char* out, const char* base, const char* name)
{
    const size_t baseLength = std::strlen(base);
    const size_t nameLength = std::strlen(name);
    if (baseLength + nameLength >= DSLIBI_PATH_MAX)
        return false;
    std::memcpy(out, base, baseLength);
    std::memcpy(out + baseLength, name, nameLength + 1);
    return true;
}

// Reads exactly length bytes; false on an error or a short file.
bool readWhole(int fd, unsigned char* buffer, size_t length)
{
    size_t done = 0;
    while (done < length) {
        const ssize_t n = read(fd, buffer + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

int openForReading(DSLIBI_FileInfo* record)
{
    // Read-write where the file allows it, so that a write through the record lands in place; a
    // read-only file (the title's, on a device) still opens for reading.
    int fd = open(record->path, O_RDWR | O_CLOEXEC);
    if (fd < 0)
        fd = open(record->path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        record->valid = 0;
        return 0;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_size < 0) {
        close(fd);
        record->valid = 0;
        return 0;
    }
    record->fd = fd;
    // A file longer than the record can say still reads from its start (a player's save that grew
    // past any use must not stop the game); its length says as much as the field holds.
    record->length = static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(st.st_size), UINT32_MAX));
    record->position = 0;
    return 1;
}

// The old bytes are copied into the replacement so that they stay readable and overwritable. When
// they cannot be read whole the open fails: committing a partial copy would lose the rest.
int openForWriting(DSLIBI_FileInfo* record)
{
    unsigned char* old = nullptr;
    uint32_t oldLength = 0;
    const int fd = open(record->path, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st;
        bool ok = fstat(fd, &st) == 0 && st.st_size >= 0 && static_cast<uint64_t>(st.st_size) <= UINT32_MAX;
        if (ok && st.st_size > 0) {
            oldLength = static_cast<uint32_t>(st.st_size);
            old = static_cast<unsigned char*>(std::calloc(oldLength, 1));
            ok = old != nullptr && readWhole(fd, old, oldLength);
        }
        close(fd);
        if (!ok) {
            std::free(old);
            record->valid = 0;
            return 0;
        }
    } else if (errno != ENOENT) {
        record->valid = 0;
        return 0;
    }

    FILE* stream = fopenAtomic(record->path, "wb");
    if (!stream) {
        std::free(old);
        record->valid = 0;
        return 0;
    }
    // The copy counts only once it has left the stream's buffer: a full disk shows first at that
    // flush. A stream in error is dropped, not committed, by the platform's close.
    const bool copied = (oldLength == 0 || std::fwrite(old, 1, oldLength, stream) == oldLength) &&
                        std::fflush(stream) == 0 && !std::ferror(stream) && std::fseek(stream, 0, SEEK_SET) == 0;
    std::free(old);
    if (!copied) {
        fcloseAtomic(stream);
        record->valid = 0;
        return 0;
    }
    record->stream = stream;
    record->position = 0;
    record->length = oldLength;
    return 1;
}

}  // namespace

extern "C" {

void DSLIBI_InitFS(const char* base)
{
    if (!base)
        base = "";
    std::strncpy(sBASEDIR, base, DSLIBI_PATH_MAX - 1);
    sBASEDIR[DSLIBI_PATH_MAX - 1] = '\0';
}

int DSLIBI_InitFileInfo(const char* name, DSLIBI_FileInfo* record, int absolute)
{
    if (!record)
        return 0;
    record->flags = 0;
    record->fd = -1;
    record->stream = nullptr;
    record->valid = 0;
    record->length = 0;
    record->position = 0;
    record->path[0] = '\0';
    if (!name)
        return 0;
    if (!joinPath(record->path, absolute ? "" : sBASEDIR, name)) {
        record->path[0] = '\0';
        return 0;
    }
    struct stat st;
    if (stat(record->path, &st) != 0)
        return 0;
    if (S_ISDIR(st.st_mode))
        record->flags |= DSLIBI_FILE_DIR;
    record->valid = 1;
    return 1;
}

int DSLIBI_OpenFile(DSLIBI_FileInfo* record)
{
    if (!record || !record->valid)
        return 0;
    return isWriteMode(record) ? openForWriting(record) : openForReading(record);
}

int DSLIBI_ReadFile(DSLIBI_FileInfo* record, void* buffer, int count)
{
    if (!record || !record->valid)
        return 0;
    if (count < 0 || (!buffer && count > 0))
        return -1;
    long n;
    if (isWriteMode(record)) {
        if (!record->stream)
            return 0;
        // The stream's error indicator is the record's memory of a failed write, which makes the
        // close drop the replacement: a failed read (the stream is write-only) must not clear it.
        // A read first flushes the writes still buffered, and a flush that fails (a full disk) is a
        // failed write: the read stops there and leaves the error for the close.
        if (std::fflush(record->stream) != 0 || std::ferror(record->stream))
            return -1;
        const size_t got = std::fread(buffer, 1, static_cast<size_t>(count), record->stream);
        if (std::ferror(record->stream)) {
            std::clearerr(record->stream);
            return -1;
        }
        n = static_cast<long>(got);
    } else {
        n = read(record->fd, buffer, static_cast<size_t>(count));
        if (n < 0)
            return -1;
    }
    record->position += static_cast<uint32_t>(n);
    return static_cast<int>(n);
}

int DSLIBI_WriteFile(DSLIBI_FileInfo* record, const void* data, int count)
{
    if (!record || !record->valid)
        return 0;
    if (count < 0 || (!data && count > 0))
        return -1;
    long n;
    if (isWriteMode(record)) {
        if (!record->stream)
            return 0;
        // A failed write leaves the stream in error for good: the close then keeps the old file
        // rather than commit a replacement that lacks what did not fit.
        const size_t put = std::fwrite(data, 1, static_cast<size_t>(count), record->stream);
        if (put != static_cast<size_t>(count))
            return -1;
        n = static_cast<long>(put);
    } else {
        n = write(record->fd, data, static_cast<size_t>(count));
        if (n < 0)
            return -1;
    }
    record->position += static_cast<uint32_t>(n);
    return static_cast<int>(n);
}

int DSLIBI_SetPosition(DSLIBI_FileInfo* record, int offset, int origin)
{
    if (!record)
        return 0;
    if (!record->valid)
        return static_cast<int>(record->position);
    // A failed seek keeps the tracked position; the caller sees that it did not arrive.
    if (isWriteMode(record)) {
        if (record->stream && std::fseek(record->stream, offset, origin) == 0) {
            const long at = std::ftell(record->stream);
            if (at >= 0)
                record->position = static_cast<uint32_t>(at);
        }
    } else {
        const off_t at = lseek(record->fd, offset, origin);
        if (at >= 0)
            record->position = static_cast<uint32_t>(at);
    }
    return static_cast<int>(record->position);
}

int DSLIBI_GetPosition(const DSLIBI_FileInfo* record)
{
    return record && record->valid ? static_cast<int>(record->position) : 0;
}

int DSLIBI_GetFileLength(const DSLIBI_FileInfo* record)
{
    return record && record->valid ? static_cast<int>(record->length) : 0;
}

int DSLIBI_IsFile(const DSLIBI_FileInfo* record)
{
    return record && record->valid && !(record->flags & DSLIBI_FILE_DIR);
}

int DSLIBI_IsDir(const DSLIBI_FileInfo* record)
{
    return record && record->valid && (record->flags & DSLIBI_FILE_DIR);
}

void DSLIBI_CloseFile(DSLIBI_FileInfo* record)
{
    if (!record || !record->valid)
        return;
    if (isWriteMode(record)) {
        if (record->stream) {
            fcloseAtomic(record->stream);
            record->stream = nullptr;
        }
    } else if (record->fd != -1) {
        close(record->fd);
        record->fd = -1;
    }
}

void DSLIBI_FlushFile(DSLIBI_FileInfo*) {}

}  // extern "C"
