// A world object that shows an animated sprite resource through a billboard sprite it owns and switches
// between named animation states. A state is a name ("idle", "walk") bound to a sprite resource; the
// states are usually found as the resources whose names begin with the object's base resource name.
// Per frame, the sprite's parameters may carry attack, vulnerable and attack-select boxes with ids; the
// parameters "center", "looping" and "bounds" set the pivot, the default looping and a fixed box. The
// object holds a load of its current resource while it is shown, and may drop it while hidden or
// inactive (GameObject::ms_flags).
#pragma once

#include <cstdint>
#include <string>

#include "dslib/core/math/Box.h"
#include "dslib/core/math/Vector.h"
#include "dslib/resource/ResourceData.h"
#include "dslib/resource/ResourceRef.h"
#include "dslib/scene/AnimatedSprite.h"
#include "dslib/scene/GameObject.h"
#include "dslib/scene/SpriteStateTable.h"

namespace dslib {

class BillboardNewSprite;
class NewSpriteGameObject;

// Sent to every BroadcastMember<SpriteGameObjectEvent> on each state switch.
struct SpriteGameObjectEvent {
    NewSpriteGameObject* object;
    uint32_t newState;
    uint32_t previousState;
};

class NewSpriteGameObject : public GameObject {
public:
    // Animation flags.
    enum : uint8_t {
        ANIM_PLAYING = AnimatedSprite::ANIM_PLAYING,
        ANIM_REVERSE = AnimatedSprite::ANIM_REVERSE,
        ANIM_LOOPING = AnimatedSprite::ANIM_LOOPING,
        ANIM_LOOPED = AnimatedSprite::ANIM_LOOPED,
        ANIM_PAUSED = AnimatedSprite::ANIM_PAUSED,
        ANIM_FIXED_BOUNDS = AnimatedSprite::ANIM_FIXED_BOUNDS,
    };

    // Selects the constructors that register the states found under the base name.
    enum AutoStates { AUTO_STATES = 0 };

    using ResourceInfo = SpriteStateTable::ResourceInfo;
    using StateMap = SpriteStateTable::Map;
    using BoxLists = AnimatedSprite::BoxLists;
    using BoxIdLists = AnimatedSprite::BoxIdLists;

    // The id the first state registered without one gets.
    static constexpr uint32_t kFirstStateId = 5;

    NewSpriteGameObject(std::string const& base, AutoStates);
    NewSpriteGameObject(std::string const& base, AutoStates, std::string const& state);
    explicit NewSpriteGameObject(ResourceRef<ResourceData, 0> const& resource);
    // An empty name shows "Tools/broken"; any other name leaves the object without a resource until
    // a state or resource is set.
    NewSpriteGameObject(std::string const& name, unsigned number, bool init);
    ~NewSpriteGameObject() override;

    bool instanceOf(unsigned id) const override;
    void update() override;
    void setActive(bool active) override;
    void render() override;
    void setVisible(bool visible) override;
    basic_sBox<int> getAbsBoundingBox() const override;
    basic_sBox<int> const& getBoundingBox() const override;
    basic_sVector<int> const& getScale() const override;
    basic_sVector<int> const& getRotation() const override;
    void setScale(basic_sVector<int> const& scale) override;
    void setRotation(basic_sVector<int> const& rotation) override;
    void setColor(unsigned short color) override;
    void setOpacity(int opacity) override;

    void setAnimation(std::string const& name) override;
    void setAnimation(ResourceRef<ResourceData, 0> const& resource) override;
    void setAnimation(unsigned id) override;
    void setAnimation(unsigned char* data) override;
    unsigned getFrame() const override;
    void setFrame(unsigned frame, int frames) override;
    unsigned getFrameCount() const override;
    void playAnim(bool loop, bool reverse) override;
    void pauseAnim() override;
    void resumeAnim() override;
    void stopAnim() override;
    bool isAnimPlaying() const override;
    bool isAnimLooping() const override;
    bool isAnimLooped() const override;
    bool isAnimReversed() const override;
    void setFlipX(bool flip) override;
    bool getFlipX() const override;
    void setFlipY(bool flip) override;
    bool getFlipY() const override;
    void setUniformScale(int scale) override;
    basic_sBox<int> const* getAttackBoxes() const override;
    unsigned getAttackBoxCount() const override;
    basic_sBox<int> const* getVulnerableBoxes() const override;
    unsigned getVulnerableBoxCount() const override;

