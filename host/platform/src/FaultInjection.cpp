/*
 * Lets tests make the atomic-file writer fail. A process-wide setting names the step to fail, and
 * while it is Write, wrapAtomicStream puts the stream behind a cookie stream whose every write
 * fails with EIO, while reads, seeks and the close pass through to the inner FILE.
 */
#include "standin/FaultInjection.h"

#include <atomic>
#include <cerrno>

namespace standin {

namespace {

std::atomic<AtomicFault> s_fault{AtomicFault::None};

ssize_t failWrite(void*, const char*, size_t)
{
    errno = EIO;
    return -1;
}

ssize_t passRead(void* cookie, char* buffer, size_t size)
{
    return static_cast<ssize_t>(std::fread(buffer, 1, size, static_cast<FILE*>(cookie)));
}

int passSeek(void* cookie, off64_t* offset, int whence)
{
    FILE* inner = static_cast<FILE*>(cookie);
    if (fseeko64(inner, *offset, whence) != 0) {
        return -1;
    }
    *offset = ftello64(inner);
    return 0;
}

// Closing the wrapper closes the inner stream too, so the caller holds and closes only the
// wrapper.
int passClose(void* cookie)
{
    return std::fclose(static_cast<FILE*>(cookie));
}

}  // namespace

void setAtomicFault(AtomicFault fault)
{
    s_fault = fault;
}

AtomicFault atomicFault()
{
    return s_fault;
}

bool atomicFaultAt(AtomicFault step)
{
    // None never matches, even when it is the current setting.
    return step != AtomicFault::None && s_fault == step;
}

FILE* wrapAtomicStream(FILE* stream)
{
    if (stream == nullptr || s_fault != AtomicFault::Write) {
        return stream;
    }
    FILE* wrapped = fopencookie(stream, "w+", cookie_io_functions_t{passRead, failWrite, passSeek, passClose});
    if (wrapped == nullptr) {
        return stream;
    }
    // Unbuffered, so that the failure reaches the writer's own call rather than a later flush.
    std::setvbuf(wrapped, nullptr, _IONBF, 0);
    return wrapped;
}

}  // namespace standin
