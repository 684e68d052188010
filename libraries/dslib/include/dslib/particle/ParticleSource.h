// The recipe of a new particle: one domain per attribute, each sampled when a creation action makes
// a particle. A source is a value; copies share its domains.
#pragma once

#include <string>

#include "dslib/core/Ref.h"
#include "dslib/particle/Particle.h"
#include "dslib/particle/ParticleDomains.h"

namespace dslib {

class PropertyManager;

namespace particle {

class Source {
public:
    // An empty handle takes the attribute's default: no offset, velocity or turn, size 1.0, white,
    // alpha 1.0, flags clear.
    Source(Ref<Domain> position = Ref<Domain>(), Ref<Domain> velocity = Ref<Domain>(),
           Ref<Domain> rotation = Ref<Domain>(), Ref<Domain> angularVelocity = Ref<Domain>(),
           Ref<Domain> size = Ref<Domain>(), Ref<Domain> color = Ref<Domain>(), Ref<Domain> alpha = Ref<Domain>(),
           Ref<Domain> flipX = Ref<Domain>(), Ref<Domain> flipY = Ref<Domain>());

    // Fills every field of the particle. The domains are sampled in a fixed order, since they draw
    // random numbers.
    void generate(Particle& particle) const;

    void addProperties(PropertyManager&, const std::string&) {}

    Ref<Domain> positionDomain;
    Ref<Domain> velocityDomain;
    Ref<Domain> rotationDomain;
    Ref<Domain> angularVelocityDomain;
    Ref<Domain> sizeDomain;
    Ref<Domain> colorDomain;
    Ref<Domain> alphaDomain;
    Ref<Domain> ageDomain;
    Ref<Domain> flipXDomain;
    Ref<Domain> flipYDomain;
    Ref<Domain> reverseDomain;
    Ref<Domain> loopDomain;
    Ref<Domain> killAtEndDomain;
    Ref<Domain> spriteIndexDomain;
};

}  // namespace particle
}  // namespace dslib
