// A particle system: a fixed pool of particles, the ordered actions that create, move, fade and
// kill them once per update, and one renderer that animates and draws them. Not a scene object;
// ParticleObject hosts one in the scene graph. The members are public: the effects that build
// systems reach them directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dslib/core/Ref.h"
#include "dslib/core/math/Vector.h"
#include "dslib/particle/Particle.h"
#include "dslib/particle/ParticleActions.h"
#include "dslib/particle/ParticleRenderer.h"

namespace dslib {

class PropertyManager;

namespace particle {

class ParticleSystem {
public:
    enum : uint8_t {
        PS_FLAG_STOPPED = 0x01,   // neither updated nor drawn
        PS_FLAG_INACTIVE = 0x02,  // updates are counted but the actions do not run
        PS_FLAG_HIDDEN = 0x04,    // not drawn
        PS_FLAG_ABSOLUTE = 0x08,  // particle positions are already on the screen: no offset
    };

    using KillCallback = void (*)(ParticleSystem* system, int index);

    // Room for maxParticles is reserved now, so creating particles never reallocates.
    ParticleSystem(unsigned maxParticles, Ref<Renderer> renderer, unsigned startDelay);
    ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    void update();
    void render();
    // Draws offset by the position's x and y; the depth has no effect.
    void render(const basic_uVector<int>& position, int depth);
    // Drops the last n particles, telling the kill callback of each, highest index first.
    void killLastNParticles(unsigned n);
    // Makes the pool's capacity equal to maxParticles.
    void resizeParticleList();
    void addProperties(PropertyManager&, const std::string&) {}
    void delProperties(PropertyManager&, const std::string&) {}

    Ref<Renderer> renderer;
    std::vector<Ref<Action>> actions;
    ParticleList particles;
    uint32_t maxParticles;
    uint32_t startDelay;  // the update on which the actions first run (0 and 1: the first)
    uint32_t updateCount = 0;
    uint8_t flags = 0;
    KillCallback killCallback = nullptr;

    // Debug drawing of every action's domain.
    static bool ms_showDomains;
};

}  // namespace particle
}  // namespace dslib
