// A menu screen described by a JSON file: the base of every menu, HUD, notifier and page of the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dslib {

using GenericMenuID = uint32_t;

// Least form: the menu class ids and the virtual operations the game's owners of menus call; building
// the widgets from the description, finding them, the button handlers and the screens are missing.
class GenericMenu {
public:
    static constexpr GenericMenuID GENERIC_MENU_ID = 0;
    static constexpr GenericMenuID INVALID_GENERIC_MENU_ID = 0xFFFFFFFFu;

    GenericMenu() = default;
    explicit GenericMenu(std::string const& name) {}
    GenericMenu(GenericMenu const&) = delete;
    GenericMenu& operator=(GenericMenu const&) = delete;
    virtual ~GenericMenu() = 0;

    virtual void update() {}
    virtual GenericMenuID getClassId() const = 0;
    virtual bool isA(GenericMenuID id) const = 0;

    // Registers a menu class name at static initialisation; ids count up from 1.
    static GenericMenuID getTypeIDByName(char const* name);
    static std::vector<std::string>& getNameVector();
};

}  // namespace dslib
