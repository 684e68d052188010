// The game state of the two developer menus.
#pragma once

#include <cstdint>

#include "dslib/scene/GameState.h"
#include "dslib/scene/GameStateParameters.h"

namespace dslib {
class GenericMenu;
}

namespace game {

struct DebugMenuStateParameters : dslib::GameStateParameters {
    explicit DebugMenuStateParameters(uint32_t menuKind) : kind(menuKind) {}

    // The engine compares through the base, which never answers equal.
    using dslib::GameStateParameters::operator==;
    virtual bool operator==(DebugMenuStateParameters const& other) const { return kind == other.kind; }

    uint32_t kind;  // 0 the debug minigames menu, 1 the debug party-room menu
};

// Not a title-level state: it has no input relay and runs no cutscene sequencer. Left out of the
// history, so leaving a developer menu never returns to it.
class DebugMenuState : public dslib::GameState {
public:
    static constexpr uint32_t kMinigamesMenu = 0;
    static constexpr uint32_t kPartyRoomMenu = 1;
    static constexpr uint32_t kNoMenu = 2;
    static dslib::GameStateID const ID;

    DebugMenuState();
    ~DebugMenuState() override;

    dslib::GameStateID getId() override { return ID; }
    bool shouldBeRecorded() const override { return false; }
    void update() override;

    uint32_t getKind() const { return m_kind; }
    dslib::GenericMenu* getMenu() const { return m_pMenu; }

private:
    uint32_t m_kind = kNoMenu;
    dslib::GenericMenu* m_pMenu = nullptr;
};

}  // namespace game
