/*
 * Builds a billboard sprite from the shared poof resource and starts its animation at
 * construction. Each update runs the base update, then marks the object for removal once the
 * animation stops or pauses.
 */
#include "game/minigame/PoofObject.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/resource/ResourceManager.h"

namespace game {

namespace {

dslib::ResourceRef<dslib::ResourceData, 0> poofSprite() {
    dslib::ResourceManager* resources = theDSLib.m_pResourceManager;
    // Without a resource manager the sprite gets an empty reference.
    return resources != nullptr ? resources->get("/minigames/shared/sprites/poof")
                                : dslib::ResourceRef<dslib::ResourceData, 0>();
}

}  // namespace

PoofObject::PoofObject(int priority) : dslib::NewSpriteObject(poofSprite(), TYPE_BILLBOARD, true) {
    lowerFlags(FLAG_OWNED);
    setPriority(priority);
    playAnim(false, false);
}

PoofObject::~PoofObject() = default;

void PoofObject::update() {
    if ((getFlags() & FLAG_REMOVE) != 0) {
        return;
    }
    dslib::NewSpriteObject::update();
    uint8_t const anim = getAnimationFlags();
    if ((anim & ANIM_PLAYING) == 0 || (anim & ANIM_PAUSED) != 0) {
        raiseFlags(FLAG_REMOVE | FLAG_OWNED);
    }
}

}  // namespace game
