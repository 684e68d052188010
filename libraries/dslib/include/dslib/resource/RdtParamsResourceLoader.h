// Loader of a parameter record of the resource-table file.
#pragma once

#include <cstdint>

#include "dslib/resource/RdtResourceLoader.h"

namespace dslib {

class ParamsResourceData;

class RdtParamsResourceLoader : public RdtResourceLoader {
public:
    RdtParamsResourceLoader(RdtResourceFactory* factory, const File* file, unsigned offset);
    ~RdtParamsResourceLoader() override;

    // The record's parameters; null when the record does not fit the file or its entries overrun it.
    ResourceData* loadData() const override;

    // Reads the record at offset of an open or closed file (left closed).
    static ParamsResourceData* readRecord(File& file, unsigned offset);
    // Parses a record body; null when an entry runs past its end.
    static ParamsResourceData* parseBody(const uint8_t* body, uint32_t size);
};

}  // namespace dslib
