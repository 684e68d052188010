/*
 * Switches a developer-menu button between its checked and unchecked resources, comparing names
 * first so an unchanged look is not set again; a null button is ignored.
 */
#include "game/shell/DebugMenuToggle.h"

#include <string>

#include "dslib/ui/NewButton.h"

namespace game {

namespace {

char const* const CHECKED_BUTTON_RESOURCE_NAME = "ui/buttons/checked";
char const* const UNCHECKED_BUTTON_RESOURCE_NAME = "ui/buttons/unchecked";

}  // namespace

void showDebugToggle(dslib::NewButton* toggle, bool checked)
{
    if (toggle == nullptr) {
        return;
    }
    const std::string look = checked ? CHECKED_BUTTON_RESOURCE_NAME : UNCHECKED_BUTTON_RESOURCE_NAME;
    if (toggle->getResourceName() != look) {
        toggle->setResourceName(look);
    }
}

}  // namespace game
