// Fuzz target of parameter records: the head, the body size and every entry read from the file.
#include <string>
#include <vector>

#include "dslib/core/Memory.h"
#include "dslib/core/file/RamFile.h"
#include "dslib/core/math/Math.h"
#include "dslib/resource/ParamsResourceData.h"
#include "dslib/resource/RdtParamsResourceLoader.h"
#include "engine_setup.h"
#include "fuzz_target.h"
#include "titlekit/rdt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepareEngineOnce();
    // The input is copied into a buffer of exactly size bytes, and the file reads from that
    // buffer.
    const std::vector<uint8_t> bytes(data, data + size);
    dslib::RamFile file(bytes.data(), unsigned(bytes.size()));
    // Reads one record from offset 0. Null means the record was rejected; a non-null result is
    // deleted here.
    dslib::ParamsResourceData* params = dslib::RdtParamsResourceLoader::readRecord(file, 0);
    if (params != nullptr) {
        // Touch every value the way readers do.
        unsigned sum = params->getTotalSize();
        for (const auto& entry : params->getParams()) {
            for (const auto& info : entry.second) {
                const dslib::Param* p = info.param;
                // Reads each of the getSize values of every parameter; the unsigned sum wraps
                // instead of overflowing.
                for (uint32_t i = 0; i < p->getSize(); ++i) sum += p->getValue()[i];
            }
        }
        (void)sum;
        delete params;
    }
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds() {
    using titlekit::RdtParam;
    const std::vector<RdtParam> params = {RdtParam::point("center", 3, 4), RdtParam::box("bounds", 0, 0, 32, 32),
                                          RdtParam::byte("looping", 1), RdtParam::text("sound", "step", 2, 0),
                                          RdtParam::box("attackbox", 1, 1, 4, 4, 3, 1), RdtParam::other("misc", 9, 7)};
    std::vector<std::vector<uint8_t>> seeds;
    // One record with six parameters of assorted kinds; each damaged seed below starts as a copy
    // of it.
    const std::vector<uint8_t> record = titlekit::encodeParamRecord("Hero", params);
    seeds.push_back(record);
    // The empty case: no name and no parameters.
    seeds.push_back(titlekit::encodeParamRecord("", {}));
    // Keeps the first half, rounded down: a 41-byte record would keep 20 bytes.
    seeds.push_back(std::vector<uint8_t>(record.begin(), record.begin() + record.size() / 2));
    std::vector<uint8_t> longer = record;
    longer[2] = 0xFF;  // a body size past the end
    seeds.push_back(longer);
    std::vector<uint8_t> manyEntries = record;
    // The index works out to byte 16.
    manyEntries[6 + 2 + 4 + 4] = 0xFF;  // more entries than the body holds
    seeds.push_back(manyEntries);
    return seeds;
}
