// The on-screen debug console. A shell on this platform: it keeps its settings and shows nothing.
#pragma once

#include "dslib/core/math/Vector.h"
#include "dslib/debug/DebugStream.h"
#include "dslib/scene/Event.h"

#include <list>
#include <string>

namespace dslib {

struct InputEvent;

class ConsoleManager : public Listener<InputEvent> {
public:
    enum ConsoleScreenConfigFlags {
        CONSOLE_SCREEN_TOP = 0,
        CONSOLE_SCREEN_BOTTOM = 1,
    };

    // Sets the display defaults; the console does not subscribe itself to any sender.
    ConsoleManager();
    ~ConsoleManager() override;

    void receive(const Event<InputEvent>& event) override;
    void render();
    void setConfigFlags(unsigned flags);
    void preTransition();
    void postTransition();
    void addMessage(const char* text, bool);
    void addMessage(const std::string& text, bool);
    void addMessage(const wchar_t* text, bool);
    void addMessage(const std::wstring& text, bool);
    void clearMessages();
    void setDimensions(const basic_sVector<int>& dimensions);
    void setBGOpacity(int opacity);
    void setTextOpacity(int opacity);
    void setScrollSpeed(int speed);
    void createText();
    void destroyText();
    void checkTextOverflow(bool);
    void updateText();
    void setVisible(bool visible);
    void setScreenConfig(ConsoleScreenConfigFlags config);

    static bool debugMessageHook(Debug::DebugLevel level, const char* text, int length);

    bool hasMessages() const { return !m_messages.empty(); }

private:
    // Set once here and never read: the console draws nothing on this platform.
    unsigned m_configFlags;
    ConsoleScreenConfigFlags m_screenConfig;
    basic_sVector<int> m_dimensions;
    int m_bgOpacity;
    int m_textOpacity;
    int m_scrollSpeed;
    basic_sVector<int> m_position;
    std::list<std::wstring> m_messages;
};

}  // namespace dslib
