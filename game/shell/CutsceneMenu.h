// The base of the story scenes: a title-level menu played as numbered segments.
#pragma once

#include <cstdint>
#include <string>

#include "dslib/gfx/BGSpec.h"
#include "dslib/gfx/Wiper.h"
#include "game/shell/RXPMenu.h"

namespace game {

class CutsceneMenu : public RXPMenu {
public:
    static dslib::GenericMenuID const ID;

    explicit CutsceneMenu(std::string const& menuName) : RXPMenu(menuName) {}

    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || RXPMenu::isA(id); }

    // Moves on to the next segment and sets it up.
    void advance();
    // A sequencer callback: advances the menu it is given; a null menu is ignored.
    static void advanceCutsceneCallback(void* menu);

    // Screen 1 is the top screen; any other value the bottom one.
    void wipeInScreen(dslib::ScreenChoice screen, dslib::Wiper::Effect effect);
    void wipeOutScreen(dslib::ScreenChoice screen, dslib::Wiper::Effect effect);

    // The concrete scene sets up segment m_segment.
    virtual void initSegment() = 0;

    uint32_t getSegment() const { return m_segment; }

protected:
    uint32_t m_segment = 0;
};

}  // namespace game
