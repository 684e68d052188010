// Sprite sets and the sprite that plays them. A sprite set is constant data compiled with the code:
// it names a frame resource and a second resource and lists animations, each a sequence of frames
// with delays, a trigger event and attack and vulnerable boxes, drawn from the set's frame table.
// On this platform a sprite-set sprite draws nothing; its playback and boxes still count.
#pragma once

#include <cstdint>

#include "dslib/core/math/Box.h"
#include "dslib/gfx/Sprite.h"
#include "dslib/resource/ResourceData.h"
#include "dslib/resource/ResourceRef.h"

namespace dslib {

// One picture of the set's frame table, in pixels.
struct SpriteSetFrame {
    int16_t x;
    int16_t y;
    int16_t mirroredX;
    int16_t mirroredY;
    uint16_t width;
    uint16_t height;
};

// One step of an animation.
struct SpriteAnimationFrame {
    uint16_t setFrame;  // index into the set's frame table
    uint16_t delay;     // updates
    uint16_t triggerEvent;
    uint16_t attackBoxCount;
    basic_sBox<int> const* attackBoxes;
    basic_sBox<int> const* vulnerableBoxes;
    uint16_t vulnerableBoxCount;
};

struct SpriteAnimation {
    basic_sBox<int> boundingBox;
    SpriteAnimationFrame const* frames;
    uint16_t frameCount;
    uint8_t loop;
    uint8_t absent;  // the slot holds no animation
};

struct SpriteAnimset {
    enum : uint8_t { KIND_BILLBOARD = 1 };

    char const* frameResource;
    char const* secondResource;
    SpriteAnimation const* animations;
    uint16_t animationCount;
    uint8_t kind;
    SpriteSetFrame const* frames;
    // The size of the frame table, so that an animation frame naming a picture past its end shows
    // none instead of reading beyond the table.
    uint16_t frameCount;
};

struct BillBoardSpriteAnimset : SpriteAnimset {};

class BillBoardSprite : public Sprite {
public:
    // Takes a loaded handle on each of the set's two resources; starts on the animation, stopped.
    // ownBox selects the sprite's own (empty) box over the animation's.
    BillBoardSprite(SpriteAnimset const* set, unsigned animation, bool ownBox);
    ~BillBoardSprite() override;

    bool hasAnimation(unsigned animation) const override;
    // An index past the set's animations is ignored: scripts choose it.
    void setAnimation(unsigned animation) override;
    unsigned getAnimation() const override { return m_animation; }
    // A frame past the animation's frames is ignored.
    void setFrame(unsigned frame) override;
    unsigned getTriggerEvent() const override;
    unsigned getFrameCount() const override;
    unsigned getFrameDelay(unsigned frame) const override;
    basic_sVector<int> getCenter() const override;
    void render(basic_sVector<int> const& position, int depth) override;
    basic_sBox<int> const& getBoundingBox() const override;
    basic_sBox<int> const* getAttackBoxes() const override;
    basic_sBox<int> getAttackBox() const override;
    unsigned getAttackBoxCount() const override;
    basic_sBox<int> const* getVulnerableBoxes() const override;
    basic_sBox<int> getVulnerableBox() const override;
    unsigned getVulnerableBoxCount() const override;
    basic_sBox<int> const& getVisibleBox() const override { return m_visibleBox; }

    // Shows picture f of the frame table for the current animation frame.
    void setAnimsetFrame(unsigned setFrame);

    SpriteAnimset const* getAnimset() const { return m_pAnimset; }
    SpriteAnimation const* getCurrentAnimation() const { return m_pAnimation; }
    SpriteAnimationFrame const* getCurrentAnimationFrame() const { return m_pAnimationFrame; }
    SpriteSetFrame const* getCurrentSetFrame() const { return m_pSetFrame; }
    ResourceRef<ResourceData, 1> const& getFrameResource() const { return m_frameResource; }
    ResourceRef<ResourceData, 1> const& getSecondResource() const { return m_secondResource; }

private:
    SpriteAnimationFrame const* animationFrame(unsigned frame) const;

    ResourceRef<ResourceData, 1> m_frameResource;
    ResourceRef<ResourceData, 1> m_secondResource;
    SpriteAnimset const* m_pAnimset;
    SpriteSetFrame const* m_pSetFrame = nullptr;
    SpriteAnimationFrame const* m_pAnimationFrame = nullptr;
    SpriteAnimation const* m_pAnimation = nullptr;
    ResourceData const* m_pFrameTable = nullptr;
    ResourceData const* m_pSecondData = nullptr;
    basic_sBox<int> m_ownBox;
    bool m_useOwnBox;
    basic_sBox<int> m_visibleBox;
    uint16_t m_animation = 0;
};

} // namespace dslib
