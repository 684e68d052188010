// The button factory: its registry of buttons by key, replacing and removing them with and without a
// parent, and the captions it puts on them.
#include "dslib/text/FontOverlay.h"
#include "dslib/ui/ButtonFactory.h"
#include "dslib/ui/NewButton.h"
#include "LabelTestSupport.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using dslib::ButtonFactory;
using dslib::NewButton;
using dslib::NewLabel;
using dslib::Object;
using namespace ui_test;

// Before each test, button art is registered under the base name "fb" with up and down suffixes,
// so every createButton call below finds a sprite. m_root is the parent that decides how replaced
// or removed buttons are disposed of.
class ButtonFactoryTest : public ::testing::Test {
protected:
    ButtonFactoryTest() { addButtonArt(m_scope.resources(), "fb", {"_up", "_down"}); }

    LabelScope m_scope;
    Object m_root;
};

TEST_F(ButtonFactoryTest, ButtonsAreKeptUnderTheirKeys)
{
    ButtonLog log;
    ButtonFactory factory;
    // In this overload the key (1) and the id (7) are separate arguments. The log becomes the
    // listener and the trailing 3 becomes the priority. The factory is expected to raise
    // FLAG_LOAD_PARAMS and leave both camera indices at 0.
    NewButton* keyed = factory.createButton(1, 7, "fb", at(10, 20), &log, 3);
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(keyed->getId(), 7u);
    EXPECT_NE(keyed->getSprite(), nullptr);
    EXPECT_TRUE(keyed->getButtonFlags() & NewButton::FLAG_LOAD_PARAMS);
    EXPECT_EQ(keyed->getPosition().x, px(10));
    EXPECT_EQ(keyed->getPosition().y, px(20));
    EXPECT_EQ(keyed->getPriority(), 3);
    EXPECT_EQ(keyed->getFirstCameraIndex(), 0);
    EXPECT_EQ(keyed->getSwappedCameraIndex(), 0);
    EXPECT_TRUE(keyed->isSubscribed(&log));
    EXPECT_EQ(keyed->getParent(), nullptr) << "the caller places it";
    EXPECT_EQ(factory.getFactoryButton(1), keyed);

    // Keyed by its id; without a listener nobody hears it.
    NewButton* byId = factory.createButton(9, "fb", at(0, 0), nullptr, 0);
    EXPECT_EQ(factory.getFactoryButton(9), byId);
    // Only the keyed button was given the log as listener, so the button created with a null
    // listener adds no sender to it.
    EXPECT_EQ(log.getSenders().size(), 1u);
    EXPECT_EQ(factory.getFactoryButton(2), nullptr);
    factory.removeButton(2);  // no entry: nothing happens
    // The removal of the absent key 2 leaves both entries, under keys 1 and 9.
    EXPECT_EQ(factory.getButtons().size(), 2u);
}

