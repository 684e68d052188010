// The fatal-error screen: prints the message and stops the program for good.
#pragma once

#include <cstdarg>
#include <string>

// Always true: a panic never returns to its caller.
extern bool g_shouldHalt;

namespace dslib {

class PanicScreen {
public:
    static void setup();
    static void addDirect(const char* text);
    // Wide text is narrowed to its low 8 bits and printed like narrow text.
    static void addDirect(const wchar_t* text);
    // Formats into 2,048 bytes (longer messages are cut at 2,047 characters).
    static void add(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void add(const char* format, va_list arguments) __attribute__((format(printf, 1, 0)));
    [[noreturn]] static void show(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void showDirect(const char* text, bool halt);
    static void showDirect(const wchar_t* text, bool halt);
    // Ends the process after flushing the message.
    [[noreturn]] static void terminate(bool);
    static void setAdditionalInfo(const std::string& text);
    static void exceptionHandler(unsigned, void*);
    static void stackTrace(unsigned);

    static bool isSetUp();
};

}  // namespace dslib
