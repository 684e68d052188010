// The dialog window: the layout of its title bar, buttons and content, where added children go, its
// state machine and the events it sends, its minimise and close buttons, dragging by the title bar
// with the window kept on screen, and an unlocked window letting touches through.
#include "dslib/gfx/ScreenSize.h"
#include "dslib/scene/RootObject.h"
#include "dslib/ui/NewDialog.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using dslib::DialogEvent;
using dslib::DialogState;
using dslib::NewDialog;
using dslib::Object;
using scene_test::Probe;
using namespace ui_test;

struct DialogLog : dslib::Listener<DialogEvent> {
    void receive(dslib::Event<DialogEvent> const& event) override { heard.push_back(*event.data); }
    std::vector<DialogEvent> heard;
};

// Window buttons: the close art 12 by 6 drawn from 6 pixels left of its position, the minimise art
// 10 by 6 from 20 pixels left of its.
class DialogTest : public ::testing::Test {
protected:
    DialogTest()
    {
        addArt("wclose", sprite_test::FrameRecipe{1, -6, 0, 12, 6});
        addArt("wmin", sprite_test::FrameRecipe{1, -20, 0, 10, 6});
    }
    ~DialogTest() override { dslib::RootObject::ms_pDraggedObject = nullptr; }

    void addArt(const std::string& base, sprite_test::FrameRecipe frame)
    {
        for (const char* suffix : {"_up", "_down"}) {
            sprite_test::SpriteRecipe recipe;
            recipe.frames.push_back(frame);
            resources.factory().add(base + suffix, recipe);
        }
    }
    // A 100 by 80 window at (20, 20) in the root.
    NewDialog& window(bool draggable = true)
    {
        m_window.reset(new NewDialog(7, "", "wmin", "wclose", draggable));
        m_window->setBoundingBox(box(0, 0, 100, 80));
        m_window->setPosition(at(20, 20));
        root.add(m_window.get());
        return *m_window;
    }
    static dslib::basic_sVector<int> pixels(const dslib::basic_sVector<int>& v)
    {
        return dslib::basic_sVector<int>(v.x >> 12, v.y >> 12, v.z >> 12);
    }

    TargetScope targets;
    sprite_test::ResourceScope resources;
    sprite_test::FrameTimeScope time{1};
    Object root;
    FrameDriver frames{root};
    std::unique_ptr<NewDialog> m_window;
};

