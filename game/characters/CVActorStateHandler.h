// The behaviour every character shares: idling with touch reactions and an inactivity time-out,
// talking in three stages (in, talk, out), and one-shot reactions that return to the default state
// when their animation ends. Each character's handler runs its own table of these rows and then the
// common step.
#pragma once

#include <cstdint>

#include "game/characters/GenericStateHandler.h"

namespace game {

class CVActor;

class CVActorStateHandler : public GenericStateHandler {
public:
    // Ticks of 1/60 s a character idles in its default state before it times out.
    static constexpr uint32_t kTimeOutTicks = 150;

    // Listens to the engine's input sender.
    CVActorStateHandler();
    ~CVActorStateHandler() override;

    void setDefaultState(unsigned state) override;
    // Every state change also sounds the state's sound, if it has one.
    void setNewState(unsigned state) override;
    unsigned getDefaultState() const override;
    // The common step run after the character's row: the time-out count in the default state.
    void stateUpdate() override = 0;

    // Customers idle with this version; the other characters bring their own.
    virtual void stateIdle();
    virtual void stateTimeOut();
    // Holds until something else changes the state.
    virtual void stateInactivityPrompt();
    // Returns to the default state once the sequencer has stopped playing.
    virtual void stateTalkIn();
    // Holds while any voice-over plays, then talks out.
    virtual void stateTalk();
    virtual void stateTalkOut();
    virtual void stateCorrectAnswer();
    virtual void stateWrongAnswer();
    virtual void stateLaugh();
    virtual void stateSurprise();
    virtual void stateDance();
    // Back to the default state once the owner's animation has ended.
    virtual void idleOnComplete();
    // A new touch anywhere on the screen restarts the count; otherwise it grows by the frame's ticks.
    virtual void updateTimeOutTimer();
    virtual bool shouldUpdateTimeoutTimer();
    // Time-outs alternate between states 2 and 3, starting with 2.
    virtual void switchToTimeOutState();
    virtual bool canSwitchToTimeOutState();
    virtual void playAssociatedSound(unsigned state);

    // Times out when it is time.
    void handleCommonIdleActions();
    // Reports the character's first touch, once, to the save slot at home or to the party.
    void handleCommonAchievementOnTouch();
    // On a fresh touch the party line or, failing that, a party animation; true when it talks.
    bool reactToIdleTouchTrig();

    bool isTouchNoted() const { return m_touchNoted; }
    uint32_t getTimeOutTimer() const { return m_timeOutTimer; }
    bool isTimeOutEnabled() const { return m_timeOutEnabled; }
    void setTimeOutEnabled(bool enabled) { m_timeOutEnabled = enabled; }

protected:
    // The owner as a character actor; null without one.
    CVActor* character() const;
    // The id of the game loop's current state; the invalid id when there is none.
    static uint32_t currentGameStateId();

    bool m_touchNoted = false;
    uint32_t m_timeOutTimer = 0;
    bool m_timeOutAlternate = false;
    bool m_timeOutEnabled = true;
};

}  // namespace game
