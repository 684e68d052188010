/*
 * Holds a binary resource's bytes, either borrowed from a file or owned on a heap, and shows them
 * through a BlobView that skips any relocation header. setBlock checks the block and records where
 * its data starts. The destructor frees only owned blocks. clone shares a borrowed block and
 * copies an owned one byte for byte.
 */
#include "dslib/resource/BinaryResourceData.h"

#include <cstring>

#include "sdk/os.h"

namespace dslib {

// The heap stays the first heap id until setBlock records the one the block came from.
BinaryResourceData::BinaryResourceData() : ResourceData(KIND_BINARY), m_heap(Memory::getHeapIds()[0]) {}

BinaryResourceData::~BinaryResourceData()
{
    if (m_owned != 0 && m_block != nullptr) {
        Memory::free(m_block, m_heap);
    }
}

const uint8_t* BinaryResourceData::fixup(const void* block, unsigned size)
{
    BlobView view;
    if (view.open(static_cast<const uint8_t*>(block), size) == BlobView::BAD) {
        return nullptr;
    }
    return view.data();
}

// A refused block leaves the earlier block, size, owner and file as they were.
bool BinaryResourceData::setBlock(const uint8_t* block, uint32_t length, bool owned, tagDMHeapId heap,
                                  const Ref<File>& file)
{
    if (m_view.open(block, length) == BlobView::BAD) {
        OSi_Printf("BinaryResourceData: a blob of %u bytes has relocations outside its data\n", length);
        return false;
    }
    m_block = block;
    m_data = m_view.data();
    m_size = m_view.size();
    m_owned = owned ? 1 : 0;
    m_heap = heap;
    m_file = file;
    return true;
}

ResourceData* BinaryResourceData::clone() const
{
    BinaryResourceData* copy = new BinaryResourceData();
    copy->m_file = m_file;
    copy->m_heap = m_heap;
    copy->m_owned = m_owned;
    if (m_block == nullptr) {
        return copy;
    }
    // Rebuilds the full image length, header included: a header ending at 40 with 100 data bytes
    // gives 140.
    const uint32_t offset = static_cast<uint32_t>(m_data - m_block);
    const uint32_t length = offset + m_size;
    if (m_owned == 0) {
        copy->setBlock(m_block, length, false, m_heap, m_file);
        return copy;
    }
    // The image holds offsets, not addresses, so a byte copy is complete on its own.
    uint8_t* bytes = static_cast<uint8_t*>(Memory::alloc(length + 1u, 4, 0, m_heap));
    // Out of memory yields a copy with no block rather than a null result.
    if (bytes == nullptr) {
        return copy;
    }
    std::memcpy(bytes, m_block, length);
    // Matches the zero the loader puts past an owned block's end.
    bytes[length] = 0;
    copy->setBlock(bytes, length, true, m_heap, m_file);
    return copy;
}

}  // namespace dslib
