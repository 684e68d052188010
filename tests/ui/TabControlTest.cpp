// The tab control: header presses and requests switch pages through the phases (with derived tabs
// that take frames to enter and leave), the events of each switch, queued requests, removing and
// losing tabs, and the header and page layout of every position style.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "dslib/ui/Button.h"
#include "dslib/ui/Panel.h"
#include "dslib/ui/TabControl.h"

using dslib::Button;
using dslib::Object;
using dslib::Panel;
using dslib::Tab;
using dslib::TabControl;
using dslib::TabEvent;
using namespace ui_test;

namespace {

struct TabHeard {
    unsigned id;
    unsigned state;
    bool operator==(TabHeard const& o) const { return id == o.id && state == o.state; }
};

std::ostream& operator<<(std::ostream& out, TabHeard const& h) { return out << "{" << h.id << " " << h.state << "}"; }

struct TabLog : dslib::Listener<TabEvent> {
    void receive(dslib::Event<TabEvent> const& event) override {
        TabEvent const& e = *event.data;
        heard.push_back(TabHeard{e.id, e.state});
        EXPECT_TRUE(e.tab == nullptr || e.tab->getId() == e.id);
        if (action) {
            action(e);
        }
    }
    std::vector<TabHeard> take() {
        std::vector<TabHeard> out;
        out.swap(heard);
        return out;
    }
    std::vector<TabHeard> heard;
    std::function<void(TabEvent const&)> action;
};

// A tab whose entry and exit each take some frames; its hooks are logged.
struct SlowTab : Tab {
    SlowTab(Button* button, Panel* panel, int enterFrames, int exitFrames, std::vector<std::string>* log)
        : Tab(button, panel), enterFrames(enterFrames), exitFrames(exitFrames), log(log) {}
    void enter() override {
        entering = enterFrames;
        log->push_back("enter " + std::to_string(getId()));
    }
    void exit() override {
        exiting = exitFrames;
        log->push_back("exit " + std::to_string(getId()));
    }
    bool isEntering() const override { return entering > 0; }
    bool isExiting() const override { return exiting > 0; }
    void update() override {
        entering -= entering > 0 ? 1 : 0;
        exiting -= exiting > 0 ? 1 : 0;
    }
    int enterFrames, exitFrames;
    int entering = 0, exiting = 0;
    std::vector<std::string>* log;
};

class TabControlTest : public ::testing::Test {
protected:
    TabControlTest() {
        control = new TabControl(9);
        control->raiseFlags(Object::FLAG_OWNED);
        control->setBoundingBox(box(0, 0, 200, 150));
        root.add(control);
        control->subscribe(&log);
    }

    // A 40 x 20 header without art and its page, both owned by the control once added.
    Button* header(unsigned id, int w = 40, int h = 20) {
        auto* b = new Button(id, nullptr, false);
        b->setBoundingBox(box(0, 0, w, h));
        b->raiseFlags(Object::FLAG_OWNED);
        return b;
    }
    Panel* page() {
        auto* p = new Panel(0, nullptr, 0);
        p->raiseFlags(Object::FLAG_OWNED);
        return p;
    }
    Tab* addTab(unsigned id, bool withPage = true) {
        auto* tab = new Tab(header(id), withPage ? page() : nullptr);
        tab->raiseFlags(Object::FLAG_OWNED);
        control->addTab(tab);
        return tab;
    }
    SlowTab* addSlowTab(unsigned id, int enterFrames, int exitFrames) {
        auto* tab = new SlowTab(header(id), page(), enterFrames, exitFrames, &hooks);
        tab->raiseFlags(Object::FLAG_OWNED);
        control->addTab(tab);
        return tab;
    }
    // The ids of the tabs whose page is shown (visible and active).
    std::vector<unsigned> shownPages() const {
        std::vector<unsigned> shown;
        for (auto const& entry : control->getTabs()) {
            Panel const* p = entry.second->getPanel();
            if (p != nullptr && p->hasFlags(Object::FLAG_VISIBLE | Object::FLAG_ACTIVE)) {
                shown.push_back(entry.first);
            }
        }
        return shown;
    }
    void pressAndRelease(Tab const* tab) {
        basic_sVector const at = tab->getButton()->getAbsPosition();
        frames.touch((at.x >> 12) + 5, (at.y >> 12) + 5);
        frames.release();
    }
    using basic_sVector = dslib::basic_sVector<int>;

