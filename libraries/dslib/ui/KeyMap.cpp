#include "dslib/ui/KeyMap.h"

#include <cstring>

#include "dslib/core/GlobalTable.h"
#include "dslib/resource/BinaryResourceData.h"
#include "dslib/resource/BinaryTable.h"
#include "dslib/resource/ResourceManager.h"
#include "dslibi/dslibi.h"
#include "sdk/os.h"

namespace dslib {

std::string AsciiMap::imageName() const { return std::string(image, strnlen(image, sizeof image)); }

bool KeyMap::read(uint8_t const* data, uint32_t size, std::string* fault) {
    m_records.clear();
    auto refuse = [fault](std::string const& why) {
        if (fault != nullptr) {
            *fault = why;
        }
        return false;
    };
    if (data == nullptr || size < kHeaderSize) {
        return refuse("shorter than its head");
    }
    // The count is byte 0 alone; bytes 1 to 3 are not read (a 32-bit row count of up to 255 keys
    // reads the same).
    uint32_t const count = data[0];
    if (count > (size - kHeaderSize) / kRecordSize) {
        return refuse(std::to_string(count) + " keys do not fit in " + std::to_string(size) + " bytes");
    }
    std::vector<AsciiMap> records(count);
    if (count != 0) {
        std::memcpy(records.data(), data + kHeaderSize, count * kRecordSize);
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (std::memchr(records[i].image, 0, sizeof records[i].image) == nullptr) {
            return refuse("the image name of key " + std::to_string(i) + " has no end");
        }
    }
    m_records.swap(records);
    return true;
}

bool KeyMap::load(std::string const& name) {
    m_records.clear();
    ResourceManager* manager = theDSLib.m_pResourceManager;
    ResourceRef<BinaryResourceData, 1> resource;
    if (manager != nullptr) {
        resource = manager->getNonSafe(name);
    }
    BinaryResourceData const* data = resource.getData();
    if (data == nullptr) {
        OSi_Printf("KeyMap: %s is missing\n", name.c_str());
        DSLIBI_ReportMissingData(DSLIBI_DATA_TABLE, name.c_str(), "not found");
        return false;
    }
    // A file that could not be read at all was reported by its loader.
    if (data->data() == nullptr) {
        OSi_Printf("KeyMap: %s cannot be read, treated as missing\n", name.c_str());
        return false;
    }
    std::string fault;
    const bool readable = read(data->data(), data->size(), &fault);
    if (!readable) {
        OSi_Printf("KeyMap: %s is damaged (%s), treated as missing\n", name.c_str(), fault.c_str());
    }
    // Its size against its count is checked as every binary table's is; a fault inside keys that fit
    // (an image name without its end) is named by itself.
    const uint32_t count = data->size() < kHeaderSize ? 0 : data->data()[0];
    if (checkBinaryTable(name.c_str(), data->size(), count, kRecordSize) && !readable) {
        DSLIBI_ReportMissingData(DSLIBI_DATA_TABLE, name.c_str(), ("damaged: " + fault).c_str());
    }
    return readable;
}

}  // namespace dslib
