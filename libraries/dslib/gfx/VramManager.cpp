/*
 * Tracks textures placed in a VRAM region. An open-addressed hash table of slots maps each nonzero
 * key to a handle that packs the block's size and start in 16-byte units; key 0 marks an empty
 * slot. Free VRAM is a start-sorted, doubly linked list of ranges drawn from a fixed node pool,
 * and spare node indices sit on a stack. add finds or allocates a block and records the upload in
 * a pending list, while remove returns the range and closes the hole in the probe chain. postFrame
 * ages every slot, and a bitmap of occupied slots drives every walk over the table.
 */
#include "dslib/gfx/VramManager.h"

#include <cstring>

#include "dslib/scene/RootObject.h"
#include "sdk/os.h"

namespace dslib {

VramManager::VramManager()
{
    std::memset(m_slots, 0, sizeof m_slots);
    std::memset(m_occupied, 0, sizeof m_occupied);
    std::memset(m_nodes, 0, sizeof m_nodes);
    std::memset(m_pending, 0, sizeof m_pending);
    for (uint32_t i = 0; i < kNodeCount; ++i) m_nodeStack[i] = static_cast<int8_t>(i);
}

VramManager::~VramManager()
{
    // Only occupied slots own a name array. After deinit those pointers are already null.
    for (uint32_t i = nextOccupied(0); i < kSlotCount; i = nextOccupied(i + 1)) delete[] m_slots[i].name;
}

uint32_t VramManager::nextOccupied(uint32_t from) const
{
    if (from >= kSlotCount) return kSlotCount;
    uint32_t word = from >> 5;
    // Bits below `from` in its word are masked off. For example, from 37 looks at word 1 starting
    // at bit 5, then at whole later words. Returning kSlotCount is what ends every walk loop.
    uint32_t bits = m_occupied[word] & (~0u << (from & 31));
    while (bits == 0) {
        if (++word == kSlotCount / 32) return kSlotCount;
        bits = m_occupied[word];
    }
    return (word << 5) | static_cast<uint32_t>(__builtin_ctz(bits));
}

void VramManager::occupy(uint32_t slot)
{
    m_occupied[slot >> 5] |= 1u << (slot & 31);
    ++m_slotCount;
}

void VramManager::clearSlot(uint32_t slot)
{
    delete[] m_slots[slot].name;
    std::memset(&m_slots[slot], 0, sizeof m_slots[slot]);
    m_occupied[slot >> 5] &= ~(1u << (slot & 31));
    --m_slotCount;
}

bool VramManager::findBlock(uint32_t key, uint32_t& slot) const
{
    uint32_t i = homeSlot(key);
    // Linear probing wraps with kSlotMask. An empty slot (key 0) ends the chain and is reported as
    // the place where a new key would go.
    for (uint32_t step = 0; step < kSlotCount; ++step, i = (i + 1) & kSlotMask) {
        if (m_slots[i].key == key) {
            slot = i;
            return true;
        }
        if (m_slots[i].key == 0) {
            slot = i;
            return false;
        }
    }
    // Every slot is taken by another key: the probe must stop here rather than run on.
    slot = kSlotCount;
    return false;
}

static bool cyclicallyWithin(uint32_t home, uint32_t freed, uint32_t position)
{
    // Whether home lies after freed and at or before position, going round the table.
    if (freed <= position) return home > freed && home <= position;
    // For example, freed 5 and position 8 test 5 < home <= 8. For a wrapped cluster with freed 30
    // and position 2, homes above 30 or at most 2 are accepted.
    return home > freed || home <= position;
}

void VramManager::freeSlot(uint32_t slot)
{
    clearSlot(slot);
    uint32_t freed = slot;
    // Backward-shift deletion walks the rest of the cluster after the hole. An entry whose home
    // lies in (freed, j] would land before its home if moved, so it stays. Any other entry moves
    // into the hole, and its old place becomes the new hole. This keeps every remaining key
    // reachable by findBlock without tombstones.
    for (uint32_t j = (slot + 1) & kSlotMask; j != slot && m_slots[j].key != 0; j = (j + 1) & kSlotMask) {
        if (cyclicallyWithin(homeSlot(m_slots[j].key), freed, j)) continue;
        m_slots[freed] = m_slots[j];
        std::memset(&m_slots[j], 0, sizeof m_slots[j]);
        // Bits are moved directly rather than through occupy and clearSlot, so a move leaves
        // m_slotCount unchanged.
        m_occupied[freed >> 5] |= 1u << (freed & 31);
        m_occupied[j >> 5] &= ~(1u << (j & 31));
        freed = j;
    }
}

int8_t VramManager::takeNode()
{
    // With no spare node, optimizeGaps runs, but this call still fails with -1.
    if (m_nodeTop == 0) {
        optimizeGaps();
        return -1;
    }
    return m_nodeStack[--m_nodeTop];
}

void VramManager::returnNode(int8_t node)
{
    // Negative indices and pushes onto a full stack are ignored.
    if (node >= 0 && m_nodeTop < kNodeCount) m_nodeStack[m_nodeTop++] = node;
}

int VramManager::findFreeVram(uint32_t units)
{
    int best = -1;
    // Best fit: an exact size returns at once; otherwise the smallest larger range wins, or -1 if
    // nothing fits.
    for (int8_t n = m_freeHead; n >= 0; n = m_nodes[n].next) {
        if (m_nodes[n].size == units) return n;
        if (m_nodes[n].size > units && (best < 0 || m_nodes[n].size < m_nodes[best].size)) best = n;
    }
    return best;
}

uint32_t VramManager::allocVram(uint32_t bytes)
{
    // Example: 100 bytes round up to 7 units (112 bytes). A size above 0xFFFF units cannot fit in
    // the handle's upper half, so it fails.
    const uint64_t units = (uint64_t(bytes) + 15) / 16;
    if (units == 0 || units > 0xFFFF) return 0;
    const int n = findFreeVram(static_cast<uint32_t>(units));
    if (n < 0) return 0;
    FreeNode& node = m_nodes[n];
    const uint32_t start = node.start;
    // The block is taken from the front of the range. An exact fit unlinks the node and returns it
    // to the pool.
    if (node.size > units) {
        node.start = static_cast<uint16_t>(node.start + units);
        node.size = static_cast<uint16_t>(node.size - units);
    } else {
        if (node.previous >= 0) m_nodes[node.previous].next = node.next;
        else m_freeHead = node.next;
        if (node.next >= 0) m_nodes[node.next].previous = node.previous;
        returnNode(static_cast<int8_t>(n));
    }
    // The handle holds units from bit 16 up and the start shifted left by one below that. For
    // example, 7 units at start 3 give 0x00070006. Because units is at least 1, a real handle is
    // never 0, so 0 can signal failure.
    return (static_cast<uint32_t>(units) << 16) | (start << 1);
}

void VramManager::addFreeVram(uint32_t start, uint32_t size)
{
    if (size == 0) return;
    int8_t last = -1;  // the last node with a smaller start
    for (int8_t n = m_freeHead; n >= 0; n = m_nodes[n].next) {
        FreeNode& node = m_nodes[n];
        // The list is sorted by start. A block that ends where a node starts grows that node
        // downward, then merges it into its predecessor if the two now touch.
        if (start + size == node.start) {
            node.start = static_cast<uint16_t>(start);
            node.size = static_cast<uint16_t>(node.size + size);
            const int8_t p = node.previous;
            if (p >= 0 && m_nodes[p].start + m_nodes[p].size == node.start) {
                m_nodes[p].size = static_cast<uint16_t>(m_nodes[p].size + node.size);
                m_nodes[p].next = node.next;
                if (node.next >= 0) m_nodes[node.next].previous = p;
                returnNode(n);
            }
            return;
        }
        // Example: freeing [10,20) between [0,10) and [20,30) first matches [0,10), which becomes
        // [0,20), then absorbs [20,30) into [0,30), and the freed node goes back to the pool.
        if (uint32_t(node.start) + node.size == start) {
            node.size = static_cast<uint16_t>(node.size + size);
            const int8_t x = node.next;
            if (x >= 0 && uint32_t(node.start) + node.size == m_nodes[x].start) {
                node.size = static_cast<uint16_t>(node.size + m_nodes[x].size);
                node.next = m_nodes[x].next;
                if (node.next >= 0) m_nodes[node.next].previous = n;
                returnNode(x);
            }
            return;
        }
        if (node.start < start) last = n;
    }
    // With no adjacent range, a new node is linked after `last`, keeping the list in start order.
    const int8_t n = takeNode();
    if (n < 0) return;  // no node left: the block is lost to the allocator, as the pool allows
    FreeNode& node = m_nodes[n];
    node.start = static_cast<uint16_t>(start);
    node.size = static_cast<uint16_t>(size);
    node.previous = last;
    node.next = last >= 0 ? m_nodes[last].next : m_freeHead;
    if (node.next >= 0) m_nodes[node.next].previous = n;
    if (last >= 0) m_nodes[last].next = n;
    else m_freeHead = n;
}

void VramManager::appendPending(uint32_t handle, const void* data)
{
    // Nothing empties the list on this platform; once full, further uploads are not recorded.
    if (m_pendingCount < kPendingCount) m_pending[m_pendingCount++] = {handle, data};
}

uint32_t VramManager::add(uint32_t key, const void* data, uint32_t size, const char* name)
{
    (void)name;
    // Key 0 is refused because it marks empty slots.
    if (key == 0) return 0;
    uint32_t slot = 0;
    if (findBlock(key, slot)) {
        TextureSlot& s = m_slots[slot];
        s.idleFrames = 0;
        // A known key with new data keeps its handle and queues a re-upload. The same data only
        // resets the slot's idle count.
        if (s.data != data) {
            s.data = data;
            appendPending(s.size, data);
        }
        return s.size;
    }
    optimizeSpace();
    const uint32_t handle = allocVram(size);
    if (handle == 0) {
        // Counted so that postFrame can turn failures into a run of failing frames.
        ++m_failCount;
        return 0;
    }
    // When the table is full, the table is printed and the new allocation is given back.
    if (m_slotCount >= kSlotCount || slot >= kSlotCount) {
        print();
        addFreeVram((handle >> 1) & 0x7FFF, handle >> 16);
        return 0;
    }
    TextureSlot& s = m_slots[slot];
    s.key = key;
    s.idleFrames = 0;
    s.data = data;
    s.size = handle;
    occupy(slot);
    appendPending(handle, data);
    return handle;
}

void VramManager::remove(uint32_t key)
{
    uint32_t slot = 0;
    if (key == 0 || !findBlock(key, slot)) return;
    const uint32_t handle = m_slots[slot].size;
    addFreeVram((handle >> 1) & 0x7FFF, handle >> 16);
    // freeSlot clears the slot, then shifts later entries of its cluster back.
    freeSlot(slot);
}

void VramManager::removeIndex(uint32_t slot)
{
    if (slot >= kSlotCount || m_slots[slot].key == 0) return;
    const uint32_t handle = m_slots[slot].size;
    addFreeVram((handle >> 1) & 0x7FFF, handle >> 16);
    clearSlot(slot);
}

uint32_t VramManager::getFreeBytes() const
{
    uint32_t total = 0;
    for (int8_t n = m_freeHead; n >= 0; n = m_nodes[n].next) total += uint32_t(m_nodes[n].size) * 16;
    return total;
}

uint32_t VramManager::getAllocBytes() const
{
    uint32_t total = 0;
    for (uint32_t i = nextOccupied(0); i < kSlotCount; i = nextOccupied(i + 1)) total += (m_slots[i].size >> 16) * 16;
    return total;
}

uint32_t VramManager::getUsedBytes() const
{
    uint32_t total = 0;
    for (uint32_t i = nextOccupied(0); i < kSlotCount; i = nextOccupied(i + 1)) {
        // Counts only slots used within the last m_idleLimit frames; getAllocBytes counts all
        // occupied slots.
        if (m_slots[i].idleFrames <= m_idleLimit) total += (m_slots[i].size >> 16) * 16;
    }
    return total;
}

void VramManager::postFrame()
{
    // m_failFrames counts consecutive frames with at least one failed add, and one clean frame
    // resets it to 0. Every occupied slot then ages by one frame; add resets the age of a slot it
    // finds.
    if (m_failCount != 0) {
        ++m_failFrames;
        m_failCount = 0;
    } else {
        m_failFrames = 0;
    }
    for (uint32_t i = nextOccupied(0); i < kSlotCount; i = nextOccupied(i + 1)) ++m_slots[i].idleFrames;
}

void VramManager::deinit()
{
    // Guarded by m_enabled so that names are deleted only once. The pointers are nulled so that
    // the destructor's deletes do nothing.
    if (!m_enabled) return;
    for (uint32_t i = nextOccupied(0); i < kSlotCount; i = nextOccupied(i + 1)) {
        delete[] m_slots[i].name;
        m_slots[i].name = nullptr;
    }
    m_enabled = false;
}

void VramManager::print() const
{
    OSi_Printf("\nUsed VRAM, frame %u (%u blocks):\n-------------------------------------------\n",
               RootObject::ms_frameCount, unsigned(m_slotCount));
    uint32_t total = 0;
    for (uint32_t i = nextOccupied(0); i < kSlotCount; i = nextOccupied(i + 1)) {
        const TextureSlot& s = m_slots[i];
        OSi_Printf("KEY: 0x%08X fmt 0x%04X SIZE: %7uB %4u x %4u inactive: %5u frames (%s%s) -- %s\n", s.glName,
                   s.pixelType, s.size >> 1, s.width, s.height, s.idleFrames,
                   s.idleFrames > m_idleLimit ? "Unused" : "Used", (s.size & kSizeFlag) ? " dying" : "",
                   s.name ? s.name : "NULL");
        total += s.size >> 1;
    }
    OSi_Printf("TotalSize: %u\n", total);
    OSi_Printf("========================================\n");
}

}  // namespace dslib
