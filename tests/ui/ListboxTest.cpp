// List boxes: rows stacked by height, single and multiple selection by touch and by code, the
// selection events, rows that enter already selected, and rows that leave by removal, clearing,
// release or destruction; then the combo box's drop-down cycle on top of a list box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LabelTestSupport.h"
#include "ScrollTestSupport.h"
#include "UiTestSupport.h"
#include "dslib/scene/RootObject.h"
#include "dslib/text/FontObject.h"
#include "dslib/text/FontOverlay.h"
#include "dslib/ui/Combobox.h"
#include "dslib/ui/Listbox.h"
#include "dslib/ui/NewButton.h"
#include "dslib/ui/NewCheckbox.h"
#include "dslib/ui/NewLabel.h"

using dslib::ButtonState;
using dslib::Combobox;
using dslib::Listbox;
using dslib::Listitem;
using dslib::MultiListitem;
using dslib::NewButton;
using dslib::Object;
using dslib::SingleListitem;
using namespace ui_test;

namespace {

using Selections = std::vector<std::vector<unsigned>>;

class ListboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        addButtonArt(scope.resources(), "box", {"_up", "_down"});  // 16 × 8
        list = new Listbox(1, "");
        list->raiseFlags(Object::FLAG_OWNED);
        list->setBoundingBox(box(0, 0, 100, 50));
        root.add(list);
        list->subscribe(&log);
    }
    void TearDown() override {
        root.clear();
        dslib::RootObject::ms_pDraggedObject = nullptr;
    }

    template <typename Row>
    Row* row(Row* r) {
        r->raiseFlags(Object::FLAG_OWNED);
        list->add(r);
        return r;
    }
    SingleListitem* single(unsigned id) { return row(new SingleListitem(id, "box", nullptr, L"")); }
    MultiListitem* multi(unsigned id, bool reportUncheck = false) {
        return row(new MultiListitem(id, "box", nullptr, L"", reportUncheck));
    }
    // A plain row as high as its one child.
    Listitem* plain(unsigned id, int height) {
        auto* r = new Listitem(id);
        auto* filler = new Object();
        filler->setBoundingBox(box(0, 0, 10, height));
        filler->raiseFlags(Object::FLAG_OWNED);
        r->add(filler);
        return row(r);
    }
    // A tap on the check box of the row standing at y (rows are 8 high, from the top of the list).
    void tap(int y) {
        frames.touch(4, y + 4);
        frames.release();
        frames.hold();
    }
    std::vector<unsigned> selected() const {
        std::vector<unsigned> ids;
        for (Listitem* item : list->getSelectedItems()) {
            ids.push_back(item->getId());
        }
        return ids;
    }

    LabelScope scope;
    sprite_test::FrameTimeScope time{1};
    TargetScope targets;
    SelectionLog log;
    Object root;
    FrameDriver frames{root};
    Listbox* list;
};

