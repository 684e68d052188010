#include "dslib/ui/NewRadioButton.h"

namespace dslib {

std::map<uint8_t, NewRadioButton*> NewRadioButton::ms_activeRadioButtons;

}  // namespace dslib
