// The game state of the story scenes: the opening, a bow order by phone and a bow pick-up.
#pragma once

#include <cstdint>

#include "dslib/scene/GameStateParameters.h"
#include "game/states/RXPState.h"

namespace game {

class StoryCutsceneMenu;

struct StoryCutsceneStateParameters : dslib::GameStateParameters {
    explicit StoryCutsceneStateParameters(uint32_t which) : scene(which) {}

    // The engine compares through the base, which never answers equal.
    using dslib::GameStateParameters::operator==;
    virtual bool operator==(StoryCutsceneStateParameters const& other) const { return scene == other.scene; }

    uint32_t scene;  // 0 opening, 1 bow order by phone, 2 bow pick-up
};

// A title-level state that shows one story scene; unlike the other title-level states it updates
// its scene before the in-game cutscene sequencer.
class StoryCutsceneState : public RXPState {
public:
    static constexpr uint32_t kStoryIntro = 0;
    static constexpr uint32_t kBowOrderTalk = 1;
    static constexpr uint32_t kBowPickup = 2;
    static constexpr uint32_t kNoScene = 3;
    static dslib::GameStateID const ID;

    StoryCutsceneState();
    ~StoryCutsceneState() override;

    dslib::GameStateID getId() override { return ID; }
    void update() override;
    void receive(dslib::Event<dslib::InputEvent> const& event) override;

    uint32_t getScene() const { return m_scene; }
    StoryCutsceneMenu* getMenu() const { return m_pMenu; }

private:
    uint32_t m_scene = kNoScene;
    StoryCutsceneMenu* m_pMenu = nullptr;
};

}  // namespace game
