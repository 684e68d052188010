// The platform layer's missing-data report: hands each item to the platform's record of them.
#include "dslibi/dslibi.h"

#include "standin/MissingData.h"

namespace {

const char* const kKindNames[DSLIBI_DATA_KIND_COUNT] = {
    "file", "member", "resource", "menu", "string", "clip", "level", "table", "font",
};

}  // namespace

extern "C" {

void DSLIBI_ReportMissingData(int kind, const char* name, const char* reason)
{
    const char* kindName = kind >= 0 && kind < DSLIBI_DATA_KIND_COUNT ? kKindNames[kind] : "file";
    standin::MissingData::report(kindName, name, reason);
}

}  // extern "C"
