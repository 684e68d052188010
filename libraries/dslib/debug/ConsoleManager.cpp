/*
 * Constructs the console with its defaults: the top screen, background opacity 16, text opacity 31
 * and scroll speed 1. Every other member has an empty body, so input, rendering, configuration and
 * messages change nothing. The debug message hook always answers false.
 */
#include "dslib/debug/ConsoleManager.h"

namespace dslib {

ConsoleManager::ConsoleManager()
    : m_configFlags(0),
      m_screenConfig(CONSOLE_SCREEN_TOP),
      m_dimensions(),
      m_bgOpacity(16),
      m_textOpacity(31),
      m_scrollSpeed(1),
      m_position()
{
}

// The message list and the listener base clean up after themselves.
ConsoleManager::~ConsoleManager() = default;

// None of these calls alters any field set by the constructor; each one returns at once.
void ConsoleManager::receive(const Event<InputEvent>&) {}
void ConsoleManager::render() {}
void ConsoleManager::setConfigFlags(unsigned) {}
void ConsoleManager::preTransition() {}
void ConsoleManager::postTransition() {}
void ConsoleManager::addMessage(const char*, bool) {}
void ConsoleManager::addMessage(const std::string&, bool) {}
void ConsoleManager::addMessage(const wchar_t*, bool) {}
void ConsoleManager::addMessage(const std::wstring&, bool) {}
void ConsoleManager::clearMessages() {}
void ConsoleManager::setDimensions(const basic_sVector<int>&) {}
void ConsoleManager::setBGOpacity(int) {}
void ConsoleManager::setTextOpacity(int) {}
void ConsoleManager::setScrollSpeed(int) {}
void ConsoleManager::createText() {}
void ConsoleManager::destroyText() {}
void ConsoleManager::checkTextOverflow(bool) {}
void ConsoleManager::updateText() {}
void ConsoleManager::setVisible(bool) {}
void ConsoleManager::setScreenConfig(ConsoleScreenConfigFlags) {}

bool ConsoleManager::debugMessageHook(Debug::DebugLevel, const char*, int)
{
    return false;
}

}  // namespace dslib
