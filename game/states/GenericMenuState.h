// The title menu's game state.
#pragma once

#include <cstdint>

#include "dslib/scene/GameStateParameters.h"
#include "game/states/RXPState.h"

namespace game {

struct GenericMenuStateParameters : dslib::GameStateParameters {
    GenericMenuStateParameters(uint32_t kind, uint32_t second, uint32_t third)
        : menuKind(kind), value1(second), value2(third)
    {
    }

    // The engine compares through the base, which never answers equal.
    using dslib::GameStateParameters::operator==;
    virtual bool operator==(GenericMenuStateParameters const& other) const
    {
        return menuKind == other.menuKind && value1 == other.value1 && value2 == other.value2;
    }

    uint32_t menuKind;  // 0: the title menu
    uint32_t value1;
    uint32_t value2;
};

// Least form: registered, a title-level state that keeps the menu kind it was requested with (1,
// no menu, without parameters); the title menu itself is not built yet.
class GenericMenuState : public RXPState {
public:
    static constexpr uint32_t kTitleMenu = 0;
    static constexpr uint32_t kNoMenu = 1;
    static dslib::GameStateID const ID;

    GenericMenuState();

    dslib::GameStateID getId() override { return ID; }
    uint32_t getMenuKind() const { return m_menuKind; }

private:
    uint32_t m_menuKind = kNoMenu;
};

}  // namespace game
