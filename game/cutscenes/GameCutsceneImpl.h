// The game's full-screen scripted cutscene player (the opening splash screens).
#pragma once

#include <cstdint>

namespace game {

// Least form: keeps its cutscene id and knows where the game goes when a cutscene ends; the
// scripted runner, the splash-screen script, its scene objects and the home key are missing, so a
// cutscene never ends by itself yet.
class GameCutsceneImpl {
public:
    explicit GameCutsceneImpl(uint32_t cutsceneId) : m_cutsceneId(cutsceneId) {}
    virtual ~GameCutsceneImpl() = default;
    GameCutsceneImpl(const GameCutsceneImpl&) = delete;
    GameCutsceneImpl& operator=(const GameCutsceneImpl&) = delete;

    virtual void update() {}

    // Leaves the cutscene, unless a game-state change is under way: a state in test mode only
    // leaves test mode; the splash screens (id 0) queue the title menu; any other cutscene goes to
    // the queued state, or to the party room when none is queued.
    void endCutscene();

    uint32_t getCutsceneId() const { return m_cutsceneId; }

private:
    uint32_t m_cutsceneId;
};

}  // namespace game
