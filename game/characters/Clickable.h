// A themed decoration of the party room: its picture follows the room's theme (Princess, Flower or
// Disco) and a tap may play its sound while the room's music is turned down.
#pragma once

#include <cstdint>

#include "game/characters/GameActor2D.h"
#include "game/characters/GenericStateHandler.h"
#include "game/data/ClickableDefs.h"

namespace game {

class Clickable;

// Two states: idle (0) and touched (1).
class ClickableStateHandler : public GenericStateHandler {
public:
    struct SoundRow {
        uint32_t spawnType;
        const char* sound;
    };
    static const SoundRow CLICKABLE_SOUND_TABLE[3];
    static void (ClickableStateHandler::*const ClickableStateTable[2])();

    // Listens to the engine's input sender.
    ClickableStateHandler();
    ~ClickableStateHandler() override;

    void stateUpdate() override;
    // Entering the touched state plays the clickable's sound, if it has one.
    void setNewState(unsigned state) override;
    // A fresh touch, while touches are enabled, enters the touched state.
    virtual void stateIdle();
    // Holds while the sound plays (for ever without one), then brings the music back and goes idle.
    virtual void stateTouched();

    // The sound of the owner's spawn type, if the table has one.
    void initAssociatedSounds();
    void playAssociatedSound(unsigned state);

    int32_t getSoundIndex() const { return m_soundIndex; }
    int32_t getSoundHandle() const { return m_soundHandle; }

private:
    Clickable* clickable() const;

    int32_t m_soundIndex = -1;   // row of the sound table; -1 for none
    int32_t m_soundHandle = -1;  // the playing touch sound; -1 for none
};

class Clickable : public GameActor2D {
public:
    static constexpr unsigned CLASS_ID = 1038;

    explicit Clickable(const dslib::SpawnObject* spawn);
    ~Clickable() override;

    bool instanceOf(unsigned id) const override;
    // A decoration stays active whatever it is told.
    void setActive(bool active) override;

    // Shows the spawn's first text parameter followed by the theme's name.
    void setTheme(ClickableDefs::Theme theme);
    // The next theme, Disco wrapping round to Princess.
    void changeTheme();

    ClickableDefs::Theme getTheme() const { return m_theme; }
    uint32_t getSpawnType() const { return m_spawnType; }
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setTouchEnabled(bool enabled) { m_touchEnabled = enabled; }
    ClickableStateHandler& getClickableStateHandler() { return m_handler; }

private:
    ClickableStateHandler m_handler;
    uint32_t m_spawnType;
    ClickableDefs::Theme m_theme = ClickableDefs::THEME_PRINCESS;
    bool m_touchEnabled = true;
};

}  // namespace game
