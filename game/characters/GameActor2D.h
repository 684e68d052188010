// The game actor drawn as an animated sprite: one sprite resource at a time, its frames advanced by
// their own display times, its named parameters (pivot, looping, fixed bounds, per-frame attack,
// vulnerable and attack-select boxes, per-frame sound triggers), its load held only while the actor is
// active and shown, and drawing and touch tests across the horizontal wrap of a looping room. A table
// of named animation states chooses the resource for each state id.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dslib/core/math/Box.h"
#include "dslib/core/math/Vector.h"
#include "dslib/resource/ResourceData.h"
#include "dslib/resource/ResourceRef.h"
#include "dslib/scene/AnimatedSprite.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/scene/SpriteStateTable.h"
#include "game/characters/GameActor.h"

namespace dslib {
class BillboardNewSprite;
}

namespace game {

class GameActor2D : public GameActor {
public:
    static constexpr unsigned CLASS_ID = 1026;

    // Animation flags.
    enum : uint8_t {
        ANIM_PLAYING = dslib::AnimatedSprite::ANIM_PLAYING,
        ANIM_REVERSE = dslib::AnimatedSprite::ANIM_REVERSE,
        ANIM_LOOPING = dslib::AnimatedSprite::ANIM_LOOPING,
        ANIM_FINISHED = dslib::AnimatedSprite::ANIM_LOOPED,  // wrapped once, or a one-frame start
        ANIM_PAUSED = dslib::AnimatedSprite::ANIM_PAUSED,    // never set here
        ANIM_FIXED_BOUNDS = dslib::AnimatedSprite::ANIM_FIXED_BOUNDS,
    };

    using AnimationSoundFxInfo = dslib::NewSpriteObject::AnimationSoundFxInfo;
    using ResourceInfo = dslib::SpriteStateTable::ResourceInfo;
    using StateMap = dslib::SpriteStateTable::Map;
    using Handle = dslib::ResourceRef<dslib::ResourceData, 0>;

    // One row of a compiled animation table: the state "state<index>" shows the resource at the base
    // path plus the suffix, with the state's attack data.
    struct AnimationMapData {
        uint8_t stateIndex;
        const char* suffix;
        const AttackData* attackData;  // null for none
        bool cached;                   // the resource stays loaded while the state is registered
    };

    // Resources are registered under basePath; an empty one shows the placeholder. The animation is
    // started.
    GameActor2D(const dslib::SpawnObject* spawn, const std::string& basePath);
    // Shows the placeholder.
    explicit GameActor2D(const dslib::SpawnObject* spawn);
    // Shows the resource.
    GameActor2D(const dslib::SpawnObject* spawn, const Handle& resource);
    ~GameActor2D() override;

    bool instanceOf(unsigned id) const override;
    // The actor's own step, then the frame advance, then the sound triggers of an actor on the screen
    // or within half a screen of it.
    void update() override;
    // At the position the view needs across the room's wrap, when the actor is in view.
    void render() override;
    dslib::basic_sBox<int> getAbsBoundingBox() const override;
    const dslib::basic_sBox<int>& getBoundingBox() const override;
    // The absolute box: touches are turned into world positions instead.
    dslib::basic_sBox<int> getTouchBox() const override;
    const dslib::basic_sVector<int>& getScale() const override;
    const dslib::basic_sVector<int>& getRotation() const override;
    void setScale(const dslib::basic_sVector<int>& scale) override;
    void setRotation(const dslib::basic_sVector<int>& rotation) override;
    // Only a touch that began on the actor touches it: a touch already down keeps the answer it had.
    bool checkTouching(const dslib::InputEvent& event, bool enabled) const override;
    using GameActor::setAnimation;
    // The named resource, or the engine's placeholder when nothing provides it.
    void setAnimation(const std::string& name) override;
    void setAnimation(const Handle& resource) override;
    // Does nothing here; the character actors turn it into a state switch.
    void setAnimation(unsigned id) override;
    // The frame the sprite shows.
    unsigned getFrame() const override;
    unsigned getFrameCount() const override;
    void playAnim(bool loop, bool reverse) override;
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
    const dslib::basic_sBox<int>* getAttackBoxes() const override;
    unsigned getAttackBoxCount() const override;
    const dslib::basic_sBox<int>* getVulnerableBoxes() const override;
    unsigned getVulnerableBoxCount() const override;
    const dslib::basic_sVector<int>& getCenter() const override;
    void play(bool loop, bool reverse) override;
    bool isPlaying() const override;
    // Shows the resource of the state with that id from its first frame; the placeholder (and false)
    // when no registered state of that id has a resource. The current state id changes only on success.
    bool switchState(unsigned id) override;
    const dslib::basic_sBox<int>* getAttackSelBoxes() const override;
    int getAttackBoxID(unsigned index) const override;
    int getAttackSelBoxID(unsigned index) const override;
    int getVulnerableBoxID(unsigned index) const override;
    // The current frame's first box of the kind in world coordinates, mirrored and scaled as the
    // sprite is; the zero box when the frame has none.
    dslib::basic_sBox<int> getAttackBox() const override;
    dslib::basic_sBox<int> getAttackSelBox() const override;
    dslib::basic_sBox<int> getVulnerableBox() const override;
    unsigned getAttackSelBoxCount() const override;
    int getFacingDir() const override;
    // Reads the sound triggers of a resource just shown.
    virtual void loadCustomParams(const Handle& resource);

