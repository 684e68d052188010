// A clip file read at offsets through its descriptor: unlike a stdio stream, opening and reading
// one takes nothing from the heap, so probing a clip the first time it is heard allocates nothing.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

namespace standin {

class ClipFile {
public:
    ClipFile() = default;
    ClipFile(const ClipFile&) = delete;
    ClipFile& operator=(const ClipFile&) = delete;
    ~ClipFile() { close(); }

    // False for a missing file and for anything but a regular file.
    bool open(const std::string& path) {
        close();
        m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st;
        if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            close();
            return false;
        }
        m_size = static_cast<uint64_t>(st.st_size);
        return true;
    }
    void close() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = -1;
        m_size = 0;
    }
    bool isOpen() const { return m_fd >= 0; }
    uint64_t size() const { return m_size; }

    // All of [offset, offset + count) or false.
    bool readAt(uint64_t offset, void* buffer, size_t count) const {
        if (m_fd < 0 || offset > m_size || count > m_size - offset) {
            return false;
        }
        uint8_t* to = static_cast<uint8_t*>(buffer);
        while (count > 0) {
            const ssize_t got = ::pread(m_fd, to, count, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                return false;
            }
            to += got;
            offset += static_cast<uint64_t>(got);
            count -= static_cast<size_t>(got);
        }
        return true;
    }

private:
    int m_fd = -1;
    uint64_t m_size = 0;
};

}  // namespace standin
