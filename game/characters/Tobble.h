// The pet: every tap anywhere in the game plays the next of its three tap animations with its sound;
// it never times out.
#pragma once

#include <cstdint>

#include "game/characters/CVActor.h"
#include "game/characters/CVActorStateHandler.h"

namespace game {

extern const GameActor2D::AnimationMapData TobbleAnimationData[14];

class TobbleStateHandler : public CVActorStateHandler {
public:
    // The tap states: the first is 11.
    static constexpr unsigned kFirstTapState = 11;
    static const char* const TOBBLE_TAP_VO[3];

    void stateUpdate() override;
    void stateIdle() override;
    // Back to the default once the tap animation has ended.
    virtual void stateTap();

    uint32_t getTapIndex() const { return m_tapIndex; }

    static void (TobbleStateHandler::*const ms_tobbleStateTable[14])();

private:
    uint32_t m_tapIndex = 0;  // advanced before use, so the first tap plays index 1
};

class Tobble : public CVActor {
public:
    static constexpr unsigned CLASS_ID = 1037;

    Tobble(const dslib::SpawnObject* spawn, const char* basePath);
    Tobble(dslib::basic_sVector<int> position, const char* basePath);
    ~Tobble() override;

    bool instanceOf(unsigned id) const override;
};

}  // namespace game
