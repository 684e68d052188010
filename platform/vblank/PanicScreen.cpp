#include "platform/vblank/PanicScreen.h"

#include "dslib/core/Utils.h"
#include "dslibi/HostExtras.h"
#include "sdk/os.h"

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
    // Standard output always shows it; the debug module's copy is subject to its level.
    OSi_Printf("%s", text != nullptr ? text : "");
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
    // The message ends its line; the halt flushes standard output before the process ends.
    std::fputs("\n", stdout);
    hostextras::halt();
}

void PanicScreen::setAdditionalInfo(const std::string& text)
{
    s_additionalInfo = text;
}

void PanicScreen::exceptionHandler(unsigned, void*) {}

void PanicScreen::stackTrace(unsigned) {}

}  // namespace dslib
