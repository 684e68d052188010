#include "platform/vblank/PanicScreen.h"

#include "dslib/core/Utils.h"
#include "dslibi/HostExtras.h"

#include <cstdio>
#include <cstdlib>

bool g_shouldHalt = true;

namespace dslib {

namespace {

bool s_panicScreenIsSetUp = false;
std::string s_additionalInfo;

}  // namespace

void PanicScreen::setup()
{
    s_panicScreenIsSetUp = true;
}

bool PanicScreen::isSetUp()
{
    return s_panicScreenIsSetUp;
}

void PanicScreen::addDirect(const char* text)
{
    // Straight to the error stream rather than through the SDK's level-filtered debug printing:
    // the host's debug level would drop it, and a fatal message must always be seen.
    std::fputs(text != nullptr ? text : "", stderr);
    std::fflush(stderr);
}

void PanicScreen::addDirect(const wchar_t* text)
{
    // The save game's error texts come from string tables as wide text: show them too, narrowed,
    // so a fatal error never ends the program without saying why.
    const std::string narrow = wstringToString(text);
    addDirect(narrow.c_str());
}

void PanicScreen::add(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    add(format, arguments);
    va_end(arguments);
}

void PanicScreen::add(const char* format, va_list arguments)
{
    char buffer[2048];
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    addDirect(buffer);
}

void PanicScreen::show(const char* format, ...)
{
    setup();
    va_list arguments;
    va_start(arguments, format);
    add(format, arguments);
    va_end(arguments);
    terminate(true);
}

void PanicScreen::showDirect(const char* text, bool halt)
{
    setup();
    addDirect(text);
    if (halt) {
        terminate(true);
    }
}

void PanicScreen::showDirect(const wchar_t* text, bool halt)
{
    setup();
    addDirect(text);
    if (halt) {
        terminate(true);
    }
}

void PanicScreen::terminate(bool)
{
    std::fputs("\n", stderr);
    // Ending the process is the halt.
    hostextras::halt();
}

void PanicScreen::setAdditionalInfo(const std::string& text)
{
    s_additionalInfo = text;
}

void PanicScreen::exceptionHandler(unsigned, void*) {}

void PanicScreen::stackTrace(unsigned) {}

}  // namespace dslib
