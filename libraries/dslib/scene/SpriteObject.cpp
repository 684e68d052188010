/*
 * Wraps an optional BillBoardSprite as a scene object. Update, render, scale, colour and opacity
 * are forwarded to the sprite when one exists, and otherwise the object falls back to the base
 * Object's values. Rotation is stored in the sprite 256 times finer than the object reports it.
 * Attack and vulnerable boxes come from the sprite relative to the object and are shifted by its
 * absolute position.
 */
#include "dslib/scene/SpriteObject.h"

#include "dslib/gfx/BillBoardSprite.h"
#include "dslib/gfx/Camera3D.h"
#include "dslib/scene/ClassId.h"

namespace dslib {

namespace {

// Adds through unsigned arithmetic, so box shifts wrap instead of overflowing.
int wrapAdd(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

basic_sBox<int> moved(basic_sBox<int> const& box, basic_sVector<int> const& by) {
    return basic_sBox<int>(wrapAdd(box.minX, by.x), wrapAdd(box.minY, by.y), wrapAdd(box.minZ, by.z),
                           wrapAdd(box.maxX, by.x), wrapAdd(box.maxY, by.y), wrapAdd(box.maxZ, by.z));
}

// Shifts the unsigned value to avoid a signed shift: -1 becomes -256.
int times256(int v) { return static_cast<int>(static_cast<uint32_t>(v) << 8); }

}  // namespace

SpriteObject::SpriteObject(BillBoardSpriteAnimset const* set, unsigned animation, bool ownBox)
    : m_pSprite(set != nullptr ? new BillBoardSprite(set, animation, ownBox) : nullptr) {}

// Only billboard-kind animsets get a sprite, and any other kind leaves the object without one. The
// third flag is ignored, so this sprite is always built with false.
SpriteObject::SpriteObject(SpriteAnimset const* set, unsigned animation, bool)
    : m_pSprite(set != nullptr && set->kind == SpriteAnimset::KIND_BILLBOARD
                    ? new BillBoardSprite(set, animation, false)
                    : nullptr) {}

SpriteObject::~SpriteObject() {
    clearEffects(nullptr);
    delete m_pSprite;
}

bool SpriteObject::instanceOf(unsigned id) const { return id == CLASS_SPRITE_OBJECT || Object::instanceOf(id); }

void SpriteObject::update() {
    if (m_pSprite != nullptr) {
        m_pSprite->update();
    }
}

void SpriteObject::render() {
    if (m_pSprite != nullptr) {
        m_pSprite->render(getAbsPosition(), Camera3D::ms_renderDepth);
    }
}

basic_sBox<int> const& SpriteObject::getBoundingBox() const {
    return m_pSprite != nullptr ? m_pSprite->getBoundingBox() : Object::getBoundingBox();
}

basic_sVector<int> const& SpriteObject::getScale() const {
    return m_pSprite != nullptr ? m_pSprite->getScale() : Object::getScale();
}

void SpriteObject::setScale(basic_sVector<int> const& scale) {
    if (m_pSprite != nullptr) {
        m_pSprite->setScale(scale);
    }
}

basic_sVector<int> const& SpriteObject::getRotation() const {
    if (m_pSprite != nullptr) {
        basic_sVector<int> const& stored = m_pSprite->getRotation();
        // Rebuilt on every call into a cache so a reference can be returned. The arithmetic shift
        // rounds toward minus infinity: 511 gives 1 and -1 gives -1. Without a sprite the cache is
        // returned as it was.
        m_rotationCache = basic_sVector<int>(stored.x >> 8, stored.y >> 8, stored.z >> 8);
    }
    return m_rotationCache;
}

void SpriteObject::setRotation(basic_sVector<int> const& rotation) {
    if (m_pSprite != nullptr) {
        // Stored times 256 to match getRotation's shift by 8: 3 is stored as 768 and reads back as
        // 3.
        m_pSprite->setRotation(basic_sVector<int>(times256(rotation.x), times256(rotation.y), times256(rotation.z)));
    }
}

void SpriteObject::setColor(unsigned short color) {
    // The base object is updated as well as the sprite, so the value is set even when there is no
    // sprite.
    Object::setColor(color);
    if (m_pSprite != nullptr) {
        m_pSprite->setColor(color);
    }
}

void SpriteObject::setOpacity(int opacity) {
    Object::setOpacity(opacity);
    if (m_pSprite != nullptr) {
        m_pSprite->setOpacity(opacity);
    }
}

basic_sBox<int> SpriteObject::getAttackBox() const {
    // Shifting the sprite's relative box by the absolute position gives world coordinates. Without
    // a sprite, a default-constructed box is returned.
    return m_pSprite != nullptr ? moved(m_pSprite->getAttackBox(), getAbsPosition()) : basic_sBox<int>();
}

basic_sBox<int> SpriteObject::getVulnerableBox() const {
    return m_pSprite != nullptr ? moved(m_pSprite->getVulnerableBox(), getAbsPosition()) : basic_sBox<int>();
}

std::string SpriteObject::toString() const { return Object::toString() + "::<SpriteObject>"; }

} // namespace dslib
