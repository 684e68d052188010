/*
 * Pairs a NewButton and a Listbox as children. A DOWN event from the button toggles the list, and
 * a selection from the list is stored in an ActiveComboitem, closes the list, and is forwarded to
 * the combobox's own subscribers. Each open or close rewrites the bounding box to cover the list
 * or only the button, which lets touchTree close the list on a touch that misses. remove() clears
 * the matching pointer, so later calls skip a detached child.
 */
#include "dslib/ui/Combobox.h"

#include "dslib/input/InputEvent.h"
#include "dslib/ui/NewButton.h"

namespace dslib {

// Only records the chosen list item. It draws nothing, and init clears its touch flags.
ActiveComboitem::ActiveComboitem(Listitem* chosen) : Component(0), item(chosen) {}

ActiveComboitem::~ActiveComboitem() = default;

bool ActiveComboitem::instanceOf(unsigned id) const { return id == CLASS_ACTIVE_COMBOITEM || Component::instanceOf(id); }

void ActiveComboitem::render() {}

Combobox::Combobox(unsigned id, Listbox* listbox, NewButton* button)
    : Component(id), m_pListbox(listbox), m_pButton(button), m_activeItem(nullptr) {
    init();
}

Combobox::~Combobox() {
    // The button and the list box go with the children; nothing may reach them through here meanwhile.
    m_pListbox = nullptr;
    m_pButton = nullptr;
}

void Combobox::init() {
    if (m_pButton != nullptr) {
        m_pButton->subscribe(this);
    }
    if (m_pListbox != nullptr) {
        m_pListbox->subscribe(this);
    }
    // Subscribes before adding, so both children report to this combobox from the start.
    m_activeItem.lowerFlags(FLAG_TOUCH_MASK);
    if (m_pButton != nullptr) {
        add(m_pButton);
    }
    add(&m_activeItem);
    if (m_pListbox != nullptr) {
        m_pListbox->setVisible(false);
        basic_sBox<int> const button = m_pButton != nullptr ? m_pButton->getBoundingBox() : basic_sBox<int>();
        // Puts the list under the button: at its left and bottom edges, each floored to whole 4096
        // units. For example, a button box with minX 0x3800 and maxY 0x12400 places the list at x
        // 0x3000, y 0x12000.
        m_pListbox->setPosition(basic_sVector<int>((button.minX >> 12) * 4096, (button.maxY >> 12) * 4096,
                                                   (button.minZ >> 12) * 4096));
        add(m_pListbox);
    }
    setOpened(false);
}

bool Combobox::instanceOf(unsigned id) const { return id == CLASS_COMBOBOX || Component::instanceOf(id); }

bool Combobox::isOpened() const { return m_pListbox != nullptr && (m_pListbox->getFlags() & FLAG_VISIBLE) != 0; }

void Combobox::setOpened(bool open) {
    if (open) {
        if (m_pListbox == nullptr) {
            return;
        }
        m_pListbox->setVisible(true);
        basic_sVector<int> const& at = m_pListbox->getPosition();
        basic_sBox<int> const& list = m_pListbox->getBoundingBox();
        // The open box runs from the origin to the list's far corner, offset by the list's
        // position.
        setBoundingBox(basic_sBox<int>(0, 0, 0, at.x + list.maxX, at.y + list.maxY, at.z + list.maxZ));
        return;
    }
    if (m_pListbox != nullptr) {
        m_pListbox->setVisible(false);
    }
    setBoundingBox(m_pButton != nullptr ? basic_sBox<int>(m_pButton->getBoundingBox()) : basic_sBox<int>());
}

void Combobox::receive(Event<ButtonEvent> const& event) {
    // Only DOWN toggles the list. UP and the other states are ignored.
    if (event.data->state == ButtonState::DOWN) {
        setOpened(!isOpened());
    }
}

void Combobox::receive(Event<SelectionChangeEvent> const& event) {
    SelectionChangeEvent const& change = *event.data;
    Listbox const* listbox = change.listbox;
    // Takes the first selected item, or null when there is no list box or the selection is empty.
    m_activeItem.item =
        listbox != nullptr && !listbox->getSelectedItems().empty() ? listbox->getSelectedItems().front() : nullptr;
    setOpened(false);
    // Closes the list first, then passes the same event data on to the combobox's listeners.
    Sender<SelectionChangeEvent>::send(change);
}

bool Combobox::touchTree(InputEvent const& event, std::vector<Object*>& hits, bool allowed) {
    bool const hit = Component::touchTree(event, hits, allowed);
    // A touch that hits nothing in this tree closes the list. The hit result is returned
    // unchanged.
    if (event.touching && !hit) {
        setOpened(false);
    }
    return hit;
}

void Combobox::remove(Object* child) {
    // Only a real child clears a pointer. The base remove runs in every case.
    if (child != nullptr && child->getParent() == this) {
        if (child == m_pButton) {
            m_pButton = nullptr;
        } else if (child == m_pListbox) {
            m_pListbox = nullptr;
        }
    }
    Component::remove(child);
}

}  // namespace dslib