TEST_F(ListboxTest, RowsStackByTheirHeights) {
    Listitem* a = plain(1, 20);
    Listitem* b = plain(2, 30);
    Listitem* c = plain(3, 25);
    EXPECT_EQ(a->getPosition().y, 0);
    EXPECT_EQ(b->getPosition().y >> 12, 20);
    EXPECT_EQ(c->getPosition().y >> 12, 50);
    EXPECT_EQ(list->getContent().getMaxBoundingBox().maxY >> 12, 75);
    // A row spans the window's width, whatever its children.
    expectBox(b->getBoundingBox(), box(0, 0, 100, 30), "row");

    // The vertical slider takes the overflow: 75 in a window of 50.
    auto* slider = new dslib::ScrollPanelVerticalSlider(0, "", "", "", "", false);
    slider->raiseFlags(Object::FLAG_OWNED);
    list->setVerticalSlider(slider, dslib::ScrollPanel::VER_ALIGN_RIGHT);
    EXPECT_EQ(slider->getMaxValue(), 25);

    // Inserted before another row, or appended when that one is not listed.
    Listitem* d = new Listitem(4);
    d->setBoundingBox(box(0, 0, 10, 5));
    d->raiseFlags(Object::FLAG_OWNED);
    list->addBefore(d, b);
    EXPECT_EQ(list->getItems(), (std::list<Listitem*>{a, d, b, c}));
    EXPECT_EQ(b->getPosition().y >> 12, 25);
    EXPECT_EQ(slider->getMaxValue(), 30);
    Listitem stranger(9);
    Listitem* e = new Listitem(5);
    e->raiseFlags(Object::FLAG_OWNED);
    list->addBefore(e, &stranger);
    EXPECT_EQ(list->getItems().back(), e);

    // Plain objects go to the list box itself, not into the stack.
    Object* decoration = new Object();
    decoration->raiseFlags(Object::FLAG_OWNED);
    list->add(decoration);
    EXPECT_EQ(decoration->getParent(), list);
    EXPECT_EQ(list->getItems().size(), 5u);
    list->remove(decoration);
    EXPECT_EQ(list->getChildren().size(), 2u) << "the content panel and the slider";

    EXPECT_TRUE(list->instanceOf(dslib::CLASS_LISTBOX) && list->instanceOf(dslib::CLASS_SCROLL_PANEL) &&
                list->instanceOf(dslib::CLASS_PANEL));
    EXPECT_TRUE(a->instanceOf(dslib::CLASS_LISTITEM) && a->instanceOf(dslib::CLASS_PANEL) &&
                !a->instanceOf(dslib::CLASS_SELECTABLE_LISTITEM));
}

TEST_F(ListboxTest, SingleSelectionByTouch) {
    SingleListitem* a = single(1);
    SingleListitem* b = single(2);
    single(3);
    EXPECT_EQ(b->getPosition().y >> 12, 8);
    tap(0);
    tap(8);
    EXPECT_EQ(selected(), (std::vector<unsigned>{2}));
    // a selected, a deselected, b selected
    EXPECT_EQ(log.take(), (Selections{{1}, {}, {2}}));
    EXPECT_TRUE(a->hasFlags(Object::FLAG_TOUCHABLE));
    EXPECT_FALSE(a->getCheckbox()->isChecked());
    EXPECT_FALSE(b->hasFlags(Object::FLAG_TOUCHABLE));
    EXPECT_TRUE(b->isSelected());
    EXPECT_FALSE(b->isMultiSelect());
    // The selected row takes no touches.
    tap(8);
    EXPECT_TRUE(log.selections.empty());
    EXPECT_TRUE(b->getCheckbox()->isChecked());
    EXPECT_TRUE(list->isSelected(2));
    EXPECT_FALSE(list->isSelected(1));
    EXPECT_TRUE(b->instanceOf(dslib::CLASS_SINGLE_LISTITEM) && b->instanceOf(dslib::CLASS_SELECTABLE_LISTITEM) &&
                b->instanceOf(dslib::CLASS_LISTITEM));

    // By code: the first row with the id; an unknown id does nothing.
    list->setSelected(3, true);
    EXPECT_EQ(selected(), (std::vector<unsigned>{3}));
    EXPECT_EQ(log.take(), (Selections{{}, {3}}));
    list->setSelected(7, true);
    EXPECT_TRUE(log.selections.empty());
    EXPECT_TRUE(b->hasFlags(Object::FLAG_TOUCHABLE));
}

