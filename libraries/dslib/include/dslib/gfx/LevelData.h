// The level record at the start of a level file's data image ("/levels/<name>LevelData.blob"), read in
// place through the bounds-checked view of the blob: the level's size in pixels, its spawn groups and
// its collision block. Pointer fields hold offsets into the image (see BlobView); 0 is a null pointer.
#pragma once

#include <cstdint>

#include "dslib/resource/BlobView.h"

namespace dslib {

class LevelData {
public:
    // Bytes of the record that readers use.
    static constexpr uint32_t kRecordSize = 20;
    // Offsets of the pointer fields within the record.
    static constexpr uint32_t kSpawnGroupsField = 8;
    static constexpr uint32_t kLayersField = 12;
    static constexpr uint32_t kCollisionField = 16;

    explicit LevelData(BlobView const& view) : m_view(view) {}

    BlobView const& view() const { return m_view; }
    // Whether the image holds the whole record; a short one reads as a level of size 0 without
    // spawn groups or collision.
    bool isValid() const { return m_view.contains(0, kRecordSize); }

    uint16_t getWidth() const { return readU16(2); }
    uint16_t getHeight() const { return readU16(4); }
    uint16_t getSpawnGroupCount() const { return readU16(6); }

    // Whether the 32-bit pointer field at fieldOffset (anywhere in the image) holds 0.
    bool isNull(uint32_t fieldOffset) const {
        uint32_t value = 0;
        return !m_view.readU32(fieldOffset, value) || value == 0;
    }
    // The target of a non-null pointer field when length bytes lie there inside the image.
    bool target(uint32_t fieldOffset, uint32_t length, uint32_t& offset) const {
        return !isNull(fieldOffset) && m_view.resolveOffset(fieldOffset, length, offset);
    }

private:
    uint16_t readU16(uint32_t offset) const {
        if (!isValid()) return 0;
        const uint8_t* bytes = m_view.at(offset, 2);
        return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    }

    BlobView m_view;
};

}  // namespace dslib
