/*
 * Small effects that stage object changes in sequence: showing or hiding, waiting a number of
 * frames, waiting for screen wipes, and starting or stopping a sprite animation. VisibleEffect's
 * range is frames 0 to 1; the others run endless and call finish themselves, and DelayEffect is
 * marked blocking.
 */
#include "dslib/effects/StagingEffects.h"

#include "../scene/FrameManagers.h"
#include "dslib/scene/NewSpriteObject.h"

namespace dslib {

namespace {

NewSpriteObject* asSprite(Object* target) {
    // The test is instanceOf(1) followed by a static cast; any other target gives nullptr, and the
    // sprite effects then only finish.
    return target != nullptr && target->instanceOf(1) ? static_cast<NewSpriteObject*>(target) : nullptr;
}

}  // namespace

VisibleEffect::VisibleEffect(bool visible) : EffectObject(0, 1), m_visible(visible) {}

void VisibleEffect::run() { m_pTarget->setVisible(m_visible); }

DelayEffect::DelayEffect(unsigned frames) : EffectObject(0, ENDLESS), m_framesLeft(frames) { m_blocking = true; }

void DelayEffect::run() {
    uint32_t const before = m_framesLeft--;
    // A delay of 0 frames finishes at once like one of 1: wrapping to 2^32 - 1 would hold back the
    // object's queue for good.
    if (before <= 1 && m_alive) {
        finish();
    }
}

DelayForWipeEffect::DelayForWipeEffect(unsigned wipeFlags) : EffectObject(0, ENDLESS), m_wipeFlags(wipeFlags) {}

void DelayForWipeEffect::run() {
    // Never finishes on its first frame, while the counter is 0, even if the wipes are already
    // ready.
    if (m_counter == 0) {
        return;
    }
    if ((m_wipeFlags & WIPE_TOP) != 0 && !frame_managers::wipesReady(true)) {
        return;
    }
    if ((m_wipeFlags & WIPE_BOTTOM) != 0 && !frame_managers::wipesReady(false)) {
        return;
    }
    if (m_alive) {
        finish();
    }
}

AnimateEffect::AnimateEffect(bool loop, bool reverse) : EffectObject(0, ENDLESS), m_loop(loop), m_reverse(reverse) {}

void AnimateEffect::run() {
    if (NewSpriteObject* sprite = asSprite(m_pTarget)) {
        sprite->playAnim(m_loop, m_reverse);
    }
    if (m_alive) {
        finish();
    }
}

StopAnimationEffect::StopAnimationEffect(bool rewind) : EffectObject(0, ENDLESS), m_rewind(rewind) {}

void StopAnimationEffect::run() {
    if (NewSpriteObject* sprite = asSprite(m_pTarget)) {
        // Flags of 0 stop the animation; rewinding then shows frame 0.
        sprite->setAnimationFlags(0);
        if (m_rewind) {
            sprite->showFrame(0);
        }
    }
    if (m_alive) {
        finish();
    }
}

}  // namespace dslib
