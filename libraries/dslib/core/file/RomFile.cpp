#include "dslib/core/file/RomFile.h"

#include <cstring>

#include "FileDebug.h"

namespace dslib {

bool RomFile::leavesRoot(const std::string& relativePath) {
    return leavesRoot(relativePath.data(), relativePath.size());
}

bool RomFile::leavesRoot(const char* relativePath, size_t size) {
    long depth = 0;
    size_t begin = 0;
    while (begin <= size) {
        const void* slash = std::memchr(relativePath + begin, '/', size - begin);
        const size_t end = slash ? size_t(static_cast<const char*>(slash) - relativePath) : size;
        const size_t length = end - begin;
        if (length == 2 && relativePath[begin] == '.' && relativePath[begin + 1] == '.') {
            if (--depth < 0) return true;
        } else if (length > 0 && !(length == 1 && relativePath[begin] == '.')) {
            ++depth;
        }
        begin = end + 1;
    }
    return false;
}

bool RomFile::initInfo(const std::string& path, DSLIBI_FileInfo& info) {
    std::memset(&info, 0, sizeof info);
    info.fd = -1;
    const size_t skip = (!path.empty() && path[0] == '/') ? 1 : 0;
    const char* relative = path.c_str() + skip;
    // Paths come from data files; one that climbs out of the title's folder must not reach the disk.
    if (leavesRoot(relative, path.size() - skip)) {
        DSLIB_FILE_DEBUG("FileMan: %s leaves the title folder; not opened\n", path.c_str());
        return false;
    }
    return DSLIBI_InitFileInfo(relative, &info, 0) != 0;
}

bool RomFile::existsAt(const std::string& path) {
    DSLIBI_FileInfo info;
    return initInfo(path, info);
}

RomFile::RomFile(const std::string& path) {
    setFlag(FLAG_EXISTS, initInfo(path, m_info));
    // Known before the file opens, so that the file manager can name a folder when it hands it out.
    setFlag(FLAG_DIRECTORY, DSLIBI_IsDir(&m_info) != 0);
}

RomFile::RomFile(const DSLIBI_FileInfo& info) : m_info(info) {
    m_info.path[sizeof m_info.path - 1] = '\0';
    m_info.fd = -1;
    m_info.stream = nullptr;
    m_info.position = 0;
    setFlag(FLAG_EXISTS, m_info.valid != 0);
}

RomFile::~RomFile() {
    if (isOpen()) close();
}

bool RomFile::open(const char*) {
    if (exists()) {
        setFlag(FLAG_REGULAR, DSLIBI_IsFile(&m_info) != 0);
        setFlag(FLAG_DIRECTORY, DSLIBI_IsDir(&m_info) != 0);
        // A folder does not open: read as a file it would give a length and reads that fail, which
        // a reader would take for damage of its own kind. The game goes without it as without any
        // file that does not open.
        if (!isDirectory()) setFlag(FLAG_OPEN, DSLIBI_OpenFile(&m_info) != 0);
    }
    return isOpen();
}

void RomFile::close() {
    if (!isOpen()) return;
    DSLIBI_CloseFile(&m_info);
    setFlag(FLAG_OPEN, false);
}

unsigned RomFile::readRaw(void* buffer, unsigned count) {
    if (!isOpen()) return 0;
    // Held to the length learnt at opening, so a file that grew meanwhile is still read as it was.
    const int64_t left = int64_t(getLength()) - getPosition();
    if (left <= 0) return 0;
    if (count > left) count = static_cast<unsigned>(left);
    if (count > 0x7FFFFFFFu) count = 0x7FFFFFFFu;
    const int moved = DSLIBI_ReadFile(&m_info, buffer, static_cast<int>(count));
    return moved > 0 ? static_cast<unsigned>(moved) : 0;
}

unsigned RomFile::writeRaw(const void* buffer, unsigned count) {
    if (!isOpen()) return 0;
    // A file of the title is overwritten in place, never extended.
    const int64_t left = int64_t(getLength()) - getPosition();
    if (left <= 0) return 0;
    if (count > left) count = static_cast<unsigned>(left);
    if (count > 0x7FFFFFFFu) count = 0x7FFFFFFFu;
    const int moved = DSLIBI_WriteFile(&m_info, buffer, static_cast<int>(count));
    return moved > 0 ? static_cast<unsigned>(moved) : 0;
}

void RomFile::flush() { DSLIBI_FlushFile(&m_info); }

int RomFile::getPosition() const { return DSLIBI_GetPosition(&m_info); }

void RomFile::setPosition(int offset, Origin origin) {
    if (!isOpen()) return;
    const unsigned target = clampedTarget(getPosition(), getLength(), offset, origin);
    DSLIBI_SetPosition(&m_info, static_cast<int>(target), Start);
}

unsigned RomFile::getLength() const {
    const int length = DSLIBI_GetFileLength(&m_info);
    return length > 0 ? static_cast<unsigned>(length) : 0;
}

File* RomFile::clone() const { return new RomFile(m_info); }

}  // namespace dslib
