// What the game's sparkle effects share: a renderer over the two sparkle sprites, and a source that
// sends sparkles of either sprite off in random directions of the screen plane.
#pragma once

#include "dslib/core/Ref.h"
#include "dslib/particle/ParticleDomains.h"
#include "dslib/particle/ParticleRenderer.h"
#include "dslib/particle/ParticleSource.h"

namespace game {
namespace sparkles {

extern const char* const SPARKLE_RESOURCE1;
extern const char* const SPARKLE_RESOURCE2;

// Sprite 0 is the first sparkle resource, sprite 1 the second; no tint, turn or scale.
dslib::Ref<dslib::particle::Renderer> newRenderer();

// Every other domain at its default. The speeds are the velocity disc's radii, on the scale at which
// a disc generates (four times the radius).
dslib::particle::Source source(dslib::Ref<dslib::particle::Domain> position, int outerSpeed, int innerSpeed);

}  // namespace sparkles
}  // namespace game
