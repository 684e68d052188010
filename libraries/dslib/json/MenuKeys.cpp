/*
 * Turns member names into int keys by casting the result of generateHash, and computes once, as
 * the module initializes, the keys of the menu members that readers look up.
 */
#include "MenuKeys.h"

#include "dslib/core/Utils.h"

namespace dslib {
namespace Json {
namespace menu_keys {

int key(char const* name) { return static_cast<int>(generateHash(name)); }

int const TOP_MENU = key("topMenu");
int const BOTTOM_MENU = key("bottomMenu");
int const MENU_PROPERTIES = key("menuProperties");
int const FILE_PROPERTIES = key("fileProperties");
int const INHERITABLE = key("inheritable");
int const INHERIT_FROM = key("inheritFrom");
int const NAME = key("name");
int const RECORD = key("record");

}  // namespace menu_keys
}  // namespace Json
}  // namespace dslib
