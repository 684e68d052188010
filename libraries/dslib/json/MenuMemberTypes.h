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

// What a value is, as the report tells it: "a number", "a text", "a list", "null"...
char const* typeName(JsonValue const& value);

// Why the member of a widget type ("button", "label"...) builds no widgets of that type, or builds a
// widget from a value that is no object: "\"button\" should be an object or a list of objects, not
// a text" (or "a list holding a number"); empty when it is an object or a list of objects.
std::string widgetEntryFault(std::string const& typeKey, JsonValue const& entry);

}  // namespace Json
}  // namespace dslib
