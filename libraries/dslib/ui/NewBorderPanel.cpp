#include "dslib/ui/NewBorderPanel.h"

namespace dslib {

bool NewBorderPanel::ms_useProperties = false;

}  // namespace dslib
