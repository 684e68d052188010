// The container of the sprite-set widgets: a component that may show one animation of a sprite set
// behind its children, can hide children that leave its box (clip) and can size its box to its
// children. Built without a sprite set it is a plain container, the base of the border panel.
#pragma once

#include <string>

#include "dslib/ui/Component.h"

namespace dslib {

class SpriteObject;
struct SpriteAnimset;

class Panel : public Component {
public:
    // With a set, the animation's sprite object becomes a child and gives the panel its box.
    Panel(unsigned id, SpriteAnimset const* frame, unsigned animation);
    ~Panel() override;

    bool instanceOf(unsigned id) const override;
    void add(Object* child) override;
    void remove(Object* child) override;
    bool isChildVisible(Object const* child) const override;
    basic_sBox<int> const& getBoundingBox() const override;
    basic_sVector<int> const& getScale() const override;
    void setScale(basic_sVector<int> const& scale) override;
    void setColor(unsigned short color) override;
    void setOpacity(int opacity) override;
    std::string toString() const override;

    // The box holding every child, from (0, 0, 0); whole pixels.
    basic_sBox<int> getMaxBoundingBox() const;

    // Nothing in the engine sets these; both start off.
    void setClip(bool clip) { m_clip = clip; }
    void setFitToChildren(bool fit) { m_fitToChildren = fit; }
    bool getClip() const { return m_clip; }
    bool getFitToChildren() const { return m_fitToChildren; }
    SpriteObject* getSpriteObject() const { return m_pSprite; }

protected:
    SpriteObject* m_pSprite = nullptr;  // owned, and one of the children
    bool m_clip = false;
    bool m_fitToChildren = false;
};

}  // namespace dslib
