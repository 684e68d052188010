// The two sprite attribute tables (main and sub screen). Entries not added again in a frame are hidden
// at its end.
#pragma once

#include <cstdint>

#include "dslib/gfx/Manager.h"

namespace dslib {

struct OamEntry {
    uint16_t attr0;
    uint16_t attr1;
    uint16_t attr2;
    int16_t affine;  // one of the four parameters of the entry's affine group
};

class OamTable {
public:
    static constexpr uint32_t kEntries = 128;
    static constexpr uint32_t kAffineGroups = 32;
    static constexpr uint16_t kModeMask = 0x0300;
    static constexpr uint16_t kModeHidden = 0x0200;

    void init(uint32_t destination);
    void deinit();
    void clear();
    // Copies the three attributes into the next entry. Beyond 128 entries nothing is copied.
    void add(const OamEntry* entry);
    uint32_t getFreeAffineEntry();
    void freeAffineEntry(uint32_t index);
    // Scales in 8.8 fixed point (256 = 1.0); a zero scale gives 0 (division never traps).
    void scale(uint32_t group, uint32_t scaleX, uint32_t scaleY);
    void postFrame();

    OamEntry m_entries[kEntries] = {};
    bool m_enabled = false;
    uint8_t m_used = 0;
    uint8_t m_bound = kEntries;
    uint32_t m_destination = 0;
    uint32_t m_affineMask = 0;
};

class OamManager : public Manager {
public:
    static constexpr uint32_t kMainDestination = 0x07000000;
    static constexpr uint32_t kSubDestination = 0x07000400;

    OamManager() = default;
    ~OamManager() override = default;
    OamManager(const OamManager&) = delete;
    OamManager& operator=(const OamManager&) = delete;

    void initMain()
    {
        m_enabled = true;
        m_main.init(kMainDestination);
    }
    void initSub()
    {
        m_enabled = true;
        m_sub.init(kSubDestination);
    }
    void deinitMain() { m_main.deinit(); }
    void deinitSub() { m_sub.deinit(); }
    void clear()
    {
        m_main.clear();
        m_sub.clear();
    }
    void addToMain(const OamEntry* entry) { m_main.add(entry); }
    void addToSub(const OamEntry* entry) { m_sub.add(entry); }
    void postFrame()
    {
        if (m_main.m_enabled) m_main.postFrame();
        if (m_sub.m_enabled) m_sub.postFrame();
    }

    OamTable m_main;
    OamTable m_sub;
};

}  // namespace dslib