    // Shows the resource from its first frame, reading its parameters; the one shown already changes
    // nothing.
    void setResource(const Handle& resource);
    using GameActor::setFrame;
    void setFrame(unsigned frame);
    void setFrameAndCheckSfx(unsigned frame);
    // Holds or drops the load as visibility, activity and GameObject::ms_flags ask. Only a resource
    // change asks again.
    void updateLoadStatus();
    // Sounds the triggers of the shown frame, once per visit of the frame.
    void checkToPlaySFX();
    void updateSprite();
    // Takes the frame step off the time left and advances one frame when it has run out (more only
    // over frames without time); what is left over is dropped.
    void incrementAnimationByTime();

    // Named states.
    static std::string sanitizeStateName(const std::string& name)
    {
        return dslib::SpriteStateTable::sanitize(name);
    }
    bool addState(const std::string& name, const std::string& path, unsigned id)
    {
        return m_states.add(name, path, id);
    }
    bool addState(const std::string& name, const std::string& path) { return m_states.add(name, path); }
    bool addStateBySuffix(const std::string& name, const std::string& suffix, unsigned id)
    {
        return m_states.addBySuffix(name, suffix, id);
    }
    bool addStateBySuffix(const std::string& name, const std::string& suffix)
    {
        return m_states.addBySuffix(name, suffix);
    }
    bool addCachedStateBySuffix(const std::string& name, const std::string& suffix, unsigned id)
    {
        return m_states.addCachedBySuffix(name, suffix, id);
    }
    bool addCachedStateBySuffix(const std::string& name, const std::string& suffix)
    {
        return m_states.addCachedBySuffix(name, suffix);
    }
    // Registers the rows below stateCount as the states "state<index>" with their attack data.
    void mapAnimData(const AnimationMapData* rows, unsigned rowCount, unsigned stateCount);
    // Shows one entry's resource from its first frame; false for the end or an entry without one.
    bool switchState(StateMap::const_iterator entry);

    // Field access.
    dslib::BillboardNewSprite* getSprite() const { return m_anim.sprite; }
    const Handle& getResource() const { return m_anim.resource; }
    bool isResourceLoaded() const { return m_anim.loaded; }
    uint8_t getAnimationFlags() const { return m_anim.flags; }
    unsigned getCurrentFrame() const { return m_anim.frame; }
    int getTimeLeft() const { return m_anim.countdown; }
    int getFrameStep() const { return m_frameStep; }
    const StateMap& getStates() const { return m_states.entries(); }
    const std::string& getBasePath() const { return m_states.getBase(); }
    uint32_t getNextStateId() const { return m_states.getNextId(); }
    const std::vector<AnimationSoundFxInfo>& getSoundTriggers() const { return m_soundTriggers; }

protected:
    // The box's first box of the current frame in world coordinates.
    dslib::basic_sBox<int> placedFrameBox(const dslib::AnimatedSprite::FrameBoxes& boxes) const;
    void showPlaceholder();

    dslib::AnimatedSprite m_anim;
    int m_frameStep = 4096;  // 20.12 ticks of the last frame advance
    dslib::SpriteStateTable m_states;
    std::vector<AnimationSoundFxInfo> m_soundTriggers;
};

}  // namespace game
