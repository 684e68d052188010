/*
 * Holds a record's parameters keyed by the CRC-32 of their lowercased names, each key owning a
 * list of frame, subIndex and Param entries. Loaders call append for every entry and then
 * sortLists once, after which find looks up a hash and scans its list for an exact frame and
 * subIndex pair. Every Param held is owned here and deleted with the object.
 */
#include "dslib/resource/ParamsResourceData.h"

#include <algorithm>
#include <vector>

#include "dslib/core/Utils.h"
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
    // Lowered a piece at a time on the stack: a sprite's parameters are looked up by name whenever it
    // changes animation, and that must not allocate.
    if (sCRCINIT == 0) {
        // Fills the shared CRC table when sCRCINIT shows it is not yet built.
        MATH_CRC32InitTable(Math::g_crc32Table);
    }
    u32 context;
    MATH_CRC32Init(&context);
    uint8_t lowered[64];
    for (unsigned done = 0; done < length;) {
        // Pieces are at most 64 bytes: a 150-byte name is lowered and fed as 64, 64 and 22, which
        // gives the same CRC as one pass over the whole lowered name.
        const unsigned piece = std::min(length - done, static_cast<unsigned>(sizeof lowered));
        for (unsigned i = 0; i < piece; ++i) {
            lowered[i] = static_cast<uint8_t>(asciiToLower(static_cast<uint8_t>(name[done + i])));
        }
        MATH_CRC32Update(Math::g_crc32Table, &context, lowered, piece);
        done += piece;
    }
    return MATH_CRC32GetHash(&context);
}

unsigned ParamsResourceData::getTotalSize() const
{
    unsigned total = sizeof(*this);
    for (const auto& entry : m_params) {
        // Counts each list's full capacity, not only its used entries.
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
            // Frame first, then subIndex; stable_sort keeps duplicate pairs in append order, so
            // find returns the one appended first.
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
