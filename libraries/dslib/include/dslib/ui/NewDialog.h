// The engine's window: a border panel with a title bar that can drag it, a minimise and a close
// button, a content area that takes every child added to the window, and a screen lock that can make
// it modal and grey the screen out behind it. Its state (maximised, minimised, closed and the passing
// states between them) goes to listeners as DialogEvents. The question dialog is one.
#pragma once

#include <cstdint>
#include <string>

#include "dslib/scene/Event.h"
#include "dslib/ui/Button.h"
#include "dslib/ui/ButtonEvent.h"
#include "dslib/ui/Component.h"
#include "dslib/ui/Lock.h"
#include "dslib/ui/NewBorderPanel.h"
#include "dslib/ui/NewButton.h"

namespace dslib {

class NewDialog;

struct DialogState {
    enum Type : uint32_t {
        MAXIMIZED = 0,   // content shown and active
        MINIMIZED = 1,   // content hidden; title bar and frame stay
        MAXIMIZING = 2,  // passing, on the way to MAXIMIZED
        MINIMIZING = 3,  // passing, on the way to MINIMIZED
        CLOSING = 4,     // passing, on the way to CLOSED
        CLOSED = 5,      // the whole window hidden, inactive and untouchable
    };

    // "MAXIMIZED", ...; "Unknown" for any other value.
    static char const* getName(Type state);
};

// What a window tells its listeners.
struct DialogEvent {
    NewDialog* dialog;
    uint32_t id;    // the window's component id
    uint8_t state;  // the DialogState::Type the window is in when the event goes out
};

class NewDialog : public NewBorderPanel, public Sender<DialogEvent>, public Listener<ButtonEvent> {
public:
    enum : unsigned { TITLE_BUTTON_ID = 5012, CLOSE_BUTTON_ID = 5013, MINIMIZE_BUTTON_ID = 5014 };

    // The title bar: an invisible touch area that moves its window when dragged.
    class TitleButton : public Button {
    public:
        explicit TitleButton(unsigned id);
        ~TitleButton() override;

        // Moves the parent window by the touch's movement since the previous event.
        void dragging(InputEvent const& event, Object* target) override;
    };

    NewDialog(unsigned id, std::string const& resource, std::string const& minimizeResource,
              std::string const& closeResource, bool draggable);
    // Window buttons without art; the content draws nothing itself.
    NewDialog(unsigned id, std::string const& resource, bool draggable);
    ~NewDialog() override;

    // 10 and 6; not the border panel's 7.
    bool instanceOf(unsigned id) const override;
    // Resolves a passing state that was left standing.
    void update() override;
    // The window's own parts go to the window, everything else to the content.
    void add(Object* child) override;
    void remove(Object* child) override;
    // The grey-out layer while locked with grey-out on; border, buttons and content draw themselves.
    void render() override;
    // With keep-on-screen, a window pushed past a screen edge is put back onto the screen.
    void setPosition(basic_sVector<int> const& position) override;
    // Stores the box, then lays the window out again.
    void setBoundingBox(basic_sBox<int> const& box) override;
    // The window itself is never dragged; its title bar moves it.
    void startDragging(InputEvent const& event) override;
    void dragging(InputEvent const& event, Object* target) override;
    void endDragging(InputEvent const& event, Object* target) override;
    std::string toString() const override;

    // A passing state goes on to its resting state at once; with send, the state reached is
    // announced (MAXIMIZED and MINIMIZED set directly announce nothing).
    virtual void setState(DialogState::Type state, bool send);
    // Detaches everything in the content (deleting what is owned).
    virtual void clear();
    // Released minimise and close buttons.
    void receive(Event<ButtonEvent> const& event) override;

    // Centre the window on the screen along one axis.
    void setHorCentered();
    void setVertCentered();

    // Lays out title bar, content and buttons on the box and goes to MAXIMIZED without an event.
    void init();

    DialogState::Type getState() const { return m_state; }
    Component& getContent() { return m_content; }
    Lock& getLock() { return m_lock; }
    TitleButton& getTitleButton() { return m_titleButton; }
    NewButton& getMinimizeButton() { return m_minimizeButton; }
    NewButton& getCloseButton() { return m_closeButton; }
    bool isLocked() const { return m_locked; }
    bool isGreyOutOn() const { return m_greyOutOn; }
    unsigned short getGreyOutColor() const { return m_greyOutColor; }
    unsigned getGreyOutAlpha() const { return m_greyOutAlpha; }
    bool getKeepOnScreen() const { return m_keepOnScreen; }

protected:
    bool isOwnPart(Object const* child) const;
    void sendState(DialogState::Type state);

    DialogState::Type m_state = DialogState::MAXIMIZED;
    Component m_content;
    Lock m_lock;
    // The title bar's top-left corner from the box's, and its right and bottom edges (a negative
    // value stands for the box's edge).
    basic_sVector<int> m_titleOffset;
    basic_sVector<int> m_titleExtent;
    TitleButton m_titleButton;
    NewButton m_minimizeButton;
    NewButton m_closeButton;
    uint16_t m_greyOutColor = 0;
    uint8_t m_greyOutAlpha = 0;
    bool m_greyOutOn = true;
    bool m_locked = false;
    bool m_keepOnScreen = true;
};

}  // namespace dslib
