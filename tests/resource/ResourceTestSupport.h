// Shared set-up of the resource tests: the engine heap, a file manager in the global table, and files
// over byte vectors.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/Memory.h"
#include "dslib/core/file/File.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/core/file/RamFile.h"
#include "dslib/core/math/Math.h"
#include "libraries/dslib/core/file/LanguagePrefix.h"

namespace restest {

// A file that reads from its own copy of the bytes and offers no memory of its own, so a binary loader
// has to copy it.
class StreamFile : public dslib::File {
public:
    explicit StreamFile(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) { setFlag(FLAG_EXISTS, true); }
    bool open(const char*) override {
        setFlag(FLAG_OPEN, true);
        m_pos = 0;
        return true;
    }
    void close() override { setFlag(FLAG_OPEN, false); }
    unsigned readRaw(void* buffer, unsigned count) override {
        const unsigned n = std::min<unsigned>(count, unsigned(m_bytes.size()) - m_pos);
        if (n > 0) std::memcpy(buffer, m_bytes.data() + m_pos, n);
        m_pos += n;
        return n;
    }
    unsigned writeRaw(const void*, unsigned) override { return 0; }
    int getPosition() const override { return int(m_pos); }
    void setPosition(int offset, Origin origin) override {
        m_pos = clampedTarget(m_pos, int64_t(m_bytes.size()), offset, origin);
    }
    unsigned getLength() const override { return unsigned(m_bytes.size()); }
    File* clone() const override { return new StreamFile(m_bytes); }

private:
    std::vector<uint8_t> m_bytes;
    unsigned m_pos = 0;
};

inline Ref<dslib::File> ramFile(const std::vector<uint8_t>& bytes) {
    return Ref<dslib::File>(new dslib::RamFile(bytes.data(), unsigned(bytes.size())));
}

// What start-up prepares (the CRC table, the heap), and a file manager in the global table for the
// test's lifetime, with the language prefix pinned.
class EngineScope {
public:
    explicit EngineScope(const char* languagePrefix = "english/") {
        dslib::Math::initCRC32Table();
        dslib::Memory::init(true);
        m_previous = theDSLib.m_pFileMan;
        theDSLib.m_pFileMan = new dslib::FileMan();
        dslib::overrideLanguagePrefix(languagePrefix);
    }
    ~EngineScope() {
        delete theDSLib.m_pFileMan;
        theDSLib.m_pFileMan = m_previous;
        dslib::overrideLanguagePrefix(nullptr);
    }
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;

private:
    dslib::FileMan* m_previous;
};

}  // namespace restest
