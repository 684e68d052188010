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

void CDebugMPI::DebugOut(tDebugLevel level, const char* format, ...) const {
    if (format == nullptr || level > s_level.load()) {
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
}

void CDebugMPI::DebugOutLiteral(tDebugLevel level, const char* text) const {
    if (text == nullptr || level > s_level.load()) {
        return;
    }
    std::fputs(text, stderr);
}

}  // namespace Kelm
}  // namespace Carvossa
