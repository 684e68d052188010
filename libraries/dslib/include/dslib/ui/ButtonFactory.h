// Makes buttons in code, keeps them under numeric keys and puts captions on them. The factory owns
// its buttons until they are removed or replaced or it goes; a button then still in a scene is left
// to its parent to delete.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "dslib/core/math/Vector.h"
#include "dslib/scene/Event.h"
#include "dslib/ui/ButtonEvent.h"
#include "dslib/ui/NewLabel.h"

namespace dslib {

class NewButton;

class ButtonFactory {
public:
    ButtonFactory();
    ~ButtonFactory();
    ButtonFactory(ButtonFactory const&) = delete;
    ButtonFactory& operator=(ButtonFactory const&) = delete;

    // A new button (sprite parameters loaded) placed and prioritised, heard by the listener when one
    // is given; it replaces the key's button. The caller puts it into the scene.
    NewButton* createButton(unsigned key, unsigned id, std::string const& resourceName,
                            basic_sVector<int> const& position, Listener<ButtonEvent>* listener, unsigned priority);
    // Keyed by its id.
    NewButton* createButton(unsigned id, std::string const& resourceName, basic_sVector<int> const& position,
                            Listener<ButtonEvent>* listener, unsigned priority);
    // Null for a key without a button.
    NewButton* getFactoryButton(unsigned key) const;
    void removeButton(unsigned key);
    // A black caption at the position in the button under the key; nothing without one.
    void addLabelToButton(unsigned key, std::wstring const& text, basic_sVector<int> const& position,
                          std::string const& fontName, NewLabel::HorAlign h, NewLabel::VerAlign v);
    // The caption's text is the id's string in "GameStrings".
    void addLabelToButton(unsigned key, char const* textId, basic_sVector<int> const& position,
                          std::string const& fontName, NewLabel::HorAlign h, NewLabel::VerAlign v);

    std::map<uint32_t, NewButton*> const& getButtons() const { return m_buttons; }

private:
    std::map<uint32_t, NewButton*> m_buttons;
};

}  // namespace dslib