    // Time elapsed in the animation and its whole length, 20.12 frames; 0 without sprite data.
    virtual int getFrameByTime() const;
    virtual int getFrameByTimeCount() const;
    virtual bool switchState(std::string const& name, bool prefix);
    virtual basic_sBox<int> const* getAttackSelBoxes() const;
    // The id of box i of the current frame, -1 when i or the frame is out of range.
    virtual int getAttackBoxID(unsigned i) const;
    virtual int getAttackSelBoxID(unsigned i) const;
    virtual int getVulnerableBoxID(unsigned i) const;
    // The first box of the kind in world coordinates (pivot, scale and position; no flips); all zero
    // when the frame has none.
    virtual basic_sBox<int> getAttackBox() const;
    virtual basic_sBox<int> getAttackSelBox() const;
    virtual basic_sBox<int> getVulnerableBox() const;
    virtual unsigned getAttackSelBoxCount() const;
    // Hook for subclasses reading parameters of their own; does nothing here.
    virtual void loadCustomParams(ResourceRef<ResourceData, 0> const& resource);

    // 'A'..'Z' lowered, from the first letter or digit on.
    static std::string sanitizeStateName(std::string const& name) { return SpriteStateTable::sanitize(name); }
    bool addState(std::string const& state, std::string const& resource, unsigned id) {
        return m_states.add(state, resource, id);
    }
    bool addState(std::string const& state, std::string const& resource) { return m_states.add(state, resource); }
    bool addStateBySuffix(std::string const& state, std::string const& suffix, unsigned id) {
        return m_states.addBySuffix(state, suffix, id);
    }
    bool addStateBySuffix(std::string const& state, std::string const& suffix) {
        return m_states.addBySuffix(state, suffix);
    }
    bool addCachedStateBySuffix(std::string const& state, std::string const& suffix, unsigned id) {
        return m_states.addCachedBySuffix(state, suffix, id);
    }
    bool addCachedStateBySuffix(std::string const& state, std::string const& suffix) {
        return m_states.addCachedBySuffix(state, suffix);
    }
    bool autoStates(std::string const& prefix);
    bool changeBaseResource(std::string const& base, std::string const& state);
    bool hasState(std::string const& name, bool prefix) const;
    bool switchState(unsigned id);
    std::string getStateName() const;

    void setResource(ResourceRef<ResourceData, 0> const& resource);
    void initNSGO(ResourceRef<ResourceData, 0> const& resource, unsigned number);
    void setAnimSpeed(int speed) { m_animSpeed = speed; }
    int getAnimSpeed() const { return m_animSpeed; }
    void resetAnimSpeed() { m_animSpeed = 4096; }
    // Advances the animation by a time in 20.12 frames (scaled by the animation speed).
    void incrementAnimationByTime(int time);
    basic_sVector<int> const& getCenter() const;

    // Field access.
    BillboardNewSprite* getSprite() const { return m_anim.sprite; }
    ResourceRef<ResourceData, 0> const& getResource() const { return m_anim.resource; }
    StateMap const& getStates() const { return m_states.entries(); }
    std::string const& getBaseResourceName() const { return m_states.getBase(); }
    uint32_t getCurrentStateId() const { return m_currentStateId; }
    uint32_t getNextStateId() const { return m_states.getNextId(); }
    bool isLoaded() const { return m_anim.loaded; }
    int getCountdown() const { return m_anim.countdown; }
    uint8_t getAnimationFlags() const { return m_anim.flags; }

protected:
    // Loads or drops the current resource as visibility, activity and GameObject::ms_flags ask.
    void updateLoadStatus() { m_anim.settleLoad(*this); }

    AnimatedSprite m_anim;
    SpriteStateTable m_states;
    int m_animSpeed = 4096;
    uint32_t m_currentStateId = 0;

private:
    void switchTo(ResourceInfo const& state);
    void showBroken();
    basic_sBox<int> placedBox(AnimatedSprite::FrameBoxes const& boxes) const;
};

}  // namespace dslib
