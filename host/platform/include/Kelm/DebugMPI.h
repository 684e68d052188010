// Debug output module: text to stderr, filtered by level (a message prints when its level is at or
// below the module's debug level).
#pragma once
#include "standin/Export.h"

#include <cstdint>

namespace Carvossa {
namespace Kelm {

using tDebugLevel = int;
using tErrType = uint32_t;

class STANDIN_API CDebugMPI {
public:
    explicit CDebugMPI(uint32_t moduleId);
    virtual ~CDebugMPI();

    void SetDebugLevel(tDebugLevel level);
    tDebugLevel GetDebugLevel() const;

    // printf-style output at a level.
    void DebugOut(tDebugLevel level, const char* format, ...) const __attribute__((format(printf, 3, 4)));
    // The error output: the same, for a failure with its error code (the stand-in has no error log of
    // its own, so the code is not printed).
    void DebugOutErr(tDebugLevel level, tErrType error, const char* format, ...) const
        __attribute__((format(printf, 4, 5)));

private:
    uint32_t m_moduleId;
};

}  // namespace Kelm
}  // namespace Carvossa
