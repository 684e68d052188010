#include "dslib/scene/GameObject.h"

namespace dslib {

uint8_t GameObject::ms_flags = 0;

}  // namespace dslib
