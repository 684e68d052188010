// A customer: the common character on the animation set its spawn names, mirrored when its spawn
// asks, wearing the bow saved for it.
#pragma once

#include "dslib/core/Ref.h"
#include "game/characters/Bow.h"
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
    // The bow is updated and shown or hidden with the customer.
    void update() override;
    void setVisible(bool visible) override;

    // Empty when the customer wears none.
    const dslib::Ref<Bow>& getCustomBow() const { return m_customBow; }

private:
    // The customer's handle owns the bow, not the scene graph.
    dslib::Ref<Bow> m_customBow;
};

}  // namespace game
