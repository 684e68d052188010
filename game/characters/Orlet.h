// The assistant: at home a tap gets one of seven reaction lines in turn, or a laugh or a dance while
// a voice-over plays; elsewhere the common idle.
#pragma once

#include <cstdint>

#include "game/characters/CVActor.h"
#include "game/characters/CVActorStateHandler.h"

namespace game {

extern const GameActor2D::AnimationMapData OrletAnimationData[11];

class OrletStateHandler : public CVActorStateHandler {
public:
    static const char* const HOME_REACTION_AUDIO_PREFIX;

    void stateUpdate() override;
    void stateIdle() override;

    uint32_t getTapLine() const { return m_tapLine; }

    static void (OrletStateHandler::*const ms_OrletStateTable[11])();

private:
    uint32_t m_tapLine = 0;  // the last reaction line said, 1 to 7; 0 before the first
};

class Orlet : public CVActor {
public:
    static constexpr unsigned CLASS_ID = 1035;

    Orlet(const dslib::SpawnObject* spawn, const char* basePath);
    Orlet(dslib::basic_sVector<int> position, const char* basePath);
    ~Orlet() override;

    bool instanceOf(unsigned id) const override;
};

}  // namespace game