TEST_F(DialogTest, TheWindowIsLaidOutOnItsBox)
{
    struct Case {
        int x0, y0, x1, y1;
        int titleRight;
        int contentX, contentY, contentBottom;
        int closeX, closeY;
    } const cases[] = {
        // The title bar runs to the box's right edge and down to y 20; the content starts below it;
        // the close button's art ends at the right edge, the minimise button sits at the close
        // button's position moved by the close art's top-left corner.
        {0, 0, 100, 80, 100, 0, 20, 60, 100 - 12, 1},
        {10, 5, 110, 85, 110, 10, 20, 85 - 15, 110 - 12, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x0);
        NewDialog w(7, "", "wmin", "wclose", true);
        w.setBoundingBox(box(c.x0, c.y0, c.x1, c.y1));
        expectBox(w.getTitleButton().getBoundingBox(), box(c.x0, c.y0, c.titleRight, 20), "title bar");
        EXPECT_EQ(pixels(w.getContent().getPosition()), dslib::basic_sVector<int>(c.contentX, c.contentY, 0));
        expectBox(w.getContent().getBoundingBox(), box(c.x0, c.y0, c.x1, c.contentBottom), "content");
        EXPECT_EQ(pixels(w.getCloseButton().getPosition()), dslib::basic_sVector<int>(c.closeX, c.closeY, 0));
        EXPECT_EQ(pixels(w.getMinimizeButton().getPosition()), dslib::basic_sVector<int>(c.closeX - 6, c.closeY, 0));
        for (Object* part : {static_cast<Object*>(&w.getContent()), static_cast<Object*>(&w.getLock()),
                             static_cast<Object*>(&w.getTitleButton()), static_cast<Object*>(&w.getCloseButton()),
                             static_cast<Object*>(&w.getMinimizeButton())}) {
            EXPECT_EQ(part->getParent(), &w);
        }
        EXPECT_EQ(w.getState(), DialogState::MAXIMIZED);
    }

    NewDialog w(7, "", "wmin", "wclose", true);
    // Drawn itself (for the grey-out), its title bar never; unlocked, with the shared grey.
    EXPECT_FALSE(w.hasFlags(Object::FLAG_NOT_QUEUED));
    EXPECT_TRUE(w.getTitleButton().hasFlags(Object::FLAG_NOT_QUEUED | Object::FLAG_DRAGGABLE));
    EXPECT_FALSE(w.getContent().hasFlags(Object::FLAG_NOT_QUEUED));
    EXPECT_EQ(w.getContent().getPriority(), 1);
    EXPECT_FALSE(w.isLocked());
    EXPECT_FALSE(w.isGreyOutOn());
    EXPECT_EQ(w.getGreyOutColor(), 0x2D6B);
    EXPECT_EQ(w.getGreyOutAlpha(), 20u);
    EXPECT_FALSE(w.getLock().hasFlags(Object::FLAG_TOUCHABLE));
    EXPECT_TRUE(w.getKeepOnScreen());
    // The window hears its three buttons.
    EXPECT_TRUE(w.getCloseButton().isSubscribed(&w));
    EXPECT_TRUE(w.getMinimizeButton().isSubscribed(&w));
    EXPECT_TRUE(w.getTitleButton().isSubscribed(&w));
    EXPECT_EQ(w.getCloseButton().getResourceName(), "wclose");

    // Window buttons without art; the content is not drawn itself; not draggable.
    NewDialog plain(8, "", false);
    EXPECT_TRUE(plain.getContent().hasFlags(Object::FLAG_NOT_QUEUED));
    EXPECT_FALSE(plain.getTitleButton().hasFlags(Object::FLAG_DRAGGABLE));
    EXPECT_EQ(plain.getCloseButton().getSprite(), nullptr);
    EXPECT_EQ(plain.getCloseButton().getId(), 5013u);
    EXPECT_EQ(plain.getMinimizeButton().getId(), 5014u);
    EXPECT_EQ(plain.getTitleButton().getId(), 5012u);

    for (unsigned id : {10u, 6u, 5u, 0u}) {
        EXPECT_TRUE(w.instanceOf(id)) << id;
    }
    for (unsigned id : {7u, 17u, 22u}) {
        EXPECT_FALSE(w.instanceOf(id)) << id;
    }
    EXPECT_NE(w.toString().find("::<Panel>::<NewDialog: [state=MAXIMIZED]>"), std::string::npos) << w.toString();
}

TEST_F(DialogTest, ChildrenGoIntoTheContent)
{
    NewDialog& w = window();
    auto* probe = new Probe("child");
    probe->setPosition(at(5, 6));
    w.add(probe);
    EXPECT_EQ(probe->getParent(), &w.getContent());
    // The content lies below the title bar: the child moves with the window and the content.
    EXPECT_EQ(pixels(probe->getAbsPosition()), dslib::basic_sVector<int>(20 + 5, 20 + 20 + 6, 0));
    w.setPosition(at(30, 40));
    EXPECT_EQ(pixels(probe->getAbsPosition()), dslib::basic_sVector<int>(30 + 5, 40 + 20 + 6, 0));
    w.remove(probe);
    EXPECT_EQ(probe->getParent(), nullptr);

    // clear() empties the content, deleting what it owns, and keeps the window's parts.
    auto* owned = new Probe("owned");
    owned->raiseFlags(Object::FLAG_OWNED);
    w.add(owned);
    w.add(probe);
    const size_t parts = w.getChildren().size();
    Object::Watch watch(owned);
    w.clear();
    EXPECT_TRUE(watch.gone());
    EXPECT_EQ(probe->getParent(), nullptr);
    EXPECT_EQ(w.getChildren().size(), parts);
    delete probe;

    // A child flagged for removal leaves the content at the window's update.
    auto* leaving = new Probe("leaving");
    leaving->raiseFlags(Object::FLAG_OWNED | Object::FLAG_REMOVE);
    w.add(leaving);
    Object::Watch gone(leaving);
    root.updateTree();
    EXPECT_TRUE(gone.gone());
    EXPECT_TRUE(w.getContent().getChildren().empty());
}

