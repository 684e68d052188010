// A container of tabs that shows the page of one tab at a time. A header press asks for its tab;
// the switch runs in update through phases (leave the active tab, wait for its exit, enter the
// next one, wait for its entry), so that derived tabs can animate, and every change goes out as a
// TabEvent. The control lays the headers out along one side of its box and gives the pages the
// rest of it. It owns neither the tabs nor their headers and pages.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "dslib/scene/Event.h"
#include "dslib/ui/ButtonEvent.h"
#include "dslib/ui/Component.h"
#include "dslib/ui/Tab.h"

namespace dslib {

class TabControl : public Component, public Sender<TabEvent>, public Listener<ButtonEvent> {
public:
    // Where the headers go: the side of the box, then the corner they start from.
    enum PositionStyle : uint8_t {
        MANUAL = 0,  // the control never moves headers or pages
        LEFT_TOP = 1,
        LEFT_BOTTOM = 2,
        RIGHT_TOP = 3,
        RIGHT_BOTTOM = 4,
        TOP_LEFT = 5,
        TOP_RIGHT = 6,
        BOTTOM_LEFT = 7,
        BOTTOM_RIGHT = 8,
    };

    explicit TabControl(unsigned id);
    ~TabControl() override;

    bool instanceOf(unsigned id) const override;
    void update() override;
    // A tab, header or page that leaves the control is forgotten first.
    void remove(Object* child) override;
    std::string toString() const override;

    void receive(Event<ButtonEvent> const& event) override;
    virtual void updatePositions();

    void addTab(Tab* tab);
    void removeTab(unsigned id);
    // 0 asks for no tab. A request during a running switch waits for it; a later one replaces it.
    void setActiveTab(unsigned id);
    void sendEvent(unsigned id, Tab* tab, TabEvent::TabState state);

    // The tab of that id; null when there is none.
    Tab* getTab(unsigned id) const;
    std::map<uint8_t, Tab*> const& getTabs() const { return m_tabs; }
    unsigned getActiveTab() const { return m_activeTab; }
    unsigned getPhase() const { return m_phase; }
    unsigned getPositionStyle() const { return m_posStyle; }
    bool getWrap() const { return m_wrap; }
    // Neither lays out again by itself.
    void setPositionStyle(unsigned style) { m_posStyle = static_cast<uint8_t>(style); }
    void setWrap(bool wrap) { m_wrap = wrap; }

    static char const* getPositionStyleName(unsigned style);

protected:
    std::map<uint8_t, Tab*> m_tabs;
    uint8_t m_phase = 0;
    uint8_t m_queuedTab = 0;
    uint8_t m_nextTab = 0;
    uint8_t m_activeTab = 0;
    uint8_t m_posStyle = TOP_LEFT;
    bool m_wrap = true;

private:
    void forget(uint8_t id);
};

}  // namespace dslib
