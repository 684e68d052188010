// The short visual effects of a room: one-shot sprite animations that show at an actor and follow
// it while they play, and particle bursts that gather at a point. Any object of the game requests
// them by broadcasting an event, without knowing the manager.
#pragma once

#include <cstdint>
#include <list>

#include "dslib/core/math/Vector.h"
#include "dslib/scene/BroadcastMember.h"
#include "dslib/scene/SpriteFactory.h"

namespace game {

// A sprite effect at a point that must stay alive while the effect follows it.
struct VFXEvent {
    const dslib::basic_sVector<int>* position;
    const char* resource;
    uint32_t flags;
    uint32_t killId;
};

// Ends every sprite effect spawned with the kill id.
struct VFXKillEvent {
    uint32_t killId;
};

// A burst of sparkles of the resource that gathers at the point.
struct VFXParticleEvent {
    const dslib::basic_sVector<int>* position;
    const char* resource;
};

class VFXManager : public dslib::BroadcastMember<VFXEvent>,
                   public dslib::BroadcastMember<VFXKillEvent>,
                   public dslib::BroadcastMember<VFXParticleEvent> {
public:
    // Bits of VFXEvent::flags; the others are ignored.
    enum : uint32_t {
        VFX_MIRRORED = 0x1,
        VFX_IN_FRONT = 0x2,       // priority 101 instead of 99
        VFX_STAY = 0x4,           // stays where it was spawned instead of following
        VFX_TRANSLUCENT = 0x8,    // opacity 0.8
    };

    struct VFXInfo {
        const dslib::basic_sVector<int>* position;  // null when the effect does not follow
        uint32_t spriteId;
        uint32_t killId;
    };

    // The condition of the delayed bursts: true once the engine's frame count has passed `frame`.
    struct ExecuteIfFrameGreaterThan {
        uint32_t frame = 0;
        bool operator()() const;
    };

    // Joins the three broadcasts, each at the front.
    VFXManager();
    // Every remaining effect sprite goes with the manager.
    ~VFXManager() override;
    VFXManager(const VFXManager&) = delete;
    VFXManager& operator=(const VFXManager&) = delete;

    void receive(const VFXEvent& event) override;
    void receive(const VFXKillEvent& event) override;
    void receive(const VFXParticleEvent& event) override;

    // Once per level update: ends the effects whose animation has stopped and moves the others to
    // the points they follow.
    void update();

    void spawnSpriteVFX(const dslib::basic_sVector<int>& position, const char* resource, unsigned flags,
                        unsigned killId);
    // The burst belongs to the top screen's root from then on; the manager keeps no record of it.
    void spawnParticleVFX(const dslib::basic_sVector<int>& position, const char* resource);

    const std::list<VFXInfo>& getEffects() const { return effects; }
    const dslib::SpriteFactory& getSpriteFactory() const { return spriteFactory; }
    uint32_t getNextId() const { return nextId; }

private:
    // Removes the entry's sprite and the entry; returns the entry that followed.
    std::list<VFXInfo>::iterator endEffect(std::list<VFXInfo>::iterator entry);

    // Bases and members in this order, so that destruction ends the sprites, then the list, then
    // leaves the particle, kill and sprite broadcasts.
    uint32_t nextId = 0;
    std::list<VFXInfo> effects;  // oldest first
    dslib::SpriteFactory spriteFactory;
};

}  // namespace game
