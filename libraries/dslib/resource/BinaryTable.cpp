#include "dslib/resource/BinaryTable.h"

#include "dslibi/dslibi.h"
#include "sdk/os.h"

namespace dslib {

uint32_t binaryTableCount(const uint8_t* data, uint32_t size)
{
    if (data == nullptr || size < kBinaryTableHeadSize) {
        return 0;
    }
    return uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
}

std::string binaryTableFault(uint32_t size, uint32_t count, uint32_t rowSize)
{
    if (size < kBinaryTableHeadSize) {
        return "shorter than its row count";
    }
    const uint64_t rowBytes = size - kBinaryTableHeadSize;
    const uint64_t counted = uint64_t(count) * rowSize;
    const std::string rows = " rows of " + std::to_string(rowSize) + " bytes";
    if (count == 0) {
        return rowBytes == 0 ? "holds no rows" : "counts no rows but holds " + std::to_string(rowBytes) + " bytes of rows";
    }
    if (counted > rowBytes) {
        return "holds " + std::to_string(rowBytes / rowSize) + " of its " + std::to_string(count) + rows;
    }
    if (counted < rowBytes) {
        return std::to_string(rowBytes - counted) + " bytes follow its " + std::to_string(count) + rows;
    }
    return std::string();
}

bool checkBinaryTable(const char* path, uint32_t size, uint32_t count, uint32_t rowSize)
{
    const std::string fault = binaryTableFault(size, count, rowSize);
    if (fault.empty()) {
        return true;
    }
    OSi_Printf("%s is damaged: %s\n", path, fault.c_str());
    DSLIBI_ReportMissingData(DSLIBI_DATA_TABLE, path, ("damaged: " + fault).c_str());
    return false;
}

void reportBinaryTableRow(const char* path, uint32_t row, const std::string& what)
{
    const std::string fault = "row " + std::to_string(row) + "'s " + what;
    OSi_Printf("%s is damaged: %s\n", path, fault.c_str());
    DSLIBI_ReportMissingData(DSLIBI_DATA_TABLE, path, ("damaged: " + fault).c_str());
}

std::string namesNoneOf(const char* field, uint32_t value, uint32_t count, const char* things)
{
    return std::string(field) + " " + std::to_string(value) + " names none of the " + std::to_string(count) + " " +
           things;
}

std::string isOutside(const char* field, uint32_t value, uint32_t low, uint32_t high)
{
    return std::string(field) + " " + std::to_string(value) + " is outside " + std::to_string(low) + " to " +
           std::to_string(high);
}

}  // namespace dslib
