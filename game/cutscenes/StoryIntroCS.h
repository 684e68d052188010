// The story scene of the story's opening: the shop introduced by the narrator, the host and the
// assistant, then a close-up of the assistant; it ends in the home room.
#pragma once

#include "game/cutscenes/StoryCutsceneMenu.h"

namespace game {

class StoryIntroCS : public StoryCutsceneMenu {
public:
    static dslib::GenericMenuID const ID;
    static constexpr char const* STORY_INTRO_MUSIC_NAME = "MUS_CUTSCENE_INTRO.ogg";

    StoryIntroCS();
    ~StoryIntroCS() override;

    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || StoryCutsceneMenu::isA(id); }
    void update() override;
    void initSegment() override;
    void endCutscene() override;

    // The close-up background with the assistant and its shadow moved onto it.
    static void closeUpCB(void* menu);
    // The host and its shadow leave, and the top screen fades in again.
    static void wipeInCB(void* menu);
};

}  // namespace game
