// A button of a group of which one is active at a time.
#pragma once

#include <cstdint>
#include <map>

namespace dslib {

// Least form: the table of the active button of each group, emptied between game states; the button
// itself is missing.
class NewRadioButton {
public:
    // Group id to the group's active button.
    static std::map<uint8_t, NewRadioButton*> ms_activeRadioButtons;
};

}  // namespace dslib
