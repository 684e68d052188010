/*
 * Fills a new particle by sampling one Domain for each of its fields. Domains left null at
 * construction get fixed points: zero for position, velocity, rotation and angular velocity, 1.0
 * on every axis for size, VECTOR_ONES for colour, and 1.0 for alpha. The age, reverse, loop,
 * kill-at-end and sprite-index domains start as fixed zero or false points. For the flag domains
 * and the sprite index, generate reads only the sampled x: it turns the x values into flag bits
 * and takes the sprite index from the whole part of its x.
 */
#include "dslib/particle/ParticleSource.h"

#include <utility>

namespace dslib {
namespace particle {

namespace {

// A null domain is replaced by a fixed point at the given coordinates.
Ref<Domain> orDefault(Ref<Domain> given, int x, int y, int z) {
    return given ? std::move(given) : Ref<Domain>(new Point(x, y, z));
}

// Builders may reassign the public members; one they emptied samples as the origin instead of
// failing.
basic_uVector<int> sample(const Ref<Domain>& domain) {
    return domain ? domain->generate() : basic_uVector<int>(VECTOR_ZERO);
}

// Any x of 1.0 or more, or any negative x (read unsigned), sets a flag.
uint8_t flagBit(const Ref<Domain>& domain, uint8_t bit) {
    // For example 4096 sets the bit, 2048 leaves it clear, and -1 (0xFFFFFFFF >> 12) sets it.
    return (static_cast<uint32_t>(sample(domain).x) >> 12) != 0 ? bit : 0;
}

}  // namespace

Source::Source(Ref<Domain> position, Ref<Domain> velocity, Ref<Domain> rotation, Ref<Domain> angularVelocity,
               Ref<Domain> size, Ref<Domain> color, Ref<Domain> alpha, Ref<Domain> flipX, Ref<Domain> flipY)
    : positionDomain(orDefault(std::move(position), 0, 0, 0)),
      velocityDomain(orDefault(std::move(velocity), 0, 0, 0)),
      rotationDomain(orDefault(std::move(rotation), 0, 0, 0)),
      angularVelocityDomain(orDefault(std::move(angularVelocity), 0, 0, 0)),
      sizeDomain(orDefault(std::move(size), 4096, 4096, 4096)),
      colorDomain(orDefault(std::move(color), VECTOR_ONES.x, VECTOR_ONES.y, VECTOR_ONES.z)),
      alphaDomain(orDefault(std::move(alpha), 4096, 0, 0)),
      ageDomain(Point::Zero()),
      flipXDomain(flipX ? std::move(flipX) : Point::False()),
      flipYDomain(flipY ? std::move(flipY) : Point::False()),
      reverseDomain(Point::False()),
      loopDomain(Point::False()),
      killAtEndDomain(Point::False()),
      spriteIndexDomain(Point::Zero()) {}

void Source::generate(Particle& particle) const {
    particle.position = sample(positionDomain);
    // Keeps the spawn point, while position itself moves later.
    particle.startPosition = particle.position;
    particle.velocity = sample(velocityDomain);
    particle.rotation = sample(rotationDomain);
    particle.angularVelocity = sample(angularVelocityDomain);
    // Age and alpha use only the x of their samples.
    particle.age = sample(ageDomain).x;
    particle.size = sample(sizeDomain);
    particle.color = sample(colorDomain);
    particle.alpha = sample(alphaDomain).x;
    // 255 marks an animation not yet started; the renderer's first step turns it into frame 0.
    particle.frame = 255;
    particle.frameCountdown = 0;
    // The whole part of x, kept to 8 bits: 8192 gives sprite 2.
    particle.spriteIndex = static_cast<uint8_t>(sample(spriteIndexDomain).x >> 12);
    uint8_t flags = flagBit(flipXDomain, PARTICLE_FLIP_X);
    flags |= flagBit(flipYDomain, PARTICLE_FLIP_Y);
    flags |= flagBit(reverseDomain, PARTICLE_REVERSE);
    flags |= flagBit(loopDomain, PARTICLE_LOOP);
    flags |= flagBit(killAtEndDomain, PARTICLE_KILL_AT_END);
    particle.flags = flags;
}

}  // namespace particle
}  // namespace dslib
