// The FLC player game state: plays queued FLC animations on the handheld's two screens, one queue and
// one player per screen, with a still background on a screen without animations, a song and a sound
// effect; then moves on to the next game state queued with the game loop, or at once on a touch or a
// key when it may be skipped.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "dslib/input/InputEvent.h"
#include "dslib/scene/Event.h"
#include "dslib/scene/GameState.h"
#include "dslib/scene/GameStateParameters.h"

class FLCPlayer;

namespace dslib {

class FLCPlayerStateParameters : public GameStateParameters {
public:
    std::vector<std::string> topAnimations;
    std::vector<std::string> bottomAnimations;
    // Shown on a screen without animations.
    std::string background;
    int32_t song = -1;      // -1 stops the music
    int32_t sound = -1;     // -1 stops every sound effect
    int32_t endFrame = -1;  // the frame after which a screen is done; negative counts from the end
    uint8_t skippable = 0;  // a touch or a key ends the state
    uint8_t streamFromFile = 1;  // else the animations are loaded as resources first
};

class FLCPlayerState : public GameState, public Listener<InputEvent> {
public:
    static GameStateID const ID;
    // Keys that skip a skippable state: every key.
    static constexpr uint16_t kSkipKeys = 0x2FFF;

    FLCPlayerState();
    ~FLCPlayerState() override;

    GameStateID getId() override { return ID; }
    bool shouldBeRecorded() const override { return false; }
    // Advances the players of the screens shown as main, and leaves once both screens are done.
    void update() override;
    void receive(Event<InputEvent> const& event) override;

    // Plays the screen's animation, opens the next queued one after it, or lets the player go.
    void updatePlayer(bool top);
    // Nothing left in the queue and the player past the end frame, or gone.
    bool isScreenFinished(bool top) const;

    std::list<std::string> const& getQueue(bool top) const { return top ? m_topQueue : m_bottomQueue; }
    FLCPlayer const* getPlayer(bool top) const { return top ? m_topPlayer : m_bottomPlayer; }
    int32_t getEndFrame() const { return m_endFrame; }
    bool isSkippable() const { return m_skippable != 0; }
    bool isStreamingFromFile() const { return m_streamFromFile != 0; }

private:
    // Requests the next queued game state unless a change is already under way.
    static void leave();

    std::list<std::string> m_topQueue;
    std::list<std::string> m_bottomQueue;
    FLCPlayer* m_topPlayer = nullptr;
    FLCPlayer* m_bottomPlayer = nullptr;
    int32_t m_endFrame = -1;
    uint8_t m_skippable = 0;
    uint8_t m_streamFromFile = 1;
};

}  // namespace dslib