    TargetScope targets;
    Object root;
    TabControl* control;
    TabLog log;
    std::vector<std::string> hooks;
    FrameDriver frames{root};
};

using TH = TabHeard;

TEST_F(TabControlTest, HeadersAndRequestsSwitchPages) {
    Tab* one = addTab(1);
    Tab* two = addTab(2);
    addTab(3);
    EXPECT_TRUE(shownPages().empty()) << "pages start hidden";
    EXPECT_EQ(one->getButton()->getPriority(), 1);

    control->setActiveTab(1);
    EXPECT_EQ(control->getPhase(), 3u);
    frames.hold();
    EXPECT_EQ(log.take(), (std::vector<TH>{{1, 0}}));
    EXPECT_EQ(control->getActiveTab(), 1u);
    EXPECT_EQ(control->getPhase(), 0u);
    EXPECT_EQ(shownPages(), std::vector<unsigned>{1});

    // A press opens the closed tab within the frame: the old tab leaves, the new one arrives. The
    // base button then goes back up, and the release of the active tab's header asks for no tab.
    basic_sVector const at = two->getButton()->getAbsPosition();
    frames.touch((at.x >> 12) + 5, (at.y >> 12) + 5);
    EXPECT_EQ(log.take(), (std::vector<TH>{{1, 1}, {2, 0}}));
    EXPECT_EQ(shownPages(), std::vector<unsigned>{2});
    frames.release();
    EXPECT_EQ(log.take(), (std::vector<TH>{{2, 1}, {2, 2}}));
    EXPECT_TRUE(shownPages().empty());
    EXPECT_EQ(control->getActiveTab(), 0u);
    EXPECT_EQ(control->getPhase(), 2u) << "a switch to no tab rests in phase 2";

    // From the resting phase a request waits for the next update, then runs in full.
    control->setActiveTab(3);
    EXPECT_EQ(control->getPhase(), 2u);
    frames.hold();
    EXPECT_EQ(log.take(), (std::vector<TH>{{3, 0}}));
    EXPECT_EQ(shownPages(), std::vector<unsigned>{3});

    // Pressing the active tab's header leaves and enters it again (and the release closes it).
    pressAndRelease(control->getTab(3));
    EXPECT_EQ(log.take(), (std::vector<TH>{{3, 1}, {3, 0}, {3, 1}, {3, 2}}));

    EXPECT_TRUE(control->instanceOf(28));
    EXPECT_TRUE(one->instanceOf(29));
    EXPECT_TRUE(one->instanceOf(5));
    std::string const text = control->toString();
    EXPECT_EQ(text.substr(text.size() - 35), "::<TabControl: [posStyle=TOP_LEFT]>") << text;
    EXPECT_EQ(one->toString().substr(one->toString().size() - 7), "::<Tab>");
}

TEST_F(TabControlTest, SwitchesWaitForEntryAndExitAndRunTheLastQueuedRequest) {
    addSlowTab(1, 2, 0);
    addSlowTab(2, 0, 3);
    addSlowTab(3, 0, 0);
    addSlowTab(4, 1, 0);

    // Entering tab 1 takes two frames: the control waits in phase 2 with the page already shown.
    control->setActiveTab(1);
    frames.hold();
    EXPECT_EQ(control->getPhase(), 2u);
    EXPECT_EQ(shownPages(), std::vector<unsigned>{1});
    EXPECT_TRUE(log.heard.empty());
    frames.hold();
    EXPECT_TRUE(log.heard.empty());
    frames.hold();
    EXPECT_EQ(log.take(), (std::vector<TH>{{1, 0}}));
    EXPECT_EQ(hooks, (std::vector<std::string>{"enter 1"}));
    hooks.clear();

    // On to tab 2 (no entry time), then leaving it takes three frames. Requests made meanwhile
    // wait; of several only the last is carried out.
    control->setActiveTab(2);
    frames.hold();
    EXPECT_EQ(log.take(), (std::vector<TH>{{1, 1}, {2, 0}}));
    control->setActiveTab(3);
    frames.hold();
    EXPECT_EQ(control->getPhase(), 4u) << "waiting for tab 2 to leave";
    EXPECT_EQ(shownPages(), std::vector<unsigned>{2});
    control->setActiveTab(1);
    control->setActiveTab(4);
    frames.hold(2);
    EXPECT_TRUE(log.heard.empty());
    // Tab 2 is gone: tab 3 comes and goes at once, and the last request, tab 4, takes a frame to enter.
    frames.hold();
    EXPECT_EQ(log.take(), (std::vector<TH>{{2, 1}, {3, 0}, {3, 1}}));
    EXPECT_EQ(control->getPhase(), 2u);
    EXPECT_EQ(shownPages(), std::vector<unsigned>{4});
    frames.hold();
    EXPECT_EQ(log.take(), (std::vector<TH>{{4, 0}}));
    EXPECT_EQ(control->getActiveTab(), 4u);
    EXPECT_EQ(hooks, (std::vector<std::string>{"exit 1", "enter 2", "exit 2", "enter 3", "exit 3", "enter 4"}));
}

TEST_F(TabControlTest, ListenersMaySwitchOrDestroyTheControlFromTheEvents) {
    addTab(1);
    addTab(2);
    // A listener that sends every activation of tab 1 on to tab 2: both switches end in one frame.
    log.action = [this](TabEvent const& e) {
        if (e.id == 1 && e.state == TabEvent::ACTIVATED) {
            control->setActiveTab(2);
        }
    };
    control->setActiveTab(1);
    frames.hold();
    EXPECT_EQ(log.take(), (std::vector<TH>{{1, 0}, {1, 1}, {2, 0}}));
    EXPECT_EQ(shownPages(), std::vector<unsigned>{2});

    // Two listeners that keep asking for each other's tab cannot hold the frame for ever.
    log.action = [this](TabEvent const& e) {
        if (e.state == TabEvent::ACTIVATED) {
            control->setActiveTab(e.id == 1 ? 2 : 1);
        }
    };
    control->setActiveTab(1);
    frames.hold();
    EXPECT_GT(log.take().size(), 2u);

    // A listener that deletes the control in the middle of a switch.
    log.action = [this](TabEvent const& e) {
        if (e.state == TabEvent::DEACTIVATED) {
            root.remove(control);  // owned: deleted here
            control = nullptr;
        }
    };
    frames.hold();
    EXPECT_EQ(control, nullptr);
    EXPECT_TRUE(root.getChildren().empty());
}

TEST_F(TabControlTest, RemovedAndLostTabsAreForgotten) {
    Tab* one = new Tab(header(1), page());  // not owned: removeTab hands it back
    control->addTab(one);
    addTab(2);
    Tab* three = addTab(3);
    Tab* four = addTab(4);
    control->setActiveTab(1);
    frames.hold();
    log.take();

    // Removing the active tab leaves no tab active, says nothing and leaves its page as it was.
    control->removeTab(1);
    EXPECT_EQ(control->getActiveTab(), 0u);
    EXPECT_EQ(control->getTab(1), nullptr);
    EXPECT_EQ(one->getParent(), nullptr);
    EXPECT_EQ(one->getButton()->getParent(), control) << "header and page stay children";
    EXPECT_TRUE(one->getPanel()->hasFlags(Object::FLAG_VISIBLE | Object::FLAG_ACTIVE));
    EXPECT_FALSE(one->getButton()->isSubscribed(control));
    frames.hold();
    EXPECT_TRUE(log.heard.empty());
    delete one;

    // Requests and removals for ids that no tab has are refused.
    control->setActiveTab(1);
    control->setActiveTab(7);
    control->removeTab(7);
    EXPECT_EQ(control->getPhase(), 0u);

    // A tab deleted by its owner takes the requests for it along.
    control->setActiveTab(2);
    control->setActiveTab(3);
    delete three;
    EXPECT_EQ(control->getTab(3), nullptr);
    frames.hold();
    frames.hold();
    EXPECT_EQ(log.take(), (std::vector<TH>{{2, 0}}));
    // A tab let go by its owner leaves at the control's next tree update.
    Object::letGo(four);
    frames.hold();
    EXPECT_EQ(control->getTab(4), nullptr);
    EXPECT_EQ(control->getTabs().size(), 1u);

    // A header or page deleted while its tab stays: the tab forgets it, and the layout and the
    // switches do without it.
    Tab* two = control->getTab(2);
    delete two->getPanel();
    delete two->getButton();
    EXPECT_EQ(two->getPanel(), nullptr);
    EXPECT_EQ(two->getButton(), nullptr);
    control->updatePositions();
    control->setActiveTab(0);
    frames.hold();
    EXPECT_EQ(log.take(), (std::vector<TH>{{2, 1}, {2, 2}}));
}

struct LayoutCase {
    char const* name;
    unsigned style;
    int boxW, boxH;
    unsigned tabs;
    std::vector<std::pair<int, int>> headers;  // where each header goes
    int pageX, pageY, pageW, pageH;
};

// Headers of 40 x 20 pixels (boxes from 0), wrap on.
std::vector<LayoutCase> const kLayouts = {
    {"LEFT_TOP", 1, 200, 150, 2, {{0, 0}, {0, 20}}, 40, 0, 160, 150},
    {"LEFT_BOTTOM", 2, 200, 150, 2, {{0, 130}, {0, 110}}, 40, 0, 160, 150},
    {"RIGHT_TOP", 3, 200, 150, 2, {{160, 0}, {160, 20}}, 0, 0, 160, 150},
    {"RIGHT_BOTTOM", 4, 200, 150, 2, {{160, 130}, {160, 110}}, 0, 0, 160, 150},
    {"TOP_LEFT", 5, 200, 150, 2, {{0, 0}, {40, 0}}, 0, 20, 200, 130},
    {"TOP_RIGHT", 6, 200, 150, 2, {{160, 0}, {120, 0}}, 0, 20, 200, 130},
    {"BOTTOM_LEFT", 7, 200, 150, 2, {{0, 130}, {40, 130}}, 0, 0, 200, 130},
    {"BOTTOM_RIGHT", 8, 200, 150, 2, {{160, 130}, {120, 130}}, 0, 0, 200, 130},
    // The sixth header starts the second row; the pages go below it.
    {"TOP_LEFT", 5, 200, 150, 6, {{0, 0}, {40, 0}, {80, 0}, {120, 0}, {160, 0}, {0, 20}}, 0, 40, 200, 110},
    // Five headers fill the row exactly: the wrap opens an empty row and the pages go below it.
    {"TOP_LEFT", 5, 200, 150, 5, {{0, 0}, {40, 0}, {80, 0}, {120, 0}, {160, 0}}, 0, 40, 200, 110},
    {"LEFT_TOP", 1, 200, 40, 3, {{0, 0}, {0, 20}, {40, 0}}, 80, 0, 120, 40},
    // Several columns or rows on the right or at the bottom: the pages end before the innermost.
    {"RIGHT_TOP", 3, 200, 60, 4, {{160, 0}, {160, 20}, {160, 40}, {120, 0}}, 0, 0, 120, 60},
    {"BOTTOM_LEFT", 7, 100, 150, 3, {{0, 130}, {40, 130}, {80, 130}}, 0, 0, 100, 110},
};

TEST_F(TabControlTest, LaysOutHeadersAndPagesForEveryStyle) {
    for (LayoutCase const& c : kLayouts) {
        SCOPED_TRACE(std::string(c.name) + " with " + std::to_string(c.tabs) + " headers");
        for (unsigned id = 1; id <= 8; ++id) {
            if (control->getTab(id) != nullptr) {
                control->removeTab(id);  // owned: deleted
            }
        }
        control->clear();
        control->setPositionStyle(c.style);
        control->setBoundingBox(box(0, 0, c.boxW, c.boxH));
        EXPECT_EQ(TabControl::getPositionStyleName(c.style), std::string(c.name));
        for (unsigned id = 1; id <= c.tabs; ++id) {
            addTab(id);
        }
        for (unsigned id = 1; id <= c.tabs; ++id) {
            basic_sVector const& at = control->getTab(id)->getButton()->getPosition();
            EXPECT_EQ(std::make_pair(at.x >> 12, at.y >> 12), c.headers[id - 1]) << "header " << id;
            Panel const* p = control->getTab(id)->getPanel();
            EXPECT_EQ(p->getPosition().x, px(c.pageX));
            EXPECT_EQ(p->getPosition().y, px(c.pageY));
            expectBox(p->getBoundingBox(), box(0, 0, c.pageW, c.pageH), "page box");
        }
    }
}

TEST_F(TabControlTest, ManualLayoutAndUnknownStylesMoveNothing) {
    for (unsigned style : {0u, 9u}) {
        SCOPED_TRACE(style);
        control->setPositionStyle(style);
        Tab* one = addTab(1);
        one->getButton()->setPosition(at(7, 9));
        Button* const second = addTab(2)->getButton();
        control->removeTab(2);
        control->setActiveTab(1);
        frames.hold();
        EXPECT_EQ(one->getButton()->getPosition().x, px(7));
        EXPECT_EQ(one->getButton()->getPosition().y, px(9));
        EXPECT_EQ(second->getPosition().x, 0);
        expectBox(one->getPanel()->getBoundingBox(), box(0, 0, 0, 0), "page box untouched");
        control->removeTab(1);
        control->clear();
        log.take();
    }
    EXPECT_EQ(std::string(TabControl::getPositionStyleName(9)), "UNKNOWN");
}

}  // namespace
