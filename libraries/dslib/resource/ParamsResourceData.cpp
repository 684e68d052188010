#include "dslib/resource/ParamsResourceData.h"

#include <algorithm>
#include <vector>

#include "dslib/core/math/Math.h"
#include "sdk/crc32.h"

namespace dslib {

ParamsResourceData::~ParamsResourceData()
{
    for (auto& entry : m_params) {
        for (ParamInfo& info : entry.second) {
            delete info.param;
        }
    }
}

uint32_t ParamsResourceData::hashName(const char* name, unsigned length)
{
    std::vector<uint8_t> lowered(name, name + length);
    for (uint8_t& c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<uint8_t>(c + ('a' - 'A'));
        }
    }
    return sMATH_CalcCRC32(Math::g_crc32Table, lowered.data(), length);
}

unsigned ParamsResourceData::getTotalSize() const
{
    unsigned total = sizeof(*this);
    for (const auto& entry : m_params) {
        total += static_cast<unsigned>(sizeof(entry) + entry.second.capacity() * sizeof(ParamInfo));
    }
    return total;
}

void ParamsResourceData::append(uint32_t hash, int16_t frame, int16_t subIndex, Param* param)
{
    m_params[hash].push_back(ParamInfo{frame, subIndex, param});
}

void ParamsResourceData::sortLists()
{
    for (auto& entry : m_params) {
        std::stable_sort(entry.second.begin(), entry.second.end(), [](const ParamInfo& a, const ParamInfo& b) {
            return a.frame != b.frame ? a.frame < b.frame : a.subIndex < b.subIndex;
        });
    }
}

const Param* ParamsResourceData::find(uint32_t hash, int16_t frame, int16_t subIndex) const
{
    auto it = m_params.find(hash);
    if (it == m_params.end()) {
        return nullptr;
    }
    for (const ParamInfo& info : it->second) {
        if (info.frame == frame && info.subIndex == subIndex) {
            return info.param;
        }
    }
    return nullptr;
}

}  // namespace dslib
