// A scene object hosting one particle system: the scene walk updates and draws it, and a byte of
// flags ties the system to the object's parent (follow its position, stop or hide with it) or lets
// the object remove itself once its particles are gone.
#pragma once

#include <cstdint>

#include "dslib/core/Ref.h"
#include "dslib/particle/ParticleSystem.h"
#include "dslib/scene/Object.h"

namespace dslib {
namespace particle {

enum : uint8_t {
    PARTICLE_OBJECT_FOLLOW_PARENT = 0x01,        // own position = the parent's absolute position
    PARTICLE_OBJECT_ACTIVE_WITH_PARENT = 0x02,   // inactive, and emptied, while the parent is inactive
    PARTICLE_OBJECT_VISIBLE_WITH_PARENT = 0x04,  // hidden while the parent is invisible
    PARTICLE_OBJECT_SHOW_WHEN_ENABLED = 0x08,    // hidden while the parent or an ancestor is disabled
    PARTICLE_OBJECT_REMOVE_WHEN_EMPTY = 0x20,    // removes itself once empty after the start delay
    PARTICLE_OBJECT_CURRENT_CAMERA_ORIGIN = 0x40,
    PARTICLE_OBJECT_CURRENT_CAMERA = 0x80,
};

class ParticleObject : public Object {
public:
    static constexpr unsigned CLASS_ID = 30;

    ParticleObject(unsigned maxParticles, Ref<Renderer> renderer, unsigned startDelay, uint8_t particleFlags = 0);
    ~ParticleObject() override;

    bool instanceOf(unsigned id) const override;
    void update() override;
    // These switch the system, not the object's own flags.
    void setActive(bool active) override;
    void render() override;
    void setVisible(bool visible) override;

    ParticleSystem system;
    uint8_t particleFlags;

private:
    void deactivateSystem();
    void hideSystem();
};

}  // namespace particle
}  // namespace dslib
