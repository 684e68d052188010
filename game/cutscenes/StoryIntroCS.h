// The story scene of the story's opening.
#pragma once

#include "game/cutscenes/StoryCutsceneMenu.h"

namespace game {

// Least form: the scene over its menu with its class id; its script, music and ending are missing.
class StoryIntroCS : public StoryCutsceneMenu {
public:
    static dslib::GenericMenuID const ID;

    StoryIntroCS() : StoryCutsceneMenu("CS_StoryIntro") {}

    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || StoryCutsceneMenu::isA(id); }
    void initSegment() override {}
};

}  // namespace game
