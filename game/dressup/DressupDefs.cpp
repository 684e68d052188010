#include "game/dressup/DressupDefs.h"

#include <algorithm>
#include <cstdlib>

#include "dslib/core/GlobalTable.h"
#include "dslib/resource/BinaryResourceData.h"
#include "dslib/resource/BinaryTable.h"
#include "dslib/resource/ResourceManager.h"
#include "dslibi/dslibi.h"
#include "sdk/os.h"

namespace game::odgdefs {

void generateRandomNumbers(unsigned count, GenBaseId base, std::vector<unsigned>& out)
{
    if (out.empty()) {
        out.assign(3, 0);
    }
    unsigned wanted = std::min(static_cast<unsigned>(out.size()), count);
    unsigned written = 0;
    // Selection sampling: once the candidates left equal the numbers wanted, every draw succeeds.
    for (unsigned passed = 0; wanted > 0 && passed < count; ++passed) {
        const unsigned left = count - passed;
        if (static_cast<unsigned>(std::rand()) % left < wanted) {
            out[written++] = base + passed;
            --wanted;
        }
    }
}

bool readTableRows(const char* path, uint32_t rowSize, std::vector<uint8_t>& rows, uint32_t& count)
{
    rows.clear();
    count = 0;
    dslib::ResourceManager* manager = theDSLib.m_pResourceManager;
    dslib::ResourceRef<dslib::BinaryResourceData, 1> resource;
    if (manager != nullptr) {
        resource = manager->getNonSafe(path);
    }
    const dslib::BinaryResourceData* data = resource.getData();
    if (data == nullptr) {
        OSi_Printf("odgdefs: %s is missing\n", path);
        DSLIBI_ReportMissingData(DSLIBI_DATA_TABLE, path, "not found");
        return false;
    }
    // A file that could not be read at all (no bytes) was reported by its loader.
    if (data->data() == nullptr) {
        return false;
    }
    const uint8_t* bytes = data->data();
    const uint32_t rowCount = dslib::binaryTableCount(bytes, data->size());
    dslib::checkBinaryTable(path, data->size(), rowCount, rowSize);
    // The count is outside data: the rows it promises must lie inside the resource. Bytes after
    // them are not read.
    const uint64_t needed = 4 + static_cast<uint64_t>(rowCount) * rowSize;
    if (needed > data->size()) {
        return false;
    }
    rows.assign(bytes + 4, bytes + needed);
    count = rowCount;
    return true;
}

}  // namespace game::odgdefs
