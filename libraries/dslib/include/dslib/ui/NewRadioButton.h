// A check box of a numbered group in which at most one button is checked: checking one unchecks the
// group's active one. Buttons given no group share one per parent object.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "dslib/ui/NewCheckbox.h"

namespace dslib {

class NewRadioButton : public NewCheckbox {
public:
    // The group of a button that has not been given one.
    static constexpr unsigned kNoGroup = 255;

    explicit NewRadioButton(unsigned id);
    NewRadioButton(unsigned id, std::string const& resourceName, bool loadParams);
    ~NewRadioButton() override;

    bool instanceOf(unsigned id) const override;
    bool assignFromJsonData(Json::JsonValue const* value) override;
    // A button still without a group joins the one derived from the new parent first.
    void setParent(Object* parent) override;
    // Checking unchecks the group's active button and takes its place; unchecking acts only on an
    // uncheckable button and leaves it registered.
    void setChecked(bool checked, bool send) override;
    std::string toString() const override;

    // Leaves the active place of the old group; neither registers nor unchecks in the new one.
    void setGroup(unsigned group);
    unsigned getGroup() const { return m_group; }
    bool isUncheckable() const { return m_uncheckable; }
    // Lets a further touch uncheck the button again.
    void setUncheckable(bool uncheckable) { m_uncheckable = uncheckable; }

    // Group number to the group's active button (null when none). Emptied between game states.
    static std::map<uint8_t, NewRadioButton*> ms_activeRadioButtons;

private:
    uint8_t m_group = kNoGroup;
    bool m_uncheckable = false;
};

}  // namespace dslib
