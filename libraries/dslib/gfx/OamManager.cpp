/*
 * Collects sprite attribute entries during a frame and queues the whole table for DMA to the
 * address given to init. postFrame hides every slot from the used count up to the bound, so no
 * slot filled in an earlier, longer frame stays visible. Affine groups are handed out from a bit
 * mask. Each group's four parameters sit in the affine fields of four consecutive entries.
 */
#include "dslib/gfx/OamManager.h"

#include "dslib/core/GlobalTable.h"
#include "platform/vblank/DmaList.h"

namespace dslib {

void OamTable::init(uint32_t destination)
{
    m_destination = destination;
    clear();
    m_enabled = true;
}

void OamTable::deinit()
{
    clear();
    m_enabled = false;
    m_destination = 0;
}

void OamTable::clear()
{
    m_affineMask = 0;
    m_bound = kEntries;
    m_used = 0;
}

void OamTable::add(const OamEntry* entry)
{
    // Once the table is full, further entries are dropped. Only the attribute words are copied, so
    // the slot's affine field is kept.
    if (entry == nullptr || m_used >= kEntries) return;
    OamEntry& e = m_entries[m_used++];
    e.attr0 = entry->attr0;
    e.attr1 = entry->attr1;
    e.attr2 = entry->attr2;
}

uint32_t OamTable::getFreeAffineEntry()
{
    // Claims the lowest free group. kAffineGroups means none is free, and scale and
    // freeAffineEntry ignore that value.
    for (uint32_t i = 0; i < kAffineGroups; ++i) {
        if ((m_affineMask & (1u << i)) == 0) {
            m_affineMask |= 1u << i;
            return i;
        }
    }
    return kAffineGroups;
}

void OamTable::freeAffineEntry(uint32_t index)
{
    if (index < kAffineGroups) m_affineMask &= ~(1u << index);
}

void OamTable::scale(uint32_t group, uint32_t scaleX, uint32_t scaleY)
{
    if (group >= kAffineGroups) return;
    const int32_t x = static_cast<int32_t>(scaleX), y = static_cast<int32_t>(scaleY);
    // The diagonal takes each scale's inverse, with no rotation terms: scale 512 gives 65536 / 512
    // = 128. A scale of 0 gives 0.
    m_entries[4 * group + 0].affine = static_cast<int16_t>(x ? 65536 / x : 0);
    m_entries[4 * group + 1].affine = 0;
    m_entries[4 * group + 2].affine = 0;
    m_entries[4 * group + 3].affine = static_cast<int16_t>(y ? 65536 / y : 0);
}

void OamTable::postFrame()
{
    for (uint32_t i = m_used; i < m_bound && i < kEntries; ++i) {
        m_entries[i].attr0 = static_cast<uint16_t>((m_entries[i].attr0 & ~kModeMask) | kModeHidden);
    }
    m_used = 0;
    m_bound = kEntries;
    // Without a DMA list the table is still reset, but nothing is copied.
    if (theDSLib.m_pDmaList) {
        theDSLib.m_pDmaList->add(m_entries, reinterpret_cast<void*>(uintptr_t(m_destination)), sizeof m_entries,
                                 DmaList::TRANSFER_TEXTURE);
    }
}

}  // namespace dslib
