// A sprite's named parameters: CRC-32 of the lower-cased name → values tagged with frame and sub-index.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "dslib/resource/Param.h"
#include "dslib/resource/ResourceData.h"

namespace dslib {

class ParamsResourceData : public ResourceData {
public:
    struct ParamInfo {
        int16_t frame;
        int16_t subIndex;
        Param* param;  // owned by the data
    };
    // Each list is sorted by frame, then sub-index; the whole sprite's values have frame and sub-index -1.
    using ParamMap = std::map<uint32_t, std::vector<ParamInfo>>;

    ParamsResourceData() : ResourceData(KIND_PARAMS) {}
    ~ParamsResourceData() override;

    static bool acceptsKind(uint32_t kind) { return kind == KIND_PARAMS; }

    // CRC-32 of the length bytes of name with A to Z lowered.
    static uint32_t hashName(const char* name, unsigned length);

    unsigned getTotalSize() const override;

    // Appends a value to the list of its name (the list is sorted by sortLists).
    void append(uint32_t hash, int16_t frame, int16_t subIndex, Param* param);
    void sortLists();

    const ParamMap& getParams() const { return m_params; }
    // The value of the name for this frame and sub-index, null when not set.
    const Param* find(uint32_t hash, int16_t frame, int16_t subIndex) const;

private:
    ParamMap m_params;
};

}  // namespace dslib