TEST_F(ListboxTest, MultipleSelectionAndUnchecking) {
    MultiListitem* a = multi(1);
    multi(2);
    MultiListitem* c = multi(3, true);
    tap(0);
    tap(8);
    EXPECT_EQ(selected(), (std::vector<unsigned>{1, 2}));
    EXPECT_TRUE(list->isSelected(2));
    EXPECT_EQ(log.take(), (Selections{{1}, {1, 2}}));
    // Unchecking keeps the row selected unless it reports unchecks.
    tap(0);
    EXPECT_FALSE(a->getCheckbox()->isChecked());
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(log.selections.empty());
    tap(16);
    tap(16);
    EXPECT_EQ(log.take(), (Selections{{1, 2, 3}, {1, 2}}));
    EXPECT_FALSE(c->isSelected());
    EXPECT_TRUE(a->hasFlags(Object::FLAG_TOUCHABLE)) << "multiple-selection rows stay touchable";

    // Deselecting by code goes through the box, with its events.
    ButtonLog boxLog;
    a->getCheckbox()->subscribe(&boxLog);
    a->setSelected(true, false);
    a->setSelected(false, true);
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(selected(), (std::vector<unsigned>{2}));
    EXPECT_EQ(boxLog.take(), (std::vector<Heard>{{0, ButtonState::GO_DOWN, ButtonState::UP},
                                                 {0, ButtonState::DOWN, ButtonState::GO_DOWN},
                                                 {0, ButtonState::GO_UP, ButtonState::DOWN},
                                                 {0, ButtonState::UP, ButtonState::GO_UP}}));
}

TEST_F(ListboxTest, BothKindsInOneList) {
    SingleListitem* s = single(1);
    MultiListitem* m1 = multi(2);
    multi(3);
    list->setSelected(2, true);
    list->setSelected(3, true);
    log.take();
    // A single row clears every selection, multiple-selection rows included.
    list->setSelected(1, true);
    EXPECT_EQ(selected(), (std::vector<unsigned>{1}));
    EXPECT_EQ(log.take(), (Selections{{3}, {}, {1}}));
    EXPECT_FALSE(m1->getCheckbox()->isChecked());
    // A multiple-selection row keeps a selected single row.
    list->setSelected(2, true);
    EXPECT_EQ(selected(), (std::vector<unsigned>{1, 2}));
    EXPECT_TRUE(s->isSelected());
}

TEST_F(ListboxTest, RowsEnteringAndLeaving) {
    // A row that is already selected is recorded and announced before it is laid out.
    auto* early = new Listitem(4);
    early->setBoundingBox(box(0, 0, 10, 10));
    early->raiseFlags(Object::FLAG_OWNED);
    early->setSelected(true, false);
    std::vector<Object*> parents;
    log.action = [&](dslib::SelectionChangeEvent const&) { parents.push_back(early->getParent()); };
    list->add(early);
    log.action = nullptr;
    EXPECT_EQ(parents, (std::vector<Object*>{nullptr}));
    EXPECT_EQ(log.take(), (Selections{{4}}));
    EXPECT_EQ(early->getParent(), &list->getContent());

    // Removing a selected row announces it and deletes an owned row.
    MultiListitem* a = multi(1);
    Listitem* b = plain(2, 10);
    Object::Watch earlyWatch(early);
    list->remove(early);
    EXPECT_TRUE(earlyWatch.gone());
    EXPECT_EQ(log.take(), (Selections{{}}));
    EXPECT_EQ(a->getPosition().y, 0) << "laid out again";
    list->remove(b);  // not selected: no event
    EXPECT_TRUE(log.selections.empty());
    EXPECT_EQ(list->getItems(), (std::list<Listitem*>{a}));

    // A row released through the scene, or deleted by its owner, leaves the list too.
    Listitem* released = multi(5);
    Listitem* deleted = multi(6);
    list->setSelected(5, true);
    list->setSelected(6, true);
    log.take();
    Object::letGo(released);
    root.updateTree();
    EXPECT_EQ(log.take(), (Selections{{6}}));
    delete deleted;
    EXPECT_EQ(log.take(), (Selections{{}}));
    EXPECT_EQ(list->getItems(), (std::list<Listitem*>{a}));
    EXPECT_EQ(list->getContent().getChildren().size(), 1u);
    EXPECT_EQ(list->getContent().getMaxBoundingBox().maxY >> 12, 8) << "laid out without them";

    // Clearing deletes owned rows, keeps the others and always announces once.
    Listitem kept(7);
    list->add(&kept);
    Object::Watch aWatch(a);
    list->clear();
    EXPECT_TRUE(aWatch.gone());
    EXPECT_EQ(kept.getParent(), nullptr);
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_EQ(log.take(), (Selections{{}}));
    list->clear();
    EXPECT_EQ(log.take(), (Selections{{}}));
    kept.setSelected(true, true);
    EXPECT_TRUE(list->getSelectedItems().empty()) << "no longer heard";
}

