/*
 * Loads a parameter record: readRecord checks a 6-byte head whose bytes 2 to 5 give a
 * little-endian body size, reads that body and hands it to parseBody, which turns each entry into
 * a Param appended under its name's hash. Any read that runs past the body or file gives nullptr,
 * which readRecord logs and loadData also reports as a damaged table. Once the file is open,
 * readRecord closes it on every path.
 */
#include "dslib/resource/RdtParamsResourceLoader.h"

#include <cstring>
#include <memory>
#include <new>

#include "dslib/core/ByteReader.h"
#include "dslib/resource/ParamsResourceData.h"
#include "sdk/os.h"

namespace dslib {

RdtParamsResourceLoader::RdtParamsResourceLoader(RdtResourceFactory* factory, const File* file, unsigned offset)
    : RdtResourceLoader(factory, file, offset, ResourceData::KIND_PARAMS)
{
}

RdtParamsResourceLoader::~RdtParamsResourceLoader()
{
    deleteData();
}

ResourceData* RdtParamsResourceLoader::loadData() const
{
    if (getFile() == nullptr) {
        return nullptr;
    }
    ParamsResourceData* data = readRecord(*getFile(), getOffset());
    if (data == nullptr) {
        reportTableDamaged("a parameter record");
    }
    return data;
}

ParamsResourceData* RdtParamsResourceLoader::readRecord(File& file, unsigned offset)
{
    if (!file.isOpen() && !file.open(nullptr)) {
        return nullptr;
    }
    const uint64_t length = file.getLength();
    uint8_t head[6];
    ParamsResourceData* data = nullptr;
    // Summed in 64 bits so an offset near the 32-bit limit cannot wrap below the length.
    if (uint64_t(offset) + sizeof(head) <= length) {
        file.setPosition(static_cast<int>(offset), File::Start);
        if (file.readRaw(head, sizeof(head)) == sizeof(head)) {
            const uint32_t size = uint32_t(head[2]) | uint32_t(head[3]) << 8 | uint32_t(head[4]) << 16 |
                                  uint32_t(head[5]) << 24;
            // The body size is checked against the file before anything is allocated for it.
            if (uint64_t(offset) + sizeof(head) + size <= length) {
                // At least one byte is allocated for an empty body; with nothrow a failed
                // allocation leaves body null and the record unread.
                std::unique_ptr<uint8_t[]> body(new (std::nothrow) uint8_t[size == 0 ? 1 : size]);
                if (body && file.readRaw(body.get(), size) == size) {
                    data = parseBody(body.get(), size);
                }
            }
        }
    }
    if (data == nullptr) {
        OSi_Printf("RdtParamsResourceLoader: parameter record at %u does not fit its file\n", offset);
    }
    file.close();
    return data;
}

ParamsResourceData* RdtParamsResourceLoader::parseBody(const uint8_t* body, uint32_t size)
{
    ByteReader reader(body, size);
    uint16_t nameLength = 0;
    uint16_t entryCount = 0;
    // The body opens with a length-prefixed name and 4 more bytes, both skipped, then the entry
    // count.
    if (!reader.u16(nameLength) || !reader.take(nameLength) || !reader.take(4) || !reader.u16(entryCount)) {
        return nullptr;
    }
    // Held in unique_ptr so an entry that fails frees the data and, through its destructor, the
    // Params appended so far.
    std::unique_ptr<ParamsResourceData> data(new ParamsResourceData());
    for (uint32_t i = 0; i < entryCount; ++i) {
        uint16_t length = 0;
        uint16_t type = 0;
        uint16_t subIndex = 0;
        uint16_t frame = 0;
        const uint8_t* name = nullptr;
        if (!reader.u16(length) || (name = reader.take(length)) == nullptr || !reader.u16(type) ||
            !reader.u16(subIndex) || !reader.u16(frame)) {
            return nullptr;
        }
        // Text values carry their own u16 length after the entry head instead of a fixed width.
        const bool text = type == Param::TYPE_TEXT || type == Param::TYPE_TEXT2;
        uint32_t valueSize = Param::valueSize(type);
        if (text) {
            uint16_t textLength = 0;
            if (!reader.u16(textLength)) {
                return nullptr;
            }
            valueSize = textLength;
        }
        const uint8_t* value = reader.take(valueSize);
        if (value == nullptr) {
            return nullptr;
        }
        // Text gets a terminating zero: a 5-byte text is stored as a 6-byte Param.
        const uint32_t stored = text ? valueSize + 1 : valueSize;
        uint8_t* bytes = new uint8_t[stored];
        std::memcpy(bytes, value, valueSize);
        if (text) {
            bytes[valueSize] = 0;
        }
        // frame and subIndex are read unsigned and kept as int16_t, so 0xFFFF becomes -1.
        data->append(ParamsResourceData::hashName(reinterpret_cast<const char*>(name), length),
                     static_cast<int16_t>(frame), static_cast<int16_t>(subIndex), new Param(type, bytes, stored));
    }
    data->sortLists();
    return data.release();
}

}  // namespace dslib
