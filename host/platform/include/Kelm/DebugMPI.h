// Debug output module: text to stderr, filtered by level (a message prints when its level is at or
// below the module's debug level).
#pragma once
#include "standin/Export.h"

#include <cstdint>

namespace Carvossa {
namespace Kelm {

using tDebugLevel = int;

class STANDIN_API CDebugMPI {
public:
    explicit CDebugMPI(uint32_t moduleId);
    virtual ~CDebugMPI();

    void SetDebugLevel(tDebugLevel level);
    tDebugLevel GetDebugLevel() const;

    // printf-style output at a level.
    void DebugOut(tDebugLevel level, const char* format, ...) const __attribute__((format(printf, 3, 4)));
    // Text that is already formatted: printed as it stands, never read as a format.
    void DebugOutLiteral(tDebugLevel level, const char* text) const;

private:
    uint32_t m_moduleId;
};

}  // namespace Kelm
}  // namespace Carvossa
