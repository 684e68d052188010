// One page of a tab control: a header button paired with the panel it shows, and the record the
// control sends when a tab becomes or stops being the active one. A derived tab can animate its
// entry and exit; the control waits while isEntering or isExiting answers true.
#pragma once

#include <cstdint>
#include <string>

#include "dslib/ui/Component.h"

namespace dslib {

class Button;
class Panel;
class Tab;

struct TabEvent {
    enum TabState : uint8_t {
        ACTIVATED = 0,
        DEACTIVATED = 1,
        NONE_ACTIVE = 2,  // follows DEACTIVATED when no other tab takes over
    };

    Tab* tab;
    uint16_t id;
    TabState state;
};

class Tab : public Component {
public:
    // The tab takes the header's id; the header goes above the page (priority 1), and the page
    // starts hidden and inactive. Neither is owned.
    Tab(Button* button, Panel* panel);
    ~Tab() override;

    bool instanceOf(unsigned id) const override;
    // Shows or hides the page; the tab object's own flags stay as they are.
    void setActive(bool on) override;
    std::string toString() const override;

    virtual void enter() {}
    virtual void exit() {}
    virtual bool isEntering() const { return false; }
    virtual bool isExiting() const { return false; }

    Button* getButton() const { return m_pButton; }
    Panel* getPanel() const { return m_pPanel; }

protected:
    Button* m_pButton;
    Panel* m_pPanel;  // may be null

private:
    // The control drops a header or page that leaves it, so that no tab keeps a dead one.
    friend class TabControl;
};

}  // namespace dslib
