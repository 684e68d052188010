/*
 * Draws a component that may carry one sprite as its face. When a frame is given, the sprite
 * becomes a child and supplies the panel's bounding box and scale. Colour and opacity are stored
 * on the panel and passed on to the sprite. When m_fitToChildren is set, adding or removing a
 * child refits the box to span all children. A child's visibility is judged against the current
 * box through the shared panel helpers.
 */
#include "dslib/ui/Panel.h"

#include "dslib/scene/SpriteObject.h"
#include "PanelCommon.h"

namespace dslib {

Panel::Panel(unsigned id, SpriteAnimset const* frame, unsigned animation) : Component(id) {
    if (frame != nullptr) {
        m_pSprite = new SpriteObject(frame, animation, Component::ms_mainEngine);
        // The panel's box starts as the sprite's box; without a frame it keeps whatever box
        // Component set.
        setBoundingBox(m_pSprite->getBoundingBox());
        Object::add(m_pSprite);
    }
}

Panel::~Panel() {
    SpriteObject* const sprite = m_pSprite;
    // The pointer is null before the delete, so a getBoundingBox or getScale reached while the
    // sprite is torn down reads the panel's own values.
    m_pSprite = nullptr;
    delete sprite;
}

bool Panel::instanceOf(unsigned id) const { return id == CLASS_PANEL || Component::instanceOf(id); }

basic_sBox<int> Panel::getMaxBoundingBox() const { return panel_common::childrenBox(m_children); }

void Panel::add(Object* child) {
    Object::add(child);
    if (m_fitToChildren) {
        setBoundingBox(getMaxBoundingBox());
    }
}

void Panel::remove(Object* child) {
    Object::remove(child);
    if (m_fitToChildren) {
        setBoundingBox(getMaxBoundingBox());
    }
}

bool Panel::isChildVisible(Object const* child) const {
    // With a sprite this is the sprite's box, so clipping follows the face rather than
    // m_boundingBox.
    return panel_common::childVisible(getBoundingBox(), m_clip, *child);
}

basic_sBox<int> const& Panel::getBoundingBox() const {
    return m_pSprite != nullptr ? m_pSprite->getBoundingBox() : m_boundingBox;
}

basic_sVector<int> const& Panel::getScale() const {
    return m_pSprite != nullptr ? m_pSprite->getScale() : Object::getScale();
}

void Panel::setScale(basic_sVector<int> const& scale) {
    // Without a sprite the call does nothing, and getScale keeps returning Object's scale.
    if (m_pSprite != nullptr) {
        m_pSprite->setScale(scale);
    }
}

void Panel::setColor(unsigned short color) {
    Object::setColor(color);
    if (m_pSprite != nullptr) {
        m_pSprite->setColor(color);
    }
}

void Panel::setOpacity(int opacity) {
    Object::setOpacity(opacity);
    if (m_pSprite != nullptr) {
        m_pSprite->setOpacity(opacity);
    }
}

std::string Panel::toString() const { return Component::toString() + "::<Panel>"; }

}  // namespace dslib