TEST_F(ListboxTest, ListenersMayDestroyTheListBox) {
    single(1);
    single(2);
    tap(0);
    Object::Watch watch(list);
    log.action = [this](dslib::SelectionChangeEvent const&) { delete list; };
    tap(8);  // the first of the events (row 1 deselected) destroys the list with its rows
    EXPECT_TRUE(watch.gone());
    EXPECT_EQ(log.selections.size(), 2u);
    EXPECT_TRUE(root.getChildren().empty());
    log.action = nullptr;
    frames.hold();
}

TEST_F(ListboxTest, RowsWithLabels) {
    auto* labelled = new MultiListitem(1, "box", kMetricFont, L"ab", false);
    labelled->raiseFlags(Object::FLAG_OWNED);
    list->add(labelled);
    dslib::NewLabel* label = labelled->getLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getParent(), labelled->getCheckbox());
    EXPECT_EQ(labelled->getCheckbox()->getParent(), labelled);
    EXPECT_EQ(label->getHorAlign(), dslib::NewLabel::HOR_PARENT_RIGHT);
    EXPECT_EQ(label->getVerAlign(), dslib::NewLabel::VER_PARENT_CENTER);
    EXPECT_TRUE(label->getAutoSize());
    EXPECT_EQ(label->getTextObject()->getPosition().x >> 12, 18) << "2 pixels right of the box";
    EXPECT_FALSE(labelled->getCheckbox()->getButtonFlags() & NewButton::FLAG_LOAD_PARAMS);

    // With a loaded font the box loads its sprite parameters; an empty font gives no label.
    dslib::FontOverlay::FontRef font = scope.font(kMetricFont);
    ASSERT_TRUE(font);
    SingleListitem loaded(2, "box", font, L"c");
    EXPECT_NE(loaded.getLabel(), nullptr);
    EXPECT_TRUE(loaded.getCheckbox()->getButtonFlags() & NewButton::FLAG_LOAD_PARAMS);
    SingleListitem bare(3, "box", dslib::FontOverlay::FontRef(), L"c");
    EXPECT_EQ(bare.getLabel(), nullptr);
    EXPECT_EQ(bare.getChildren().size(), 1u);
}

// The combo box: a 40 × 12 button at (10, 10) over a list of single rows.
class ComboboxTest : public ListboxTest {
protected:
    void SetUp() override {
        ListboxTest::SetUp();
        addArt(scope.resources(), "btn_up", 40, 12);
        addArt(scope.resources(), "btn_down", 40, 12);
        addArt(scope.resources(), "btn_go_down", 40, 12);  // so that GO_DOWN and GO_UP are states of their own
        addArt(scope.resources(), "btn_go_up", 40, 12);
        // The list moves from the root into the combo box, which then owns it.
        list->lowerFlags(Object::FLAG_OWNED);
        root.remove(list);
        list->raiseFlags(Object::FLAG_OWNED);
        button = new NewButton(5, "btn", false);
        button->raiseFlags(Object::FLAG_OWNED);
        combo = new Combobox(3, list, button);
        combo->raiseFlags(Object::FLAG_OWNED);
        combo->setPosition(at(10, 10));
        root.add(combo);
        combo->subscribe(&comboLog);
    }
    void tapAt(int x, int y) {
        frames.touch(x, y);
        frames.release();
        frames.hold();
    }

    SelectionLog comboLog;
    NewButton* button;
    Combobox* combo;
};

