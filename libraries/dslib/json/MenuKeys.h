// Name hashes of the menu file members the plug-in reads (member names are kept only as hashes).
#pragma once

namespace dslib {
namespace Json {
namespace menu_keys {

extern int const TOP_MENU;
extern int const BOTTOM_MENU;
extern int const MENU_PROPERTIES;
extern int const FILE_PROPERTIES;
extern int const INHERITABLE;
extern int const INHERIT_FROM;
extern int const NAME;
extern int const RECORD;

// The hash of a name as a member key.
int key(char const* name);

}  // namespace menu_keys
}  // namespace Json
}  // namespace dslib
