// A button that stays down: a press toggles it between checked and unchecked. The checked state is
// the button state: DOWN, GO_DOWN and DISABLED_DOWN are checked.
#pragma once

#include <string>

#include "dslib/ui/NewButton.h"

namespace dslib {

class NewCheckbox : public NewButton {
public:
    NewCheckbox(unsigned id, std::string const& resourceName, bool loadParams);
    explicit NewCheckbox(unsigned id);

    bool instanceOf(unsigned id) const override;
    bool assignFromJsonData(Json::JsonValue const* value) override;
    // Shows DOWN or UP (DISABLED_ when disabled) after the check; no event, no tint.
    void setEnabled(bool enabled) override;
    // Toggles on the press; releases change nothing.
    void touch(InputEvent const& event) override;
    std::string toString() const override;

    virtual bool isChecked() const;
    // Checking replays the press (GO_DOWN, then DOWN); unchecking goes up from DOWN or GO_DOWN. A
    // disabled box only moves between DISABLED_DOWN and DISABLED_UP.
    virtual void setChecked(bool checked, bool send);
};

}  // namespace dslib
