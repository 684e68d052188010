// Debug printing of the emulated SDK: to standard output and to the platform's debug module.
#include "sdk/os.h"
#include "sdk/gles11.h"

#include "Kelm/DebugMPI.h"
#include "dslibi/HostExtras.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// Shared by all print functions, as on the device: they are not reentrant.
char sTempDebugBuffer[4096];

constexpr uint32_t kDebugModuleId = 1024;

void formatInto(const char* format, va_list args) {
    // vsnprintf cuts longer output at 4095 characters and always terminates.
    std::vsnprintf(sTempDebugBuffer, sizeof sTempDebugBuffer, format, args);
}

// The formatted text reaches the debug module only as the argument of "%s": a percent sign in it is
// printed as it stands.
void sendText(int level, const char* text) {
    Carvossa::Kelm::CDebugMPI debug(kDebugModuleId);
    debug.DebugOut(level, "%s", text);
}

void sendWarning(const char* file, int line, const char* text) {
    Carvossa::Kelm::CDebugMPI debug(kDebugModuleId);
    debug.DebugOut(2, "%s:%d Warn:%s", file ? file : "", line, text);
}

[[noreturn]] void panic(const char* file, int line, const char* format, va_list args) {
    formatInto(format, args);
    {
        Carvossa::Kelm::CDebugMPI debug(kDebugModuleId);
        debug.DebugOutErr(1, 0, "%s:%d Panic:%s", file ? file : "", line, sTempDebugBuffer);
    }
    // A halt of the title, as the engine's own panics are.
    hostextras::halt();
}

}  // namespace

void OSi_Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    formatInto(format, args);
    va_end(args);
    std::printf("%s", sTempDebugBuffer);
    sendText(5, sTempDebugBuffer);
}

void OSi_Warning(const char* file, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    formatInto(format, args);
    va_end(args);
    std::printf("%s\n", sTempDebugBuffer);
    sendWarning(file, line, sTempDebugBuffer);
}

void OSi_Panic(const char* file, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    panic(file, line, format, args);
}

void OSi_TPanic(const char* file, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    panic(file, line, format, args);
}

void GLES11_Log(const char* format, ...) {
    OSi_Printf("%s\n", "GLES11_Log ");
}
