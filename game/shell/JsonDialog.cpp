#include "game/shell/JsonDialog.h"

#include "dslib/scene/ClassId.h"
#include "dslib/scene/Object.h"
#include "dslib/ui/Component.h"

namespace game {

dslib::GenericMenuID const JsonDialog::ID = dslib::GenericMenu::getTypeIDByName("game::JsonDialog");

JsonDialog::JsonDialog(std::string const& menuName, unsigned confirmId, unsigned cancelId)
    : dslib::GenericMenu(menuName),
      m_confirmId(confirmId),
      m_cancelId(cancelId),
      m_blocker(dslib::Lock::GREY_OUT_DEFAULT)
{
    getScreenAs(TOP_SCREEN, dslib::CLASS_PANEL, m_rootPanel);
    m_blocker.setPriority(0);
    setVisible(TOP_SCREEN, false);
}

// The blocker, a member, leaves the root panel by its own destructor before the menu lets the
// panel go.
JsonDialog::~JsonDialog() = default;

void JsonDialog::setVisible(menuScreen screen, bool visible)
{
    dslib::GenericMenu::setVisible(screen, visible);
    if (screen == TOP_SCREEN || screen == BOTH_SCREENS) {
        setState(visible ? SimpleDialogState::SHOWN : SimpleDialogState::HIDDEN, true);
    }
}

bool JsonDialog::isVisible() const
{
    return dslib::GenericMenu::isVisible(TOP_SCREEN);
}

void JsonDialog::setState(SimpleDialogState::Type type, bool notify)
{
    if (type == m_state) {
        return;
    }
    m_state = type;
    // The visibility calls come back here with the state already stored: they send nothing.
    if (type == SimpleDialogState::SHOWN) {
        if (m_rootPanel != nullptr) {
            m_rootPanel->setActive(true);
            m_rootPanel->raiseFlags(dslib::Object::FLAG_TOUCHABLE);
        }
        if (!isVisible()) {
            setVisible(TOP_SCREEN, true);
        }
    } else if (type == SimpleDialogState::HIDDEN) {
        if (m_rootPanel != nullptr) {
            m_rootPanel->setActive(false);
            m_rootPanel->lowerFlags(dslib::Object::FLAG_TOUCH_MASK);
        }
        if (isVisible()) {
            setVisible(TOP_SCREEN, false);
        }
    }
    if (notify) {
        // The root panel is a plain panel, not an engine window: listeners get a window only when
        // it really is one, and know the dialog by its id.
        dslib::DialogEvent const event{dynamic_cast<dslib::NewDialog*>(m_rootPanel), getClassId(),
                                       static_cast<uint8_t>(type)};
        send(event);
    }
}

void JsonDialog::evalButtonPress(dslib::ButtonState::Type state, unsigned id)
{
    if (state != dslib::ButtonState::UP) {
        return;
    }
    if (id == m_confirmId) {
        if (canConfirm(state, id)) {
            m_confirmed = 1;
            setVisible(TOP_SCREEN, false);
        }
    } else if (id == m_cancelId) {
        m_confirmed = 0;
        setVisible(TOP_SCREEN, false);
    }
}

void JsonDialog::greyOut(JsonDialog* dialog)
{
    if (dialog == nullptr || dialog->m_blocker.getParent() != nullptr || dialog->m_rootPanel == nullptr) {
        return;
    }
    dialog->m_rootPanel->add(&dialog->m_blocker);
}

}  // namespace game
