/*
 * Provides list rows and a scrolling list box that tracks which rows are selected. A row sends an
 * ItemSelectedEvent when its selection changes, and the box listens to each row it lists and keeps
 * m_selectedItems in step. Any change to that list is announced to the box's own listeners with a
 * SelectionChangeEvent. Multi-select rows mirror a checkbox, and single-select rows make the box
 * deselect every other row first. Listeners may destroy rows or the box during any event, so each
 * step checks a Watch before it touches them again.
 */
#include "dslib/ui/Listbox.h"

#include <algorithm>
#include <vector>

#include "dslib/ui/NewCheckbox.h"
#include "dslib/ui/NewLabel.h"

namespace dslib {

namespace {

// Compares pointers only; the object is never dereferenced.
bool listed(std::list<Listitem*> const& items, Object const* object) {
    return std::any_of(items.begin(), items.end(), [object](Listitem* item) { return item == object; });
}

}  // namespace

// Listitem -------------------------------------------------------------------------------------------

Listitem::Listitem(unsigned id) : NewPanel(id, "", true) { m_autoFit = true; }

Listitem::~Listitem() {
    // Leaves its parent while it is still a whole row, so that a list box can forget it properly.
    if (m_pParent != nullptr) {
        m_flags &= ~FLAG_OWNED;
        m_pParent->remove(this);
    }
}

bool Listitem::instanceOf(unsigned id) const { return id == CLASS_LISTITEM || NewPanel::instanceOf(id); }

basic_sBox<int> const& Listitem::getBoundingBox() const {
    if (m_pParent != nullptr) {
        basic_sBox<int> const& parent = m_pParent->getBoundingBox();
        // The row spans its parent's width, with both edges rounded down to whole pixels. For
        // example, a left edge of 1.5 pixels becomes 1.
        m_boundingBox.minX = (parent.minX >> 12) * 4096;
        m_boundingBox.maxX = (parent.maxX >> 12) * 4096;
    }
    return m_boundingBox;
}

void Listitem::setSelected(bool selected, bool notify) {
    // An unchanged state returns early, so no event is sent and a row reporting back cannot loop.
    if ((m_selected != 0) == selected) {
        return;
    }
    m_selected = selected ? 1 : 0;
    if (notify) {
        ItemSelectedEvent const event{this, m_selected, m_multiSelect};
        send(event);
    }
}

// MultiListitem --------------------------------------------------------------------------------------

MultiListitem::MultiListitem(unsigned id, std::string const& checkboxResource, char const* font,
                             std::wstring const& text, bool reportUncheck)
    : Listitem(id), m_reportUncheck(reportUncheck ? 1 : 0) {
    // The label becomes a child of the checkbox, placed to its right and centred vertically on it.
    m_pCheckbox = new NewCheckbox(0, checkboxResource, false);
    if (font != nullptr) {
        m_pLabel = new NewLabel(font, text, NewLabel::HOR_PARENT_RIGHT, NewLabel::VER_PARENT_CENTER, "", 4096, false);
        m_pLabel->setAutoSize(true);
        m_pLabel->reposition();
    }
    init();
}

MultiListitem::MultiListitem(unsigned id, std::string const& checkboxResource, FontRef const& font,
                             std::wstring const& text, bool reportUncheck)
    : Listitem(id), m_reportUncheck(reportUncheck ? 1 : 0) {
    m_pCheckbox = new NewCheckbox(0, checkboxResource, true);
    if (font) {
        m_pLabel = new NewLabel(font, text, NewLabel::HOR_PARENT_RIGHT, NewLabel::VER_PARENT_CENTER, "", 4096, false);
        m_pLabel->setAutoSize(true);
        m_pLabel->reposition();
    }
    init();
}

void MultiListitem::init() {
    // The row hears the checkbox's button events, which drive its selection through receive().
    m_pCheckbox->subscribe(this);
    if (m_pLabel != nullptr) {
        m_pCheckbox->add(m_pLabel);
    }
    add(m_pCheckbox);
    m_multiSelect = 1;
}

MultiListitem::~MultiListitem() {
    NewLabel* const label = m_pLabel;
    NewCheckbox* const checkbox = m_pCheckbox;
    // The members are nulled before deletion, so any call reaching this row while the children go
    // sees no checkbox or label.
    m_pLabel = nullptr;
    m_pCheckbox = nullptr;
    delete label;
    delete checkbox;
}

bool MultiListitem::instanceOf(unsigned id) const {
    return id == CLASS_SELECTABLE_LISTITEM || Listitem::instanceOf(id);
}

void MultiListitem::setSelected(bool selected, bool notify) {
    // The box's events reach receive() first; a listener there may destroy the row.
    Watch watch(this);
    if (m_pCheckbox != nullptr) {
        // A checkbox event may already have selected the row through receive(). The call below
        // then finds no change and sends nothing twice.
        m_pCheckbox->setChecked(selected, true);
        if (watch.gone()) {
            return;
        }
    }
    Listitem::setSelected(selected, notify);
}

void MultiListitem::receive(Event<ButtonEvent> const& event) {
    ButtonState::Type const state = event.data->state;
    // Presses always report the new checkbox state. Releases report it only when reportUncheck was
    // asked for.
    if (m_pCheckbox != nullptr && (state == ButtonState::DOWN || (state == ButtonState::UP && m_reportUncheck != 0))) {
        Listitem::setSelected(m_pCheckbox->isChecked(), true);
    }
}

// SingleListitem -------------------------------------------------------------------------------------

SingleListitem::SingleListitem(unsigned id, std::string const& checkboxResource, char const* font,
                               std::wstring const& text)
    : MultiListitem(id, checkboxResource, font, text, false) {
    // Runs after the base constructor's init, turning the row into a single-select one.
    init();
}

SingleListitem::SingleListitem(unsigned id, std::string const& checkboxResource, FontRef const& font,
                               std::wstring const& text)
    : MultiListitem(id, checkboxResource, font, text, false) {
    init();
}

SingleListitem::~SingleListitem() = default;

void SingleListitem::init() { m_multiSelect = 0; }

bool SingleListitem::instanceOf(unsigned id) const { return id == CLASS_SINGLE_LISTITEM || MultiListitem::instanceOf(id); }

void SingleListitem::setSelected(bool selected, bool notify) {
    Watch watch(this);
    MultiListitem::setSelected(selected, notify);
    if (!watch.gone() && !isSelected()) {
        // A deselected single row can be touched again.
        m_flags |= FLAG_TOUCHABLE;
    }
}

void SingleListitem::receive(Event<ButtonEvent> const& event) {
    Watch watch(this);
    if (event.data->state == ButtonState::DOWN && m_pCheckbox != nullptr) {
        Listitem::setSelected(m_pCheckbox->isChecked(), true);
        if (watch.gone()) {
            return;
        }
    }
    // A selected single row stops taking touches, so it cannot be unchecked by tapping it; only
    // selecting another row deselects it.
    if (isSelected()) {
        m_flags &= ~FLAG_TOUCH_MASK;
    }
}

// Listbox --------------------------------------------------------------------------------------------

Listbox::Listbox(unsigned id, std::string const& resource) : ScrollPanel(id, resource) {}

Listbox::~Listbox() = default;

bool Listbox::instanceOf(unsigned id) const {
    // CLASS_SCROLL_PANEL is answered here and ScrollPanel's own check is skipped.
    return id == CLASS_LISTBOX || id == CLASS_SCROLL_PANEL || NewPanel::instanceOf(id);
}

// Plain objects join the box as children but are not listed as rows.
void Listbox::add(Object* child) { Object::add(child); }

void Listbox::remove(Object* child) { removeOwnChild(child); }

// Returns false when a listener destroyed the box, and callers must then stop touching it.
bool Listbox::announce() {
    Watch watch(this);
    SelectionChangeEvent const event{this};
    send(event);
    return !watch.gone();
}

void Listbox::add(Listitem* item) {
    if (item == nullptr) {
        return;
    }
    // The box subscribes before listing the row, so a change during entry is heard.
    item->subscribe(this);
    m_items.push_back(item);
    enter(item);
}

void Listbox::addBefore(Listitem* item, Listitem* before) {
    if (item == nullptr) {
        return;
    }
    item->subscribe(this);
    // A row that is not listed gives no place: the new one is appended, so that every row shown is listed.
    m_items.insert(std::find(m_items.begin(), m_items.end(), before), item);
    enter(item);
}

void Listbox::enter(Listitem* item) {
    // A row that arrives already selected is counted and announced before it is shown.
    if (item->isSelected()) {
        m_selectedItems.push_back(item);
        Watch watch(item);
        if (!announce()) {
            return;
        }
        if (watch.gone()) {
            // A listener destroyed the row before it was shown: nothing of it may stay listed.
            m_items.remove(item);
            m_selectedItems.remove(item);
            reposition();
            return;
        }
    }
    ScrollPanel::add(item);
}

void Listbox::remove(Listitem* item) {
    // Unsubscribes first, so the row's own events while it leaves are not heard.
    if (item == nullptr) {
        return;
    }
    item->unsubscribe(this);
    m_items.remove(item);
    if (listed(m_selectedItems, item)) {
        m_selectedItems.remove(item);
        Watch watch(item);
        if (!announce()) {
            return;
        }
        // A listener destroyed the row, so only the layout is redone.
        if (watch.gone()) {
            reposition();
            return;
        }
    }
    ScrollPanel::remove(item);
}

void Listbox::clear() {
    // Only subscriptions and lists are dropped here; removing the children is left to
    // m_content.clear().
    for (Listitem* item : m_items) {
        item->unsubscribe(this);
    }
    m_items.clear();
    m_selectedItems.clear();
    m_content.clear();
    reposition();
    announce();
}

// Returns whether the leaving child was a listed row, after forgetting it.
bool Listbox::contentLeaving(Object* child) {
    auto const found = std::find_if(m_items.begin(), m_items.end(), [child](Listitem* item) { return item == child; });
    if (found == m_items.end()) {
        return false;
    }
    Listitem* const item = *found;
    item->unsubscribe(this);
    m_items.remove(item);
    if (listed(m_selectedItems, item)) {
        m_selectedItems.remove(item);
        announce();
    }
    return true;
}

bool Listbox::isSelected(unsigned id) const {
    return std::any_of(m_selectedItems.begin(), m_selectedItems.end(),
                       [id](Listitem* item) { return item->getId() == id; });
}

// Only the first row with this id is changed. The row reports back through receive(), which
// updates the selected list.
void Listbox::setSelected(unsigned id, bool selected) {
    auto const found =
        std::find_if(m_items.begin(), m_items.end(), [id](Listitem* item) { return item->getId() == id; });
    if (found != m_items.end()) {
        (*found)->setSelected(selected, true);
    }
}

void Listbox::reposition() {
    int y = 0;
    for (Listitem* item : m_items) {
        item->setPosition(basic_sVector<int>(0, y, 0));
        // Rows are stacked, each starting where the one before ends by its maxY. For example,
        // three rows 16 pixels high start at 0, 16 and 32.
        y += item->getBoundingBox().maxY;
    }
    ScrollPanel::reposition();
}

void Listbox::receive(Event<ItemSelectedEvent> const& event) {
    ItemSelectedEvent const& change = *event.data;
    Listitem* const item = change.item;
    Watch watch(this);
    // A deselection only drops the row from the selected list.
    if (change.selected == 0) {
        m_selectedItems.remove(item);
        announce();
        return;
    }
    Watch itemWatch(item);
    if (change.multiSelect == 0) {
        // Each deselection reports back and changes the list: the walk runs over a copy, and rows
        // that listeners destroy meanwhile are skipped.
        std::vector<Object*> rows(m_selectedItems.begin(), m_selectedItems.end());
        WatchList guard(rows.data(), rows.size());
        for (Object* row : rows) {
            if (row != nullptr) {
                static_cast<Listitem*>(row)->setSelected(false, true);
                if (watch.gone()) {
                    return;
                }
            }
        }
        // Rows that a listener destroyed are also gone from the list this clears.
        m_selectedItems.clear();
    }
    // The newly selected row joins the list only if it still exists.
    if (!itemWatch.gone()) {
        m_selectedItems.push_back(item);
    }
    announce();
}

}  // namespace dslib