TEST_F(DialogTest, PassingStatesGoOnToTheirRestAndAnnounceIt)
{
    struct Case {
        DialogState::Type state;
        bool send;
        DialogState::Type rest;
        std::vector<uint8_t> events;
    } const cases[] = {
        {DialogState::MAXIMIZED, true, DialogState::MAXIMIZED, {}},
        {DialogState::MINIMIZED, true, DialogState::MINIMIZED, {}},
        {DialogState::MAXIMIZING, true, DialogState::MAXIMIZED, {DialogState::MAXIMIZED}},
        {DialogState::MINIMIZING, true, DialogState::MINIMIZED, {DialogState::MINIMIZED}},
        {DialogState::MINIMIZING, false, DialogState::MINIMIZED, {}},
        {DialogState::CLOSING, true, DialogState::CLOSED, {DialogState::CLOSED}},
        {DialogState::CLOSING, false, DialogState::CLOSED, {}},
        {DialogState::CLOSED, true, DialogState::CLOSED, {DialogState::CLOSED}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << DialogState::getName(c.state) << (c.send ? " sent" : ""));
        NewDialog w(7, "", true);
        DialogLog log;
        w.subscribe(&log);
        w.setState(c.state, c.send);
        EXPECT_EQ(w.getState(), c.rest);
        std::vector<uint8_t> states;
        for (const DialogEvent& e : log.heard) {
            states.push_back(e.state);
            EXPECT_EQ(e.dialog, &w);
            EXPECT_EQ(e.id, 7u);
        }
        EXPECT_EQ(states, c.events);
    }

    // What each resting state leaves.
    NewDialog w(7, "", true);
    w.setState(DialogState::MINIMIZING, false);
    EXPECT_FALSE(w.getContent().hasFlags(Object::FLAG_VISIBLE));
    EXPECT_FALSE(w.getContent().hasFlags(Object::FLAG_ACTIVE));
    EXPECT_FALSE(w.getContent().hasFlags(Object::FLAG_TOUCHABLE));
    EXPECT_TRUE(w.hasFlags(Object::FLAG_VISIBLE));
    w.setState(DialogState::MAXIMIZING, false);
    EXPECT_TRUE(w.getContent().hasFlags(Object::FLAG_VISIBLE | Object::FLAG_ACTIVE | Object::FLAG_TOUCHABLE));
    w.setState(DialogState::CLOSING, false);
    EXPECT_FALSE(w.hasFlags(Object::FLAG_VISIBLE));
    EXPECT_FALSE(w.hasFlags(Object::FLAG_ACTIVE));
    EXPECT_FALSE(w.hasFlags(Object::FLAG_TOUCHABLE));
    EXPECT_NE(w.toString().find("[state=CLOSED]>"), std::string::npos);

    // A passing state that a derived window leaves standing is resolved by the next update.
    struct Lingering : NewDialog {
        Lingering() : NewDialog(9, "", false) {}
        void setState(DialogState::Type state, bool send) override
        {
            if (linger) {
                m_state = state;
            } else {
                NewDialog::setState(state, send);
            }
        }
        bool linger = false;
    } lingering;
    DialogLog log;
    lingering.subscribe(&log);
    struct Step {
        DialogState::Type standing, rest;
        size_t events;
    } const steps[] = {
        {DialogState::MINIMIZING, DialogState::MINIMIZED, 0},
        {DialogState::MAXIMIZING, DialogState::MAXIMIZED, 0},
        {DialogState::CLOSING, DialogState::CLOSED, 1},
    };
    for (const Step& s : steps) {
        lingering.linger = true;
        lingering.setState(s.standing, false);
        lingering.linger = false;
        lingering.update();
        EXPECT_EQ(lingering.getState(), s.rest);
        EXPECT_EQ(log.heard.size(), s.events);
    }
}

