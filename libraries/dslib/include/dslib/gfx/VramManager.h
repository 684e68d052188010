// Base of the emulated video-memory managers: a keyed table of 2048 resident blocks or textures with
// per-frame idle counting, and a block allocator over emulated video memory.
#pragma once

#include <cstdint>

#include "dslib/gfx/Manager.h"

namespace dslib {

// One resident texture or block; all zero when free.
struct TextureSlot {
    uint32_t key;         // 0 marks a free slot
    uint32_t idleFrames;  // post-frame steps since the last use
    const void* data;     // pixels of the last upload (not owned); a new pointer means new pixels
    uint32_t glName;
    uint32_t size;        // texture cache: bytes << 1 (bit 0 a flag, clear here); allocator: the block handle
    uint32_t pixelType;
    uint32_t width;
    uint32_t height;
    char* name;           // debug name, freed with the slot
};

class VramManager : public Manager {
public:
    static constexpr uint32_t kSlotCount = 2048;
    static constexpr uint32_t kSlotMask = kSlotCount - 1;
    static constexpr uint32_t kIdleLimit = 180;
    static constexpr uint32_t kNodeCount = 64;
    static constexpr uint32_t kPendingCount = 128;
    static constexpr uint32_t kSizeFlag = 1;  // the "dying" flag in a texture slot's size field

    struct FreeNode {
        uint16_t start;  // 16-byte units
        uint16_t size;
        int8_t previous;
        int8_t next;
    };

    struct PendingUpload {
        uint32_t handle;
        const void* data;
    };

    VramManager();
    ~VramManager() override;
    VramManager(const VramManager&) = delete;
    VramManager& operator=(const VramManager&) = delete;

    static uint32_t homeSlot(uint32_t key) { return (key >> 5) & kSlotMask; }

    // Probes from the key's home slot: true with the key's slot, or false with the free slot where it
    // would go. A full table without the key gives false and kSlotCount.
    bool findBlock(uint32_t key, uint32_t& slot) const;

    // The emulated memory is never set up on this platform, so the free list stays empty.
    void init(int) {}
    uint32_t allocVram(uint32_t bytes);
    int findFreeVram(uint32_t units);
    void addFreeVram(uint32_t start, uint32_t size);
    uint32_t add(uint32_t key, const void* data, uint32_t size, const char* name);
    void remove(uint32_t key);
    void removeIndex(uint32_t slot);

    uint32_t getFreeBytes() const;
    uint32_t getAllocBytes() const;
    uint32_t getUsedBytes() const;
    bool check() const { return true; }
    uint32_t optimizeSpace() { return 0; }
    uint32_t optimizeGaps() { return 0; }
    void preFrame() { optimizeGaps(); }
    void postFrame();
    void deinit();
    void print() const;

    const TextureSlot& getSlot(uint32_t index) const { return m_slots[index]; }
    uint16_t getSlotCount() const { return m_slotCount; }
    uint32_t getFailureCount() const { return m_failCount; }
    uint32_t getFailureFrames() const { return m_failFrames; }
    uint16_t getPendingCount() const { return m_pendingCount; }

protected:
    // The first occupied slot at or after `from`, or kSlotCount: the per-frame passes visit only what
    // is resident, in slot order, and read the table afresh at each step, so a pass that frees slots
    // sees the table as it is then.
    uint32_t nextOccupied(uint32_t from) const;
    // Marks a slot whose key was just written as occupied and counts it.
    void occupy(uint32_t slot);
    // Clears a slot (its name freed) and its mark; the count goes down.
    void clearSlot(uint32_t slot);

    // Frees an occupied slot and moves later entries of its probe chain up so that every key stays
    // reachable from its home slot.
    void freeSlot(uint32_t slot);
    void appendPending(uint32_t handle, const void* data);

    TextureSlot m_slots[kSlotCount];
    uint32_t m_occupied[kSlotCount / 32];  // one bit per slot with a key
    uint16_t m_slotCount = 0;
    uint32_t m_idleLimit = kIdleLimit;
    uint32_t m_failCount = 0;
    uint32_t m_failFrames = 0;

    FreeNode m_nodes[kNodeCount];
    int8_t m_nodeStack[kNodeCount];
    uint8_t m_nodeTop = kNodeCount;
    int8_t m_freeHead = -1;

    PendingUpload m_pending[kPendingCount];
    uint16_t m_pendingCount = 0;

private:
    int8_t takeNode();
    void returnNode(int8_t node);
};

}  // namespace dslib
