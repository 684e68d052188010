#include "dslib/core/Version.h"

namespace dslib {

Version* Version::Instance()
{
    static Version theVersionInstance;
    return &theVersionInstance;
}

}  // namespace dslib
