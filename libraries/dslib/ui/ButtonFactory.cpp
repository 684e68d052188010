/*
 * Keeps NewButtons under caller-chosen keys. It creates them with shared setup (camera 0,
 * position, priority, optional listener) and releases them with Object::letGo when a key is
 * reused, when a button is removed, or when the factory is destroyed. Labels are attached
 * afterwards by key, so a label for an unknown key is discarded.
 */
#include "dslib/ui/ButtonFactory.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/resource/Strings.h"
#include "dslib/text/FontOverlay.h"
#include "dslib/ui/NewButton.h"

namespace dslib {

ButtonFactory::ButtonFactory() = default;

ButtonFactory::~ButtonFactory() {
    // Every button still held is let go before the map is emptied.
    for (auto& entry : m_buttons) {
        Object::letGo(entry.second);
    }
    m_buttons.clear();
}

NewButton* ButtonFactory::createButton(unsigned key, unsigned id, std::string const& resourceName,
                                       basic_sVector<int> const& position, Listener<ButtonEvent>* listener,
                                       unsigned priority) {
    auto* button = new NewButton(id, resourceName, true);
    button->setCameraIndices(0, 0);
    button->setPosition(position);
    button->setPriority(static_cast<int>(priority));
    if (listener != nullptr) {
        button->subscribe(listener);
    }
    // For a new key, operator[] inserts an empty slot. For a reused key, the old button is let go
    // and replaced by the new one.
    NewButton*& entry = m_buttons[key];
    Object::letGo(entry);
    entry = button;
    return button;
}

NewButton* ButtonFactory::createButton(unsigned id, std::string const& resourceName,
                                       basic_sVector<int> const& position, Listener<ButtonEvent>* listener,
                                       unsigned priority) {
    // The key equals the button id.
    return createButton(id, id, resourceName, position, listener, priority);
}

NewButton* ButtonFactory::getFactoryButton(unsigned key) const {
    auto const it = m_buttons.find(key);
    // Returns null for an unknown key. The factory keeps ownership either way.
    return it != m_buttons.end() ? it->second : nullptr;
}

void ButtonFactory::removeButton(unsigned key) {
    auto const it = m_buttons.find(key);
    // Removing an unknown key does nothing.
    if (it != m_buttons.end()) {
        Object::letGo(it->second);
        m_buttons.erase(it);
    }
}

void ButtonFactory::addLabelToButton(unsigned key, std::wstring const& text, basic_sVector<int> const& position,
                                     std::string const& fontName, NewLabel::HorAlign h, NewLabel::VerAlign v) {
    auto* label = new NewLabel(FontOverlay::fontByName(fontName), text, h, v, "", 4096, false);
    label->setPosition(position);
    label->setColor(0);
    // The label is marked owned before it joins the button. When the key has no button, the label
    // is deleted here instead.
    label->raiseFlags(Object::FLAG_OWNED);
    if (NewButton* button = getFactoryButton(key)) {
        button->add(label);
    } else {
        delete label;
    }
}

void ButtonFactory::addLabelToButton(unsigned key, char const* textId, basic_sVector<int> const& position,
                                     std::string const& fontName, NewLabel::HorAlign h, NewLabel::VerAlign v) {
    // Looks the text up in the "GameStrings" table. With no string table or a null id, the label
    // is still created, with empty text.
    std::wstring const text = theDSLib.m_pStrings != nullptr && textId != nullptr
                                  ? theDSLib.m_pStrings->get(textId, "GameStrings", -1)
                                  : std::wstring();
    addLabelToButton(key, text, position, fontName, h, v);
}

}  // namespace dslib
