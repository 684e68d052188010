/*
 * Pairs a header button with the panel it shows. The tab takes the button's id, puts the button
 * above the panel and starts with the panel hidden and inactive. setActive shows and activates the
 * panel together, leaving the button as it is.
 */
#include "dslib/ui/Tab.h"

#include "dslib/ui/Button.h"
#include "dslib/ui/Panel.h"

namespace dslib {

Tab::Tab(Button* button, Panel* panel) : Component(0), m_pButton(button), m_pPanel(panel) {
    if (button != nullptr) {
        m_id = button->getId();
        button->setPriority(1);
    }
    if (panel != nullptr) {
        panel->setPriority(0);
        panel->setActive(false);
        panel->setVisible(false);
    }
}

Tab::~Tab() = default;

bool Tab::instanceOf(unsigned id) const { return id == CLASS_TAB || Component::instanceOf(id); }

void Tab::setActive(bool on) {
    if (m_pPanel != nullptr) {
        m_pPanel->setActive(on);
        m_pPanel->setVisible(on);
    }
}

std::string Tab::toString() const { return Component::toString() + "::<Tab>"; }

}  // namespace dslib
