// The game's base of every world object that a level spawns and that runs a state handler.
#pragma once

#include <cstdint>
#include <vector>

#include "dslib/scene/GameObject.h"

namespace dslib {
struct SpawnObject;
}

namespace game {

// Least form: the unique id, the per-state records, the current state, the horizontal mirror and the
// state-start effect broadcast (playVFX).
class GameActor : public dslib::GameObject {
public:
    static constexpr unsigned CLASS_ID = 1025;

    // One record per state that attacks; `effect` names the sprite effect shown when the state begins.
    struct AttackData {
        uint8_t stopVertical;
        uint8_t slowHorizontal;
        uint8_t windowOnly;
        uint8_t windowStart;
        uint8_t windowEnd;
        int32_t damage;
        int32_t ownerPushX;
        int32_t ownerPushY;
        int32_t hitPushX;
        int32_t hitPushY;
        const char* effect;   // null for none
        uint8_t effectAbove;  // drawn above the actor
    };

    // Takes the next unique id: the first actor built has id 1.
    explicit GameActor(const dslib::SpawnObject* spawn);
    ~GameActor() override = default;

    bool instanceOf(unsigned id) const override { return id == CLASS_ID || GameObject::instanceOf(id); }
    virtual void setFlipX(bool flip) { m_flipX = flip; }
    virtual bool getFlipX() const { return m_flipX; }

    // Broadcasts the current state's effect, when its record names one, following this actor.
    void playVFX();

    int getUniqueId() const { return m_uniqueId; }

protected:
    std::vector<const AttackData*> m_attackData;  // by state; null where a state has none
    uint32_t m_currentState = 0;
    bool m_flipX = false;
    int32_t m_uniqueId;
};

}  // namespace game
