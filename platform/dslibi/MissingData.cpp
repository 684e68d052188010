// The platform layer's missing-data report: hands each item to the host's record of them, when the
// host keeps one.
#include "dslibi/dslibi.h"

#include "dslibi/HostExtras.h"

namespace {

const char* const kKindNames[DSLIBI_DATA_KIND_COUNT] = {
    "file", "member", "resource", "menu", "string", "clip", "level", "table", "font", "save",
};

}  // namespace

extern "C" {

void DSLIBI_ReportMissingData(int kind, const char* name, const char* reason)
{
    const char* kindName = kind >= 0 && kind < DSLIBI_DATA_KIND_COUNT ? kKindNames[kind] : "file";
    hostextras::reportMissingData(kindName, name, reason);
}

}  // extern "C"
