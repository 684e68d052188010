// A file of the title's folder on disk, through the platform layer's file record.
#pragma once
#include <string>

#include "dslib/core/file/File.h"
#include "dslibi/dslibi.h"

namespace dslib {

class RomFile : public File {
public:
    // The path is relative to the title's folder (one leading "/" is dropped). A path whose ".."
    // segments would climb above the title's folder does not exist.
    explicit RomFile(const std::string& path);
    ~RomFile() override;

    unsigned getTypeFlags() const override { return TYPE_DISK; }
    bool open(const char* name) override;
    void close() override;
    unsigned readRaw(void* buffer, unsigned count) override;
    unsigned writeRaw(const void* buffer, unsigned count) override;
    void flush() override;
    int getPosition() const override;
    void setPosition(int offset, Origin origin) override;
    unsigned getLength() const override;
    File* clone() const override;

    // True when the path's ".." segments would lead out of the folder it is relative to.
    static bool leavesRoot(const std::string& relativePath);
    static bool leavesRoot(const char* relativePath, size_t length);
    // Whether RomFile(path) would exist, asked without making one.
    static bool existsAt(const std::string& path);

private:
    explicit RomFile(const DSLIBI_FileInfo& info);
    // Fills the record for the path; true when the file exists.
    static bool initInfo(const std::string& path, DSLIBI_FileInfo& info);

    DSLIBI_FileInfo m_info;
};

}  // namespace dslib