TEST_F(ButtonFactoryTest, ReplacedAndRemovedButtonsGoWithTheirParentOrAtOnce)
{
    ButtonFactory factory;
    // A second button under a key replaces the first: in a scene it is left to its parent.
    NewButton* placed = factory.createButton(1, 1, "fb", at(0, 0), nullptr, 0);
    // Once the button has a parent, the factory only flags it on replacement instead of deleting
    // it.
    m_root.add(placed);
    NewButton* second = factory.createButton(1, 2, "fb", at(0, 0), nullptr, 0);
    EXPECT_EQ(factory.getFactoryButton(1), second);
    EXPECT_EQ(factory.getButtons().size(), 1u);
    // The replaced button is flagged FLAG_REMOVE | FLAG_OWNED; the root's updateTree below is what
    // destroys it.
    EXPECT_TRUE(placed->hasFlags(Object::FLAG_REMOVE | Object::FLAG_OWNED));
    {
        // The watch turns gone() true once the watched object has been destroyed.
        Object::Watch watch(placed);
        m_root.updateTree();
        EXPECT_TRUE(watch.gone());
    }
    // Outside a scene it goes at once.
    {
        Object::Watch watch(second);
        // The second button has no parent, so creating a third button under key 1 destroys it
        // within this call.
        factory.createButton(1, 3, "fb", at(0, 0), nullptr, 0);
        EXPECT_TRUE(watch.gone());
    }
    // Removing works the same way.
    NewButton* third = factory.getFactoryButton(1);
    m_root.add(third);
    factory.removeButton(1);
    EXPECT_EQ(factory.getFactoryButton(1), nullptr);
    EXPECT_TRUE(third->hasFlags(Object::FLAG_REMOVE | Object::FLAG_OWNED));
    m_root.updateTree();
    // updateTree destroys the flagged third button, which was the root's only child.
    EXPECT_TRUE(m_root.getChildren().empty());
    {
        // This button is never given a parent, so removeButton destroys it at once.
        Object::Watch watch(factory.createButton(4, 4, "fb", at(0, 0), nullptr, 0));
        factory.removeButton(4);
        EXPECT_TRUE(watch.gone());
    }

    // The factory's end: placed buttons are flagged for their parent, the others deleted.
    auto* ending = new ButtonFactory();
    NewButton* kept = ending->createButton(5, "fb", at(0, 0), nullptr, 0);
    m_root.add(kept);
    ending->createButton(6, "fb", at(0, 0), nullptr, 0);
    // The destructor flags button 5, which has a parent, and destroys the unplaced button 6
    // outright.
    delete ending;
    EXPECT_TRUE(kept->hasFlags(Object::FLAG_REMOVE | Object::FLAG_OWNED));
    m_root.updateTree();
    EXPECT_TRUE(m_root.getChildren().empty());
}

TEST_F(ButtonFactoryTest, CaptionsGoOnTheButtonUnderTheKey)
{
    // The english table maps the key PLAY to "Play now". The char overload of addLabelToButton
    // looks its argument up as a key, while the wchar_t overload uses its text as given.
    m_scope.addTable("gamestrings", {LabelScope::language("english", "PLAY Play now\n")});
    ButtonFactory factory;
    NewButton* button = factory.createButton(1, "fb", at(0, 0), nullptr, 0);
    factory.addLabelToButton(1, L"Go", at(2, 3), kMetricFont, NewLabel::HOR_CENTER, NewLabel::VER_MIDDLE);
    factory.addLabelToButton(1, "PLAY", at(4, 5), kMetricFont, NewLabel::HOR_LEFT, NewLabel::VER_TOP);
    // No button under the key: the caption is not kept.
    factory.addLabelToButton(2, L"lost", at(0, 0), kMetricFont, NewLabel::HOR_LEFT, NewLabel::VER_TOP);

    std::vector<NewLabel*> labels;
    for (Object* child : button->getChildren()) {
        // Only children that pass instanceOf(22) are collected. The expected count of two confirms
        // that the caption for key 2 landed nowhere on this button.
        if (child->instanceOf(22)) {
            labels.push_back(static_cast<NewLabel*>(child));
        }
    }
    ASSERT_EQ(labels.size(), 2u);
    // The rows are in child order, and the test expects the caption added last ("Play now") to
    // come first.
    struct Case {
        const wchar_t* text;
        int x, y;
        uint8_t h, v;
    } const cases[] = {{L"Play now", 4, 5, NewLabel::HOR_LEFT, NewLabel::VER_TOP},
                       {L"Go", 2, 3, NewLabel::HOR_CENTER, NewLabel::VER_MIDDLE}};
    for (size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(i);
        NewLabel& label = *labels[i];
        ASSERT_NE(label.getOverlay(), nullptr);
        EXPECT_EQ(label.getOverlay()->getText(), cases[i].text);
        EXPECT_EQ(label.getPosition().x, px(cases[i].x));
        EXPECT_EQ(label.getPosition().y, px(cases[i].y));
        EXPECT_EQ(label.getHorAlign(), cases[i].h);
        EXPECT_EQ(label.getVerAlign(), cases[i].v);
        EXPECT_EQ(label.getColor(), 0) << "black";
        EXPECT_TRUE(label.hasFlags(Object::FLAG_OWNED)) << "goes with the button";
    }
}

}  // namespace
