/*
 * Hands out consecutive, alignment-rounded space in a sprite VRAM bank and queues DMA copies of
 * the data into it.
 */
#include "dslib/gfx/SpriteVramManager.h"

#include "dslib/core/GlobalTable.h"
#include "platform/vblank/DmaList.h"

namespace dslib {

void SpriteVramBank::init(uint32_t alignment, uint32_t base, uint32_t size)
{
    m_alignment = static_cast<uint8_t>(alignment);
    m_base = base;
    m_size = static_cast<uint16_t>(size);
    m_used = 0;
    m_shift = 0;
    // m_shift is log2 of a power-of-two alignment, so 32 gives 5, and 0 or 1 gives 0.
    for (uint32_t a = m_alignment; a > 1; a >>= 1) ++m_shift;
}

uint32_t SpriteVramBank::add(const void* data, uint32_t length)
{
    // Returns the start in alignment units before advancing; with alignment 32, m_used 64 and
    // length 100, it returns 2 and moves m_used to 192.
    const uint32_t first = m_used >> m_shift;
    const uint64_t align = m_alignment ? m_alignment : 1;
    const uint64_t step = (uint64_t(length) + align - 1) / align * align;
    // The handheld never checked the size; a bank that would overflow accepts nothing more.
    if (m_size != 0 && m_used + step > m_size) return first;
    if (theDSLib.m_pDmaList) {
        theDSLib.m_pDmaList->add(data, reinterpret_cast<void*>(uintptr_t(m_base) + m_used), length,
                                 DmaList::TRANSFER_TEXTURE);
    }
    m_used = static_cast<uint32_t>(m_used + step);
    return first;
}

}  // namespace dslib
