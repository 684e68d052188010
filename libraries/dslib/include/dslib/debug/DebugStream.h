// The debug message stream with replaceable hooks; nothing is kept on this platform.
#pragma once

namespace Debug {

enum DebugLevel {
    DEBUG_LEVEL_NONE = 0,
    DEBUG_LEVEL_ERROR,
    DEBUG_LEVEL_WARNING,
    DEBUG_LEVEL_INFO,
    DEBUG_LEVEL_VERBOSE,
};

class DebugStream {
public:
    typedef bool (*MessageHookFunction)(DebugLevel level, const char* text, int length);
    typedef bool (*IndicatorHookFunction)(DebugLevel level);
    typedef void (*PauseHookFunction)(DebugLevel level);
    typedef void (*PrePanicHookFunction)(DebugLevel level);

    // These keep nothing: the hooks passed are dropped.
    static void create(unsigned value);
    static void destroy();
    static void setConsoleMessageHookFunction(MessageHookFunction hook);
    static void setSaveMessageHookFunction(MessageHookFunction hook);
    static void setConsoleIndicatorHookFunction(IndicatorHookFunction hook);
    static void setPauseHookFunction(PauseHookFunction hook);
    static void setPrePanicHookFuntion(PrePanicHookFunction hook);

    // Shows the text on the panic screen, which stops the program.
    static bool defaultConsoleMessageHookFunction(DebugLevel level, const char* text, int length);
    static bool defaultSaveMessageHookFunction(DebugLevel level, const char* text, int length);
    static bool defaultConsoleIndicatorHookFunction(DebugLevel level);
};

}  // namespace Debug
