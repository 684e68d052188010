// What the JSON tests share.
#pragma once

#include "dslib/core/Utils.h"

namespace json_test {

// A member name as the reader stores it.
inline int key(const char* name) { return static_cast<int>(dslib::generateHash(name)); }

}  // namespace json_test
