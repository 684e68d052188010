// The area button of the home room: a wrapping button of its own type.
#pragma once

#include <string>

#include "game/shell/WrappingNewButton.h"

namespace game {

class ScrollingButton : public dslib::WrappingNewButton {
public:
    ScrollingButton(unsigned id, std::string const& resourceName, bool loadParams);
    ~ScrollingButton() override;

    bool checkTouching(dslib::InputEvent const& event, bool allowed) const override;
};

}  // namespace game
