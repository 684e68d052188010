#include "dslib/resource/CarvossaFakeParamsResourceLoader.h"

#include <initializer_list>

#include "dslib/resource/Param.h"
#include "dslib/resource/ParamsResourceData.h"

namespace dslib {

namespace {

// A point or box value as a parameter record stores it: signed 32-bit little-endian values.
Param* makeValue(uint32_t type, std::initializer_list<int32_t> values)
{
    uint8_t* bytes = new uint8_t[values.size() * 4];
    uint8_t* at = bytes;
    for (int32_t value : values) {
        const uint32_t v = static_cast<uint32_t>(value);
        *at++ = uint8_t(v);
        *at++ = uint8_t(v >> 8);
        *at++ = uint8_t(v >> 16);
        *at++ = uint8_t(v >> 24);
    }
    return new Param(type, bytes, static_cast<uint32_t>(values.size() * 4));
}

}  // namespace

CarvossaFakeParamsResourceLoader::CarvossaFakeParamsResourceLoader(uint32_t width, uint32_t height)
    : ResourceLoader(ResourceData::KIND_PARAMS), m_width(width), m_height(height)
{
}

CarvossaFakeParamsResourceLoader::~CarvossaFakeParamsResourceLoader()
{
    // The sprite unloads these parameters before it lets them go; data still here would otherwise leak.
    deleteData();
}

ResourceData* CarvossaFakeParamsResourceLoader::loadData() const
{
    ParamsResourceData* data = new ParamsResourceData();
    data->append(ParamsResourceData::hashName("center", 6), -1, -1, makeValue(Param::TYPE_POINT, {0, 0}));
    data->append(ParamsResourceData::hashName("bounds", 6), -1, -1,
                 makeValue(Param::TYPE_BOX, {0, 0, int32_t(m_width), int32_t(m_height)}));
    data->sortLists();
    return data;
}

}  // namespace dslib
