// A scroll panel that stacks selectable rows from top to bottom, keeps track of the selected ones and
// tells its listeners about every change of the selection. A row reports its own selection changes;
// the check-box rows select several at once (MultiListitem) or one at a time (SingleListitem, which
// clears every other selection and takes no touches while selected).
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "dslib/resource/BinaryResourceData.h"
#include "dslib/resource/ResourceRef.h"
#include "dslib/scene/Event.h"
#include "dslib/ui/ButtonEvent.h"
#include "dslib/ui/NewPanel.h"
#include "dslib/ui/ScrollPanel.h"

namespace dslib {

class Listbox;
class Listitem;
class NewCheckbox;
class NewLabel;

// What a row sends when its selection changes.
struct ItemSelectedEvent {
    Listitem* item;
    uint8_t selected;     // the new state
    uint8_t multiSelect;  // set for a multiple-selection row
};

// What a list box sends when its selection changes; listeners read the list box.
struct SelectionChangeEvent {
    Listbox* listbox;
};

// A selectable row: a panel without a sprite that fits its box to its children and spans the width
// of the panel it stands in.
class Listitem : public NewPanel, public Sender<ItemSelectedEvent> {
public:
    explicit Listitem(unsigned id);
    ~Listitem() override;

    bool instanceOf(unsigned id) const override;
    // The own box with its x range taken from the parent's box, in whole pixels.
    basic_sBox<int> const& getBoundingBox() const override;

    virtual bool isSelected() const { return m_selected != 0; }
    // A change is stored and, with notify, announced.
    virtual void setSelected(bool selected, bool notify);

    bool isMultiSelect() const { return m_multiSelect != 0; }

protected:
    uint8_t m_selected = 0;
    uint8_t m_multiSelect = 0;
};

// A row made of a check box with an optional text label beside it; checking the box selects the row.
class MultiListitem : public Listitem, public Listener<ButtonEvent> {
public:
    using FontRef = ResourceRef<BinaryResourceData, 1>;

    // A null font gives no label. With reportUncheck, unchecking the box deselects the row.
    MultiListitem(unsigned id, std::string const& checkboxResource, char const* font, std::wstring const& text,
                  bool reportUncheck);
    // An empty font reference gives no label; the check box loads its sprite parameters.
    MultiListitem(unsigned id, std::string const& checkboxResource, FontRef const& font, std::wstring const& text,
                  bool reportUncheck);
    ~MultiListitem() override;

    bool instanceOf(unsigned id) const override;
    // The box is checked or unchecked with events, then the row's own state follows.
    void setSelected(bool selected, bool notify) override;
    // The box reaching DOWN selects or deselects the row as the box reads; UP only with reportUncheck.
    void receive(Event<ButtonEvent> const& event) override;

    NewCheckbox* getCheckbox() const { return m_pCheckbox; }
    NewLabel* getLabel() const { return m_pLabel; }
    bool getReportUncheck() const { return m_reportUncheck != 0; }

protected:
    NewCheckbox* m_pCheckbox = nullptr;  // owned, a child of the row
    NewLabel* m_pLabel = nullptr;        // owned, a child of the check box; may be null
    uint8_t m_reportUncheck;

private:
    void init();
};

class SingleListitem : public MultiListitem {
public:
    SingleListitem(unsigned id, std::string const& checkboxResource, char const* font, std::wstring const& text);
    SingleListitem(unsigned id, std::string const& checkboxResource, FontRef const& font, std::wstring const& text);
    ~SingleListitem() override;

    bool instanceOf(unsigned id) const override;
    // Deselected, the row takes touches again.
    void setSelected(bool selected, bool notify) override;
    // As a multiple-selection row for DOWN; a selected row then takes no touches.
    void receive(Event<ButtonEvent> const& event) override;

private:
    void init();
};

class Listbox : public ScrollPanel, public Sender<SelectionChangeEvent>, public Listener<ItemSelectedEvent> {
public:
    Listbox(unsigned id, std::string const& resource);
    ~Listbox() override;

    bool instanceOf(unsigned id) const override;
    // Plain scene-graph add and remove on the list box itself; rows go through the overloads below.
    void add(Object* child) override;
    void remove(Object* child) override;
    // Stacks the rows, then lays the scroll panel out.
    void reposition() override;
    // The selection rule: a selected single-selection row clears every other selection first.
    void receive(Event<ItemSelectedEvent> const& event) override;

    // Appends the row (an already selected one is recorded and announced) and lays the list out.
    void add(Listitem* item);
    // Inserts the row before another one; a row that is not listed appends it.
    void addBefore(Listitem* item, Listitem* before);
    // The row leaves the list (deleted when owned); a selected one is announced.
    void remove(Listitem* item);
    // Every row leaves (owned ones deleted); one change is announced in any case.
    void clear();
    bool isSelected(unsigned id) const;
    // The first row with that component id; none, nothing happens.
    void setSelected(unsigned id, bool selected);

    std::list<Listitem*> const& getItems() const { return m_items; }
    std::list<Listitem*> const& getSelectedItems() const { return m_selectedItems; }

protected:
    // A row leaving the content panel by any other way is forgotten too (and announced when selected).
    bool contentLeaving(Object* child) override;

private:
    // Records an already selected row and announces it, then puts it into the content panel.
    void enter(Listitem* item);
    // Announces a change; false when a listener destroyed the list box.
    bool announce();

    std::list<Listitem*> m_items;
    std::list<Listitem*> m_selectedItems;
};

}  // namespace dslib
