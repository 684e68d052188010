#include "Kelm/DebugMPI.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace Carvossa {
namespace Kelm {

namespace {
// One level for the whole debug module: every CDebugMPI object reads and sets the same one.
std::atomic<tDebugLevel> s_level{4};
}  // namespace

CDebugMPI::CDebugMPI(uint32_t moduleId) : m_moduleId(moduleId) {}
CDebugMPI::~CDebugMPI() = default;

void CDebugMPI::SetDebugLevel(tDebugLevel level) { s_level.store(level); }
tDebugLevel CDebugMPI::GetDebugLevel() const { return s_level.load(); }

namespace {
void print(tDebugLevel level, const char* format, va_list arguments) {
    if (format != nullptr && level <= s_level.load()) {
        std::vfprintf(stderr, format, arguments);
    }
}
}  // namespace

void CDebugMPI::DebugOut(tDebugLevel level, const char* format, ...) const {
    va_list arguments;
    va_start(arguments, format);
    print(level, format, arguments);
    va_end(arguments);
}

void CDebugMPI::DebugOutErr(tDebugLevel level, tErrType, const char* format, ...) const {
    va_list arguments;
    va_start(arguments, format);
    print(level, format, arguments);
    va_end(arguments);
}

}  // namespace Kelm
}  // namespace Carvossa
