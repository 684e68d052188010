#include "game/shell/ScrollingButton.h"

namespace game {

ScrollingButton::ScrollingButton(unsigned id, std::string const& resourceName, bool loadParams)
    : dslib::WrappingNewButton(id, resourceName, loadParams)
{
}

ScrollingButton::~ScrollingButton() = default;

bool ScrollingButton::checkTouching(dslib::InputEvent const& event, bool allowed) const
{
    return dslib::WrappingNewButton::checkTouching(event, allowed);
}

}  // namespace game
