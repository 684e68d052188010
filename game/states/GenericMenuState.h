// The title menu's game state.
#pragma once

#include <cstdint>

#include "dslib/scene/GameStateParameters.h"
#include "game/states/RXPState.h"

namespace game {

class TitleMenu;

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

// Kind 0 builds the title menu and starts its entrance at once; any other kind, or no parameters,
// shows nothing, ignores input and only runs the title-level update.
class GenericMenuState : public RXPState {
public:
    static constexpr uint32_t kTitleMenu = 0;
    static constexpr uint32_t kNoMenu = 1;
    static dslib::GameStateID const ID;

    GenericMenuState();
    ~GenericMenuState() override;

    dslib::GameStateID getId() override { return ID; }
    void update() override;
    void receive(dslib::Event<dslib::InputEvent> const& event) override;

    uint32_t getMenuKind() const { return m_menuKind; }
    TitleMenu* getMenu() const { return m_pMenu; }

private:
    uint32_t m_menuKind = kNoMenu;
    TitleMenu* m_pMenu = nullptr;
};

}  // namespace game
