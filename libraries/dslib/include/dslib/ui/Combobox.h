// A drop-down chooser made of a button and a list box that the caller builds: a press on the button
// opens or closes the list under it, choosing a row closes it and records the row, a touch anywhere
// outside closes it, and every selection change of the list is passed on to the combo box's own
// listeners (still naming the list box).
#pragma once

#include <vector>

#include "dslib/scene/Event.h"
#include "dslib/ui/ButtonEvent.h"
#include "dslib/ui/Component.h"
#include "dslib/ui/Listbox.h"

namespace dslib {

class NewButton;

// The chosen row; it draws nothing and takes no touches.
class ActiveComboitem : public Component {
public:
    explicit ActiveComboitem(Listitem* item);
    ~ActiveComboitem() override;

    bool instanceOf(unsigned id) const override;
    void render() override;

    Listitem* item;  // may be null
};

class Combobox : public Component,
                 public Listener<ButtonEvent>,
                 public Listener<SelectionChangeEvent>,
                 public Sender<SelectionChangeEvent> {
public:
    // Both must be given (a missing one is left out); they become children of the combo box, the list placed under the button.
    Combobox(unsigned id, Listbox* listbox, NewButton* button);
    ~Combobox() override;

    bool instanceOf(unsigned id) const override;
    // The normal touch pass; a touch that hits nothing of the combo box closes it.
    bool touchTree(InputEvent const& event, std::vector<Object*>& hits, bool allowed) override;
    // A button or list box that leaves (or is destroyed) is forgotten.
    void remove(Object* child) override;
    // The button reaching DOWN opens or closes the list.
    void receive(Event<ButtonEvent> const& event) override;
    // Records the first selected row, closes the list and passes the event on.
    void receive(Event<SelectionChangeEvent> const& event) override;

    // Open is the list box's visibility. Open, the combo box's box covers the list too; closed, it is
    // the button's.
    virtual bool isOpened() const;
    virtual void setOpened(bool open);

    Listbox* getListbox() const { return m_pListbox; }
    NewButton* getButton() const { return m_pButton; }
    ActiveComboitem const& getActiveItem() const { return m_activeItem; }

private:
    void init();

    Listbox* m_pListbox;
    NewButton* m_pButton;
    ActiveComboitem m_activeItem;
};

}  // namespace dslib
