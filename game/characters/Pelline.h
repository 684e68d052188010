// The host: at home a tap gets her next reaction line (seven lines, then a wordless reaction, then
// from the start), or a wordless reaction while a voice-over plays; in the party room a party
// reaction or one of her own animations.
#pragma once

#include <cstdint>

#include "game/characters/CVActor.h"
#include "game/characters/CVActorStateHandler.h"

namespace game {

extern const GameActor2D::AnimationMapData PellineAnimationData[13];

class PellineStateHandler : public CVActorStateHandler {
public:
    // Her own states beyond the common ones.
    enum : unsigned {
        STATE_CORRECT_ANSWER = 11,
        STATE_RESULT = 12,
    };
    static const char* const PELLINE_HOME_REACTION_AUDIO_FILES[7];

    void stateUpdate() override;
    // At home or in the party room; in any other game state nothing at all.
    void stateIdle() override;

    void handleIdleStateInHomeLevel();
    void handleIdleStateInPartyLevel();
    void handleHomeAreaTouchInIdle();
    // Laugh or dance three times in four, else correct-answer or result.
    void triggerNonVerbalReaction();

    uint32_t getReactionCount() const { return m_reactionCount; }

    static void (PellineStateHandler::*const ms_PellineStateTable[13])();

private:
    // In that game state: the time-out without a fresh touch, the first-touch report on one; true
    // when there is a fresh touch to answer.
    bool idleIn(uint32_t gameState);
    void sayLine(unsigned line);

    uint32_t m_reactionCount = 0;
};

class Pelline : public CVActor {
public:
    static constexpr unsigned CLASS_ID = 1033;

    Pelline(const dslib::SpawnObject* spawn, const char* basePath);
    Pelline(dslib::basic_sVector<int> position, const char* basePath);
    ~Pelline() override;

    bool instanceOf(unsigned id) const override;
};

}  // namespace game
