// A whole file as a resource: a block of bytes and the usable part of it (the data image of a
// relocatable blob, or the block itself). A block read for the data (owned) has a zero byte one past
// its end, so a text file can be read as a terminated string.
#pragma once

#include <cstdint>

#include "dslib/core/Memory.h"
#include "dslib/core/Ref.h"
#include "dslib/core/file/File.h"
#include "dslib/resource/BlobView.h"
#include "dslib/resource/ResourceData.h"

namespace dslib {

class BinaryResourceData : public ResourceData {
public:
    BinaryResourceData();
    ~BinaryResourceData() override;

    static bool acceptsKind(uint32_t kind) { return kind == KIND_BINARY; }

    // The data image of a blob, the block itself when it is no blob, or null for a blob whose
    // relocations leave its data. Nothing is written: the image keeps its offsets (see BlobView).
    static const uint8_t* fixup(const void* block, unsigned size);

    // Takes the block as this data's contents: a blob's image, or the whole block. False (and the
    // data left empty, the block not taken) for a blob whose relocations leave its data.
    bool setBlock(const uint8_t* block, uint32_t length, bool owned, tagDMHeapId heap, const Ref<File>& file);

    ResourceData* clone() const override;
    unsigned getTotalSize() const override { return m_size + sizeof(*this); }

    const uint8_t* data() const { return m_data; }
    uint32_t size() const { return m_size; }
    const uint8_t* block() const { return m_block; }
    tagDMHeapId heap() const { return m_heap; }
    bool owned() const { return m_owned != 0; }
    const Ref<File>& file() const { return m_file; }
    // Bounds-checked access to the data, relocated offsets included.
    const BlobView& view() const { return m_view; }

private:
    Ref<File> m_file;
    const uint8_t* m_block = nullptr;
    const uint8_t* m_data = nullptr;
    tagDMHeapId m_heap;
    uint32_t m_size = 0;
    uint8_t m_owned = 1;
    BlobView m_view;
};

}  // namespace dslib
