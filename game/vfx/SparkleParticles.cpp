/*
 * Builds what every sparkle effect shares: a renderer loaded with two sparkle sprites taken from
 * the global resource manager, and a particle source whose velocity is drawn from a disc and whose
 * sprite index is drawn from a line segment. Callers attach both to their own particle system.
 */
#include "game/vfx/SparkleParticles.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/resource/SpriteResourceData.h"

namespace game {
namespace sparkles {

const char* const SPARKLE_RESOURCE1 = "particles/sparkle";
const char* const SPARKLE_RESOURCE2 = "particles/sparkle2";

namespace {

using namespace dslib::particle;

// Bit 0x80 is none of the renderer's effect bits.
constexpr unsigned char kRendererFlags = 0x80;
// The whole part of 0 to 2.0: sprite 0 or 1 with even odds.
constexpr int kSpriteIndexEnd = 8192;

// Without a resource manager the reference is empty, and the renderer still receives it in that
// sprite's slot.
dslib::ResourceRef<dslib::SpriteResourceData, 0> sprite(const char* name)
{
    dslib::ResourceManager* manager = theDSLib.m_pResourceManager;
    return manager != nullptr ? dslib::ResourceRef<dslib::SpriteResourceData, 0>(manager->get(name))
                              : dslib::ResourceRef<dslib::SpriteResourceData, 0>();
}

}  // namespace

dslib::Ref<Renderer> newRenderer()
{
    auto* renderer = new AnimSpriteRenderer(kRendererFlags);
    renderer->addResource(sprite(SPARKLE_RESOURCE1));
    renderer->addResource(sprite(SPARKLE_RESOURCE2));
    return dslib::Ref<Renderer>(renderer);
}

Source source(dslib::Ref<Domain> position, int outerSpeed, int innerSpeed)
{
    Source made(position);
    made.velocityDomain = dslib::Ref<Domain>(new Disc(dslib::basic_uVector<int>(0, 0, 0),
                                                      dslib::basic_uVector<int>(0, 0, -4096), outerSpeed, innerSpeed));
    // Only velocity and sprite index are set here; position stays exactly as the caller passed it.
    made.spriteIndexDomain = dslib::Ref<Domain>(new LineSegment(0, kSpriteIndexEnd));
    return made;
}

}  // namespace sparkles
}  // namespace game