TEST_F(ComboboxTest, TheButtonOpensAndClosesTheList) {
    EXPECT_FALSE(combo->isOpened());
    expectBox(combo->getBoundingBox(), box(0, 0, 40, 12), "closed: the button's box");
    EXPECT_EQ(list->getPosition().y >> 12, 12) << "under the button";
    EXPECT_EQ(list->getParent(), combo);
    tapAt(20, 15);
    EXPECT_TRUE(combo->isOpened());
    expectBox(combo->getBoundingBox(), box(0, 0, 100, 62), "open: down to the list's end");
    tapAt(20, 15);
    EXPECT_FALSE(combo->isOpened());
    // Only DOWN counts.
    for (ButtonState::Type state : {ButtonState::GO_DOWN, ButtonState::GO_UP, ButtonState::UP}) {
        button->setState(state, true);
        EXPECT_FALSE(combo->isOpened()) << ButtonState::getName(state);
    }
    button->setState(ButtonState::DOWN, true);
    EXPECT_TRUE(combo->isOpened());
    EXPECT_TRUE(combo->instanceOf(dslib::CLASS_COMBOBOX) && combo->instanceOf(dslib::CLASS_COMPONENT));
    EXPECT_TRUE(combo->getActiveItem().instanceOf(dslib::CLASS_ACTIVE_COMBOITEM));
    EXPECT_FALSE(combo->getActiveItem().hasFlags(Object::FLAG_TOUCHABLE));
}

TEST_F(ComboboxTest, ChoosingARowClosesTheListAndRecordsIt) {
    single(1);
    SingleListitem* b = single(2);
    tapAt(20, 15);
    // Row 2's box stands at (10, 30) on the screen: the list at (10, 22), the row 8 further down.
    tapAt(12, 32);
    EXPECT_FALSE(combo->isOpened());
    EXPECT_EQ(combo->getActiveItem().item, b);
    EXPECT_EQ(comboLog.listboxes, (std::vector<Listbox const*>{list})) << "the payload names the list box";
    EXPECT_EQ(comboLog.take(), (Selections{{2}}));
    // Choosing another row: the deselection passes through with no row, then the new one.
    combo->setOpened(true);
    std::vector<Listitem*> active;
    comboLog.action = [&](dslib::SelectionChangeEvent const&) { active.push_back(combo->getActiveItem().item); };
    tapAt(12, 24);
    EXPECT_EQ(active, (std::vector<Listitem*>{nullptr, list->getItems().front()}));
    comboLog.action = nullptr;

    // Clearing the list leaves no row and the list closed.
    combo->setOpened(true);
    list->clear();
    EXPECT_EQ(combo->getActiveItem().item, nullptr);
    EXPECT_FALSE(combo->isOpened());
}

TEST_F(ComboboxTest, ATouchOutsideCloses) {
    tapAt(20, 15);
    ASSERT_TRUE(combo->isOpened());
    tapAt(200, 150);
    EXPECT_FALSE(combo->isOpened());
    combo->setBoundingBox(box(0, 0, 5, 5));
    tapAt(200, 150);
    EXPECT_FALSE(combo->isOpened());
    expectBox(combo->getBoundingBox(), box(0, 0, 40, 12), "closed again: the button's box");
}

TEST_F(ComboboxTest, TheEarliestSelectedRowIsTheActiveOne) {
    multi(1);
    Listitem* second = multi(2);
    multi(3);
    list->setSelected(2, true);
    list->setSelected(3, true);
    list->setSelected(1, true);
    EXPECT_EQ(combo->getActiveItem().item, second);
    // A button or list box that goes is forgotten.
    delete button;
    EXPECT_EQ(combo->getButton(), nullptr);
    combo->setOpened(false);
    expectBox(combo->getBoundingBox(), box(0, 0, 0, 0), "no button");
    delete list;
    EXPECT_EQ(combo->getListbox(), nullptr);
    EXPECT_FALSE(combo->isOpened());
    combo->setOpened(true);
}

}  // namespace
