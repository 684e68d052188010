/*
 * Builds a sprite from a SpriteAnimset description. The constructor fetches the set's two named
 * resources through the global resource manager, keeps their data pointers and selects the
 * starting animation. setAnimation and setFrame both end in setAnimsetFrame, which refreshes the
 * cached animation frame, set frame and visible box. The getters read only those cached pointers
 * and fall back to null, zero or an empty box when one is missing; render draws nothing.
 */
#include "dslib/gfx/BillBoardSprite.h"

#include <string>

#include "dslib/core/GlobalTable.h"
#include "dslib/resource/ResourceManager.h"

namespace dslib {

namespace {

// An empty handle is returned when there is no manager or no name, so a set without a resource
// name gives a null data pointer.
ResourceRef<ResourceData, 0> lookUp(char const* name) {
    ResourceManager* manager = theDSLib.m_pResourceManager;
    if (manager == nullptr || name == nullptr) {
        return ResourceRef<ResourceData, 0>();
    }
    return manager->getNonSafe(name);
}

// Whole pixels to 20.12 fixed point, shifted as unsigned so negative input stays defined: 3 gives
// 12288 and -1 gives -4096.
int fx(int pixels) { return static_cast<int>(static_cast<uint32_t>(pixels) << 12); }

// A default box stands in when the list is null or has no entries.
basic_sBox<int> firstBox(basic_sBox<int> const* boxes, unsigned count) {
    return boxes != nullptr && count != 0 ? boxes[0] : basic_sBox<int>();
}

}  // namespace

// setAnimation runs after both data pointers are taken; an index outside the set makes it return
// early, leaving the animation fields at their initial values.
BillBoardSprite::BillBoardSprite(SpriteAnimset const* set, unsigned animation, bool ownBox)
    : Sprite(TYPE_BILLBOARD),
      m_frameResource(lookUp(set != nullptr ? set->frameResource : nullptr)),
      m_secondResource(lookUp(set != nullptr ? set->secondResource : nullptr)),
      m_pAnimset(set),
      m_useOwnBox(ownBox) {
    m_pFrameTable = m_frameResource.getData();
    m_pSecondData = m_secondResource.getData();
    setAnimation(animation);
}

// The handles unload and release both resources.
BillBoardSprite::~BillBoardSprite() = default;

// Null when no animation is selected, it has no frame array, or frame is at or past frameCount.
SpriteAnimationFrame const* BillBoardSprite::animationFrame(unsigned frame) const {
    if (m_pAnimation == nullptr || m_pAnimation->frames == nullptr || frame >= m_pAnimation->frameCount) {
        return nullptr;
    }
    return &m_pAnimation->frames[frame];
}

// Also requires the entry's absent field to be 0, which setAnimation does not check.
bool BillBoardSprite::hasAnimation(unsigned animation) const {
    return m_pAnimset != nullptr && m_pAnimset->animations != nullptr && animation < m_pAnimset->animationCount &&
           m_pAnimset->animations[animation].absent == 0;
}

void BillBoardSprite::setAnimation(unsigned animation) {
    // A missing set or out-of-range index leaves the current animation, frame and flags untouched.
    if (m_pAnimset == nullptr || m_pAnimset->animations == nullptr || animation >= m_pAnimset->animationCount) {
        return;
    }
    m_animation = static_cast<uint16_t>(animation);
    m_frame = 0;
    m_pAnimation = &m_pAnimset->animations[animation];
    SpriteAnimationFrame const* first = animationFrame(0);
    // Narrowed to 8 bits, so a delay above 255 wraps.
    m_countdown = static_cast<uint8_t>(first != nullptr ? first->delay : 0);
    // Playback waits for play().
    m_playFlags = m_pAnimation->loop != 0 ? PLAY_STOPPED | PLAY_LOOP : PLAY_STOPPED;
    // 0xFFFF, used when the animation has no frames, clears the set frame and the visible box
    // unless the set has more than 65535 frames.
    setAnimsetFrame(first != nullptr ? first->setFrame : 0xFFFFu);
}

void BillBoardSprite::setFrame(unsigned frame) {
    SpriteAnimationFrame const* step = animationFrame(frame);
    if (step == nullptr) {
        return;
    }
    // Stored only once the frame is known to exist, and narrowed to 8 bits.
    m_frame = static_cast<uint8_t>(frame);
    setAnimsetFrame(step->setFrame);
}

void BillBoardSprite::setAnimsetFrame(unsigned setFrame) {
    // Re-reads the animation frame from m_frame, so callers must set m_frame before calling.
    m_pAnimationFrame = animationFrame(m_frame);
    bool const known = m_pAnimset != nullptr && m_pAnimset->frames != nullptr && setFrame < m_pAnimset->frameCount;
    m_pSetFrame = known ? &m_pAnimset->frames[setFrame] : nullptr;
    if (m_pSetFrame == nullptr) {
        m_visibleBox = basic_sBox<int>();
        return;
    }
    int const x = m_pSetFrame->x;
    int const y = m_pSetFrame->y;
    // Example: x 4, y 8, width 16, height 32 gives the box (16384, 32768, 0) to (81920, 163840,
    // 0).
    m_visibleBox = basic_sBox<int>(fx(x), fx(y), 0, fx(x + m_pSetFrame->width), fx(y + m_pSetFrame->height), 0);
}

unsigned BillBoardSprite::getTriggerEvent() const {
    return m_pAnimationFrame != nullptr ? m_pAnimationFrame->triggerEvent : 0;
}

unsigned BillBoardSprite::getFrameCount() const { return m_pAnimation != nullptr ? m_pAnimation->frameCount : 0; }

unsigned BillBoardSprite::getFrameDelay(unsigned frame) const {
    SpriteAnimationFrame const* step = animationFrame(frame);
    return step != nullptr ? step->delay : 0;
}

basic_sVector<int> BillBoardSprite::getCenter() const {
    if (m_pSetFrame == nullptr) {
        return basic_sVector<int>();
    }
    // Each flipped axis takes the mirrored coordinate of the set frame instead of the plain one.
    int const x = (m_options & OPTION_FLIP_X) != 0 ? m_pSetFrame->mirroredX : m_pSetFrame->x;
    int const y = (m_options & OPTION_FLIP_Y) != 0 ? m_pSetFrame->mirroredY : m_pSetFrame->y;
    return basic_sVector<int>(fx(x), fx(y), 0);
}

// Sprite sets are not drawn on this platform.
void BillBoardSprite::render(basic_sVector<int> const&, int) {}

basic_sBox<int> const& BillBoardSprite::getBoundingBox() const {
    // The sprite's own box is used when asked for at construction or when no animation is
    // selected.
    if (m_useOwnBox || m_pAnimation == nullptr) {
        return m_ownBox;
    }
    return m_pAnimation->boundingBox;
}

basic_sBox<int> const* BillBoardSprite::getAttackBoxes() const {
    return m_pAnimationFrame != nullptr ? m_pAnimationFrame->attackBoxes : nullptr;
}

unsigned BillBoardSprite::getAttackBoxCount() const {
    return m_pAnimationFrame != nullptr ? m_pAnimationFrame->attackBoxCount : 0;
}

// Only the first attack box of the current frame, or a default box when it has none.
basic_sBox<int> BillBoardSprite::getAttackBox() const { return firstBox(getAttackBoxes(), getAttackBoxCount()); }

basic_sBox<int> const* BillBoardSprite::getVulnerableBoxes() const {
    return m_pAnimationFrame != nullptr ? m_pAnimationFrame->vulnerableBoxes : nullptr;
}

unsigned BillBoardSprite::getVulnerableBoxCount() const {
    return m_pAnimationFrame != nullptr ? m_pAnimationFrame->vulnerableBoxCount : 0;
}

basic_sBox<int> BillBoardSprite::getVulnerableBox() const {
    return firstBox(getVulnerableBoxes(), getVulnerableBoxCount());
}

} // namespace dslib