TEST_F(DialogTest, TheWindowButtonsMinimiseRestoreAndClose)
{
    NewDialog& w = window();
    DialogLog log;
    w.subscribe(&log);
    // The minimise art spans x 82 to 92 and the close art 102 to 114 of the screen, both from y 21.
    frames.touch(86, 23);
    EXPECT_EQ(w.getState(), DialogState::MAXIMIZED) << "the press does nothing";
    frames.release();
    EXPECT_EQ(w.getState(), DialogState::MINIMIZED);
    EXPECT_FALSE(w.getContent().hasFlags(Object::FLAG_VISIBLE));
    frames.touch(86, 23);
    frames.release();
    EXPECT_EQ(w.getState(), DialogState::MAXIMIZED);
    frames.touch(108, 23);
    frames.release();
    EXPECT_EQ(w.getState(), DialogState::CLOSED);
    EXPECT_FALSE(w.hasFlags(Object::FLAG_VISIBLE));
    EXPECT_TRUE(log.heard.empty()) << "button-driven changes are not announced";

    // Closed, the minimise button's release does nothing.
    w.getMinimizeButton().setState(dslib::ButtonState::UP, true);
    EXPECT_EQ(w.getState(), DialogState::CLOSED);
}

TEST_F(DialogTest, TheTitleBarDragsTheWindowAndTheScreenKeepsIt)
{
    for (bool draggable : {true, false}) {
        SCOPED_TRACE(draggable);
        NewDialog& w = window(draggable);
        // The title bar spans y 20 to 40. Movement beyond 4 pixels starts the drag, which follows
        // each step of the stylus; lifting it leaves the window where it is.
        struct Step {
            int touchX, touchY;
            int x, y;  // the window's place after the step, when draggable
        } const steps[] = {
            {50, 30, 20, 20},
            {60, 40, 30, 30},
            {40, 35, 10, 25},
            {0, 35, 0, 25},            // past the left edge: at 0
            {250, 35, 256 - 100, 25},  // past the right edge: its right edge on the screen's
            {250, 0, 256 - 100, 0},    // past the top
            {250, 191, 256 - 100, 192 - 80},
            {100, 150, 156 - 150, 112 - 41},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(testing::Message() << s.touchX << "," << s.touchY);
            frames.touch(s.touchX, s.touchY);
            const dslib::basic_sVector<int> want = draggable ? at(s.x, s.y) : at(20, 20);
            EXPECT_EQ(w.getPosition().x, want.x);
            EXPECT_EQ(w.getPosition().y, want.y);
        }
        const dslib::basic_sVector<int> before = w.getPosition();
        frames.release();
        frames.hold();
        EXPECT_EQ(w.getPosition().x, before.x) << "the release carries no touch point";
        EXPECT_EQ(w.getPosition().y, before.y);
        root.remove(&w);
    }
}

TEST_F(DialogTest, AnUnlockedWindowLetsTouchesPassBesideIt)
{
    addButtonArt(resources, "behind", {"_up", "_down"});
    auto* behind = new dslib::NewButton(1, "behind", false);
    behind->setPosition(at(2, 2));
    behind->raiseFlags(Object::FLAG_OWNED);
    root.add(behind);
    ButtonLog log;
    behind->subscribe(&log);
    window();
    frames.touch(4, 4);
    frames.release();
    EXPECT_EQ(log.heard.size(), 4u);
    root.remove(m_window.get());
}

}  // namespace
