// The base of the four minigame hubs that the minigame state builds.
#pragma once

#include "dslib/input/InputEvent.h"
#include "dslib/scene/Event.h"

namespace game {

// Least form: the calls the minigame state makes, which do nothing; the menu pages, the answer
// sheet, the activity records and the way out of the minigame are missing.
class MinigameMenuHub {
public:
    MinigameMenuHub() = default;
    virtual ~MinigameMenuHub() = default;
    MinigameMenuHub(const MinigameMenuHub&) = delete;
    MinigameMenuHub& operator=(const MinigameMenuHub&) = delete;

    virtual void update() {}
    virtual void handleInput(const dslib::Event<dslib::InputEvent>&) {}
};

}  // namespace game
