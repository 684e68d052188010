// The types the menu builder reads its members as. A member of another type reads as the default
// its reader gives it (a number where a resource name belongs names no resource, a text where
// [x, y] belongs places the widget at 0, 0), so the builder checks each object it hands over
// against this one list, rather than each widget checking the members it reads.
#pragma once

#include <string>

#include "dslib/json/JsonValue.h"

namespace dslib {
namespace Json {

// The first member of the object, or of its "inheritable" settings, that a widget, the screen
// properties or a background entry reads as a typed value and that has another type, as
// "\"position\" should be [x, y], not a text"; empty when there is none. Members no reader types,
// and members that are absent, pass.
std::string firstMistypedMember(JsonValue const& object);

}  // namespace Json
}  // namespace dslib
