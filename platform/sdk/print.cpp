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

// The text goes to the debug module as data: a percent sign in it is printed as it stands.
void sendText(int level, const char* text) {
    Carvossa::Kelm::CDebugMPI debug(kDebugModuleId);
    debug.DebugOutLiteral(level, text);
}

void sendWithLocation(int level, const char* kind, const char* file, int line, const char* text) {
    Carvossa::Kelm::CDebugMPI debug(kDebugModuleId);
    debug.DebugOut(level, "%s:%d %s:%s", file ? file : "", line, kind, text);
}

[[noreturn]] void panic(const char* file, int line, const char* format, va_list args) {
    formatInto(format, args);
    sendWithLocation(1, "Panic", file, line, sTempDebugBuffer);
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
    sendWithLocation(2, "Warn", file, line, sTempDebugBuffer);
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
