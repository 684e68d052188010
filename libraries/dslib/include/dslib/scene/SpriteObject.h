// The older sprite scene object: it owns one sprite-set sprite and forwards its update, drawing,
// colour, opacity, scale, rotation and boxes to it.
#pragma once

#include <string>

#include "dslib/scene/Object.h"

namespace dslib {

class Sprite;
struct SpriteAnimset;
struct BillBoardSpriteAnimset;

class SpriteObject : public Object {
public:
    SpriteObject() = default;
    // A null set gives an object without a sprite.
    SpriteObject(BillBoardSpriteAnimset const* set, unsigned animation, bool ownBox);
    // Only a set of the billboard kind gives a sprite (with the animation's box); the flag is unused.
    SpriteObject(SpriteAnimset const* set, unsigned animation, bool unused);
    ~SpriteObject() override;

    bool instanceOf(unsigned id) const override;
    void update() override;
    void render() override;
    basic_sBox<int> const& getBoundingBox() const override;
    basic_sVector<int> const& getScale() const override;
    basic_sVector<int> const& getRotation() const override;
    void setScale(basic_sVector<int> const& scale) override;
    void setRotation(basic_sVector<int> const& rotation) override;
    void setColor(unsigned short color) override;
    void setOpacity(int opacity) override;
    std::string toString() const override;

    // The sprite's first box of the kind on its current frame, moved to the object's absolute
    // position; all zero without a sprite.
    virtual basic_sBox<int> getAttackBox() const;
    virtual basic_sBox<int> getVulnerableBox() const;

    // Null when the object has no sprite.
    Sprite* getSprite() const { return m_pSprite; }

protected:
    mutable basic_sVector<int> m_rotationCache;
    Sprite* m_pSprite = nullptr;
};

} // namespace dslib
