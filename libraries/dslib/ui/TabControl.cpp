#include "dslib/ui/TabControl.h"

#include <iterator>

#include "dslib/ui/Button.h"
#include "dslib/ui/Panel.h"
#include "sdk/os.h"

namespace dslib {

namespace {

// Per style: the start corner, the header direction, the wrap direction and the side the pages
// take (+1 after the headers, -1 before them).
struct Style {
    char const* name;
    bool fromRight;
    bool fromBottom;
    int8_t headX, headY;
    int8_t wrapX, wrapY;
    int8_t pageX, pageY;
};

Style const kStyles[] = {
    {"MANUAL", false, false, 0, 0, 0, 0, 0, 0},
    {"LEFT_TOP", false, false, 0, 1, 1, 0, 1, 0},
    {"LEFT_BOTTOM", false, true, 0, -1, 1, 0, 1, 0},
    {"RIGHT_TOP", true, false, 0, 1, -1, 0, -1, 0},
    {"RIGHT_BOTTOM", true, true, 0, -1, -1, 0, -1, 0},
    {"TOP_LEFT", false, false, 1, 0, 0, 1, 0, 1},
    {"TOP_RIGHT", true, false, -1, 0, 0, 1, 0, 1},
    {"BOTTOM_LEFT", false, true, 1, 0, 0, -1, 0, -1},
    {"BOTTOM_RIGHT", true, true, -1, 0, 0, -1, 0, -1},
};

// A switch normally takes four steps; a listener that keeps asking for another tab from inside the
// events would otherwise spin here for ever, so the rest waits for the next frame.
constexpr int kMaxStepsPerUpdate = 16;

struct Vec {
    int64_t x, y, z;
};

// 20.12 cut down to whole pixels, toward minus infinity.
int64_t whole(int v) { return static_cast<int32_t>(static_cast<uint32_t>(v) & ~0xFFFu); }

// Sums are kept wide and stored wrapped to 32 bits, as the device's arithmetic does.
int fit(int64_t v) { return static_cast<int>(static_cast<uint32_t>(v)); }

basic_sVector<int> vector(Vec const& v) { return basic_sVector<int>(fit(v.x), fit(v.y), fit(v.z)); }

}  // namespace

TabControl::TabControl(unsigned id) : Component(id) {}

TabControl::~TabControl() = default;  // the listener base unsubscribes from every header

bool TabControl::instanceOf(unsigned id) const { return id == CLASS_TAB_CONTROL || Component::instanceOf(id); }

char const* TabControl::getPositionStyleName(unsigned style) {
    return style < std::size(kStyles) ? kStyles[style].name : "UNKNOWN";
}

std::string TabControl::toString() const {
    return Component::toString() + "::<TabControl:" + " [posStyle=" + getPositionStyleName(m_posStyle) + "]>";
}

Tab* TabControl::getTab(unsigned id) const {
    auto const it = m_tabs.find(static_cast<uint8_t>(id));
    return it != m_tabs.end() ? it->second : nullptr;
}

void TabControl::addTab(Tab* tab) {
    // A tab kept by another parent would never tell this control that it is gone.
    if (tab == nullptr || (tab->getParent() != nullptr && tab->getParent() != this)) {
        OSi_Printf("TabControl: a tab that belongs elsewhere cannot be added\n");
        return;
    }
    m_tabs[static_cast<uint8_t>(tab->getId())] = tab;
    if (tab->m_pButton != nullptr) {
        tab->m_pButton->subscribeOnce(this);
    }
    add(tab);
    add(tab->m_pButton);
    add(tab->m_pPanel);
    if (m_posStyle != MANUAL) {
        updatePositions();
    }
}

void TabControl::forget(uint8_t id) {
    // Requests for the tab go with it, so that no later step looks for a tab that is not there.
    if (m_activeTab == id) {
        m_activeTab = 0;
    }
    if (m_nextTab == id) {
        m_nextTab = 0;
    }
    if (m_queuedTab == id) {
        m_queuedTab = 0;
    }
    m_tabs.erase(id);
}

void TabControl::removeTab(unsigned id) {
    Tab* const tab = getTab(id);
    if (tab == nullptr) {
        OSi_Printf("TabControl: there is no tab %u to remove\n", id & 0xFFu);
        return;
    }
    forget(static_cast<uint8_t>(id));
    if (tab->m_pButton != nullptr) {
        tab->m_pButton->unsubscribe(this);
    }
    Component::remove(tab);
    if (m_posStyle != MANUAL) {
        updatePositions();
    }
}

void TabControl::remove(Object* child) {
    // Only pointers are compared for the leaving child: it may be half destroyed already.
    if (child != nullptr && child->getParent() == this) {
        for (auto it = m_tabs.begin(); it != m_tabs.end();) {
            Tab* const tab = it->second;
            ++it;
            if (tab == child) {
                forget(std::prev(it)->first);
                continue;
            }
            if (static_cast<Object*>(tab->m_pButton) == child) {
                tab->m_pButton = nullptr;
            }
            if (static_cast<Object*>(tab->m_pPanel) == child) {
                tab->m_pPanel = nullptr;
            }
        }
    }
    Component::remove(child);
}

void TabControl::setActiveTab(unsigned id) {
    uint8_t const tab = static_cast<uint8_t>(id);
    // A request for a tab the control does not have is refused rather than switched to.
    if (tab != 0 && getTab(tab) == nullptr) {
        OSi_Printf("TabControl: there is no tab %u to show\n", unsigned(tab));
        return;
    }
    if (m_phase == 0 && m_nextTab == 0) {
        m_phase = 3;
        m_nextTab = tab;
    } else {
        m_queuedTab = tab;
    }
}

void TabControl::receive(Event<ButtonEvent> const& event) {
    ButtonEvent const& e = *event.data;
    if (e.state == ButtonState::DOWN) {
        setActiveTab(e.id);
    } else if (e.state == ButtonState::UP) {
        Tab const* active = getTab(m_activeTab);
        if (active != nullptr && static_cast<Component*>(active->m_pButton) == e.button) {
            setActiveTab(0);
        }
    }
}

void TabControl::sendEvent(unsigned id, Tab* tab, TabEvent::TabState state) {
    TabEvent const event{tab, static_cast<uint16_t>(id), state};
    Sender<TabEvent>::send(event);
}

void TabControl::update() {
    // Listeners hear the events from inside the switch and may destroy the control.
    Watch watch(this);
    for (int steps = 0; steps < kMaxStepsPerUpdate; ++steps) {
        uint8_t const phase = m_phase;
        switch (m_phase) {
        case 1:
            if (Tab* next = getTab(m_nextTab)) {
                next->setActive(true);
                next->enter();
                if (watch.gone()) {
                    return;
                }
            }
            if (m_posStyle != MANUAL) {
                updatePositions();
            }
            m_phase = 2;
            break;
        case 2: {
            Tab const* next = getTab(m_nextTab);
            if (next != nullptr && next->isEntering()) {
                return;
            }
            m_activeTab = m_nextTab;
            m_nextTab = 0;
            if (m_activeTab != 0) {
                sendEvent(m_activeTab, getTab(m_activeTab), TabEvent::ACTIVATED);
                if (watch.gone()) {
                    return;
                }
                m_phase = 0;
            }
            if (m_queuedTab != 0) {
                m_nextTab = m_queuedTab;
                m_queuedTab = 0;
                m_phase = 3;
            }
            break;
        }
        case 3:
            if (Tab* active = getTab(m_activeTab)) {
                active->exit();
                if (watch.gone()) {
                    return;
                }
            }
            m_phase = 4;
            break;
        case 4: {
            Tab* const active = getTab(m_activeTab);
            if (active != nullptr && active->isExiting()) {
                return;
            }
            if (active != nullptr) {
                uint8_t const id = m_activeTab;
                active->setActive(false);
                sendEvent(id, active, TabEvent::DEACTIVATED);
                if (watch.gone()) {
                    return;
                }
                if (m_nextTab == 0) {
                    // Looked up again: a listener may have removed the tab meanwhile.
                    sendEvent(id, getTab(id), TabEvent::NONE_ACTIVE);
                    if (watch.gone()) {
                        return;
                    }
                }
            }
            m_phase = 1;
            break;
        }
        default:
            return;
        }
        if (m_phase == phase) {
            return;
        }
    }
}

void TabControl::updatePositions() {
    if (m_posStyle == MANUAL || m_posStyle >= std::size(kStyles)) {
        return;
    }
    Style const& s = kStyles[m_posStyle];
    basic_sBox<int> const& box = getBoundingBox();
    int64_t const left = whole(box.minX);
    int64_t const top = whole(box.minY);
    int64_t const right = whole(box.maxX);
    int64_t const bottom = whole(box.maxY);
    Vec start{s.fromRight ? right : left, s.fromBottom ? bottom : top, whole(box.minZ)};
    if (m_posStyle == LEFT_TOP || m_posStyle == TOP_LEFT) {
        start = Vec{box.minX, box.minY, box.minZ};
    }
    Vec cursor = start;
    Vec areaStart{0, 0, 0};
    Vec areaEnd{0, 0, 0};
    bool const leftward = s.headX < 0 || s.wrapX < 0;
    bool const upward = s.headY < 0 || s.wrapY < 0;

    for (auto const& entry : m_tabs) {
        Button* const button = entry.second->m_pButton;
        if (button == nullptr) {
            continue;
        }
        basic_sBox<int> const& b = button->getBoundingBox();
        Vec const lo{whole(b.minX), whole(b.minY), whole(b.minZ)};
        Vec const hi{whole(b.maxX), whole(b.maxY), whole(b.maxZ)};

        Vec offset{0, 0, 0};
        if (leftward) {
            offset = Vec{-hi.x, -lo.y, -lo.z};
        }
        if (upward) {
            offset = Vec{offset.x - lo.x, offset.y - hi.y, offset.z - lo.z};
        }
        button->setPosition(vector(Vec{cursor.x + offset.x, cursor.y + offset.y, cursor.z + offset.z}));

        if (s.headX != 0) {
            cursor = Vec{cursor.x + s.headX * hi.x, cursor.y + s.headX * lo.y, cursor.z + s.headX * lo.z};
        } else {
            cursor = Vec{cursor.x + s.headY * lo.x, cursor.y + s.headY * hi.y, cursor.z + s.headY * lo.z};
        }

        // The header that crossed the edge keeps its place; the next one starts a new row or column.
        if (m_wrap) {
            if ((s.headX > 0 && cursor.x >= right) || (s.headX < 0 && cursor.x <= left)) {
                cursor = Vec{start.x, cursor.y + s.wrapY * hi.y, start.z};
            } else if ((s.headY > 0 && cursor.y >= bottom) || (s.headY < 0 && cursor.y <= top)) {
                cursor = Vec{cursor.x + s.wrapX * hi.x, start.y, start.z};
            }
        }

        int64_t const width = hi.x - lo.x;
        int64_t const height = hi.y - lo.y;
        if (cursor.y + height > areaStart.y) {
            areaStart = Vec{(cursor.x + width) * s.pageX, (cursor.y + height) * s.pageY, 0};
            areaEnd = Vec{right, bottom, whole(box.maxZ)};
            // Headers on the right or at the bottom: the pages run from the box's origin to the
            // inner edge of the column or row the cursor stands in, so that several columns or rows
            // fit too (a negated start added to the box's end would double the other axis).
            if (s.pageX < 0) {
                areaStart.x = 0;
                areaEnd.x = cursor.x - width;
            }
            if (s.pageY < 0) {
                areaStart.y = 0;
                areaEnd.y = cursor.y - height;
            }
        }
    }

    basic_sBox<int> const pageBox(0, 0, 0, fit(areaEnd.x - areaStart.x), fit(areaEnd.y - areaStart.y),
                                  fit(areaEnd.z - areaStart.z));
    for (auto const& entry : m_tabs) {
        if (Panel* const panel = entry.second->m_pPanel) {
            panel->setPosition(vector(areaStart));
            panel->setBoundingBox(pageBox);
        }
    }
}

}  // namespace dslib
