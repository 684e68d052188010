/*
 * The stream's setup, teardown and hook setters have empty bodies. The default console hook draws
 * the text straight onto the panic screen and reports it handled. The default save and indicator
 * hooks always return false.
 */
#include "dslib/debug/DebugStream.h"

#include "platform/vblank/PanicScreen.h"

namespace Debug {

void DebugStream::create(unsigned) {}
void DebugStream::destroy() {}
void DebugStream::setConsoleMessageHookFunction(MessageHookFunction) {}
void DebugStream::setSaveMessageHookFunction(MessageHookFunction) {}
void DebugStream::setConsoleIndicatorHookFunction(IndicatorHookFunction) {}
void DebugStream::setPauseHookFunction(PauseHookFunction) {}
void DebugStream::setPrePanicHookFuntion(PrePanicHookFunction) {}

bool DebugStream::defaultConsoleMessageHookFunction(DebugLevel, const char* text, int)
{
    dslib::PanicScreen::showDirect(text, true);
    return true;
}

bool DebugStream::defaultSaveMessageHookFunction(DebugLevel, const char*, int)
{
    return false;
}

bool DebugStream::defaultConsoleIndicatorHookFunction(DebugLevel)
{
    return false;
}

}  // namespace Debug
