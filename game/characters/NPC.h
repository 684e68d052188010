// A customer: the common character on the animation set its spawn names, mirrored when its spawn
// asks.
#pragma once

#include "game/characters/CVActor.h"
#include "game/characters/CVActorStateHandler.h"

namespace game {

extern const GameActor2D::AnimationMapData NPCAnimationData[11];

class NPCStateHandler : public CVActorStateHandler {
public:
    void stateUpdate() override;

    static void (NPCStateHandler::*const ms_NPCStateTable[11])();
};

class NPC : public CVActor {
public:
    static constexpr unsigned CLASS_ID = 1032;
    // The spawn types of the four customers; the customer is the type less the first.
    static constexpr unsigned kFirstSpawnType = 46;

    // Whether customers wear their saved bows; the debug party menu switches it.
    static bool ms_enableCustomBow;

    // The spawn's second text parameter is the base path of the customer's animations.
    explicit NPC(const dslib::SpawnObject* spawn);
    ~NPC() override;

    bool instanceOf(unsigned id) const override;
};

}  // namespace game
