/*
 * Carries out a layout sprite's showing, moving and animating by queueing each request on the
 * global cutscene sequencer instead of changing the sprite itself. Every request is silently
 * dropped while the global table holds no sequencer. Only isAnimPlaying reads the sprite directly,
 * from its animation flags.
 */
#include "game/cutscenes/CutsceneSprite.h"

#include "dslib/scene/ClassId.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/ui/GenericMenu.h"
#include "game/shell/Globals.h"

namespace game {

namespace {

// The sequencer of the global table; null before start-up and after exit.
ics::Cutscene* sequencer()
{
    return the.m_pCutscene;
}

}  // namespace

CutsceneSprite::CutsceneSprite(dslib::GenericMenu* menu, std::string const& objectName) : sprite(nullptr)
{
    // A null menu gives a null sprite, so every later request is queued against null.
    dslib::Object* object = menu != nullptr ? menu->getObject(objectName) : nullptr;
    // A layout object of another kind under that name is no sprite to animate.
    if (object != nullptr && object->instanceOf(dslib::CLASS_SPRITE_OBJECT)) {
        sprite = static_cast<dslib::NewSpriteObject*>(object);
    }
}

bool CutsceneSprite::isAnimPlaying(dslib::NewSpriteObject const* sprite)
{
    if (sprite == nullptr) {
        return false;
    }
    uint8_t const flags = sprite->getAnimationFlags();
    // Both bits are checked: a sprite whose flags hold both the playing and the paused bit counts
    // as not playing.
    return (flags & dslib::NewSpriteObject::ANIM_PLAYING) != 0 && (flags & dslib::NewSpriteObject::ANIM_PAUSED) == 0;
}

void CutsceneSprite::playAnimLooping(std::string const& name) const
{
    if (ics::Cutscene* cutscene = sequencer()) {
        // Loops forward, waits for nothing and never hides the sprite.
        cutscene->anim(sprite, name, ics::DONT_WAIT, true, ics::DONT_HIDE, false);
    }
}

void CutsceneSprite::playAnimOnce(ics::WaitOrNot wait, std::string const& name, ics::HideOnComplete hide) const
{
    if (ics::Cutscene* cutscene = sequencer()) {
        // Plays forward once, with waiting and hiding left to the caller.
        cutscene->anim(sprite, name, wait, false, hide, false);
    }
}

void CutsceneSprite::playAnim(bool loop, bool reverse) const
{
    if (ics::Cutscene* cutscene = sequencer()) {
        cutscene->anim(sprite, std::string(), ics::DONT_WAIT, loop, ics::DONT_HIDE, reverse);
    }
}

void CutsceneSprite::setPosition(dslib::basic_sVector<int> const& position) const
{
    if (ics::Cutscene* cutscene = sequencer()) {
        cutscene->setPosition(sprite, position);
    }
}

void CutsceneSprite::setVisible(bool visible) const
{
    if (ics::Cutscene* cutscene = sequencer()) {
        cutscene->setVisible(sprite, visible);
    }
}

}  // namespace game
