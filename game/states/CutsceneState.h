// The game state that plays one full-screen scripted cutscene (the opening splash screens).
#pragma once

#include <cstdint>

#include "dslib/scene/GameState.h"
#include "dslib/scene/GameStateParameters.h"

namespace game {

class GameCutsceneImpl;

struct CutsceneStateParameters : dslib::GameStateParameters {
    CutsceneStateParameters(uint32_t id, uint32_t value, bool test) : cutsceneId(id), data(value), testMode(test) {}

    // The engine compares through the base, which never answers equal.
    using dslib::GameStateParameters::operator==;
    virtual bool operator==(CutsceneStateParameters const& other) const
    {
        return cutsceneId == other.cutsceneId && data == other.data && testMode == other.testMode;
    }

    uint32_t cutsceneId;
    uint32_t data;
    bool testMode;
};

// Runs entirely through its cutscene player, with input off from the player's construction to the
// state's end; the player's end decides where the game goes next. Not recorded in the history.
class CutsceneState : public dslib::GameState {
public:
    // The cutscene id of a state requested without parameters.
    static constexpr uint32_t kNoCutscene = 0xFFFFFFFFu;
    static dslib::GameStateID const ID;

    CutsceneState();
    ~CutsceneState() override;

    dslib::GameStateID getId() override { return ID; }
    bool shouldBeRecorded() const override { return false; }
    void update() override;

    uint32_t getData() const { return m_data; }
    bool getInTestMode() const { return m_inTestMode; }
    void setInTestMode(bool on) { m_inTestMode = on; }
    GameCutsceneImpl* getPlayer() const { return m_pPlayer; }

private:
    GameCutsceneImpl* m_pPlayer = nullptr;
    uint32_t m_data = 0;
    bool m_inTestMode = false;
};

}  // namespace game
