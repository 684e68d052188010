#include "dslib/ui/GenericMenu.h"

namespace dslib {

GenericMenu::~GenericMenu() = default;

std::vector<std::string>& GenericMenu::getNameVector()
{
    // Made on first use: menu classes register from static initialisers of any translation unit.
    static std::vector<std::string> names;
    return names;
}

GenericMenuID GenericMenu::getTypeIDByName(char const* name)
{
    std::vector<std::string>& names = getNameVector();
    names.push_back(name != nullptr ? name : "");
    return static_cast<GenericMenuID>(names.size());
}

}  // namespace dslib
