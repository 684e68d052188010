// The frame the three story scenes share: their characters, their lines and skipping a seen scene.
#pragma once

#include <string>

#include "dslib/input/InputEvent.h"
#include "game/shell/CutsceneMenu.h"

namespace game {

// Least form: the class id and the scene's input entry, which ignores input; the characters, the
// lines, skipping a seen scene and noting it as seen are missing.
class StoryCutsceneMenu : public CutsceneMenu {
public:
    static dslib::GenericMenuID const ID;

    explicit StoryCutsceneMenu(std::string const& menuName) : CutsceneMenu(menuName) {}

    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || CutsceneMenu::isA(id); }

    // Each scene queues the segments of its current step; none does yet.
    void initSegment() override {}

    // Not virtual: the story-cutscene state hands every input event here.
    void handleInput(dslib::InputEvent const& event) {}
};

}  // namespace game
