// A world object that shows an animated sprite resource through a billboard sprite it owns and switches
// between named animation states. A state is a name ("idle", "walk") bound to a sprite resource; the
// states are usually found as the resources whose names begin with the object's base resource name.
// Per frame, the sprite's parameters may carry attack, vulnerable and attack-select boxes with ids; the
// parameters "center", "looping" and "bounds" set the pivot, the default looping and a fixed box. The
// object holds a load of its current resource while it is shown, and may drop it while hidden or
// inactive (GameObject::ms_flags).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dslib/core/math/Box.h"
#include "dslib/core/math/Vector.h"
#include "dslib/resource/ResourceData.h"
#include "dslib/resource/ResourceRef.h"
#include "dslib/scene/GameObject.h"

namespace dslib {

class BillboardNewSprite;
class NewSpriteGameObject;
class SpriteResourceData;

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
        ANIM_PLAYING = 0x01,
        ANIM_REVERSE = 0x02,
        ANIM_LOOPING = 0x04,
        ANIM_LOOPED = 0x08,  // wrapped at least once since started, or a single frame
        ANIM_PAUSED = 0x10,
        ANIM_FIXED_BOUNDS = 0x20,  // the box comes from the parameter "bounds", not from the frame
    };

    // Selects the constructors that register the states found under the base name.
    enum AutoStates { AUTO_STATES = 0 };

    struct ResourceInfo {
        uint32_t id = 0;
        ResourceRef<ResourceData, 0> resource;
        // The object holds a load of this state's resource for as long as it keeps the state.
        bool cached = false;
    };
    using StateMap = std::map<std::string, ResourceInfo>;
    using BoxLists = std::vector<std::vector<basic_sBox<int>>>;
    using BoxIdLists = std::vector<std::vector<int16_t>>;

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
    static std::string sanitizeStateName(std::string const& name);
    bool addState(std::string const& state, std::string const& resource, unsigned id);
    bool addState(std::string const& state, std::string const& resource);
    bool addStateBySuffix(std::string const& state, std::string const& suffix, unsigned id);
    bool addStateBySuffix(std::string const& state, std::string const& suffix);
    bool addCachedStateBySuffix(std::string const& state, std::string const& suffix, unsigned id);
    bool addCachedStateBySuffix(std::string const& state, std::string const& suffix);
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
    BillboardNewSprite* getSprite() const { return m_pSprite; }
    ResourceRef<ResourceData, 0> const& getResource() const { return m_resource; }
    StateMap const& getStates() const { return m_states; }
    std::string const& getBaseResourceName() const { return m_baseName; }
    uint32_t getCurrentStateId() const { return m_currentStateId; }
    uint32_t getNextStateId() const { return m_nextStateId; }
    bool isLoaded() const { return m_loaded; }
    int getCountdown() const { return m_countdown; }
    uint8_t getAnimationFlags() const { return m_animFlags; }

protected:
    // Loads or drops the current resource as visibility, activity and GameObject::ms_flags ask.
    void updateLoadStatus();

    BillboardNewSprite* m_pSprite;
    int m_animSpeed = 4096;
    int m_countdown = 0;
    uint16_t m_frame = 0;
    uint8_t m_animFlags = 0;
    BoxLists m_attackBoxes;
    BoxIdLists m_attackBoxIds;
    BoxLists m_vulnerableBoxes;
    BoxIdLists m_vulnerableBoxIds;
    BoxLists m_attackSelBoxes;
    BoxIdLists m_attackSelBoxIds;
    ResourceRef<ResourceData, 0> m_resource;
    StateMap m_states;
    std::string m_baseName;
    uint32_t m_currentStateId = 0;
    uint32_t m_nextStateId = kFirstStateId;
    bool m_loaded = false;

private:
    // The sprite data of the current resource while this object holds its load; null otherwise.
    SpriteResourceData* loadedData() const;
    // The display time of frame i of the data (0 for a frame that does not exist).
    static unsigned frameTime(SpriteResourceData const* data, unsigned i);
    void switchTo(ResourceInfo const& state);
    // Moves the frame one step as the animation runs; false when a run that does not loop ended.
    bool stepFrame(unsigned frameCount);
    void clearBoxTables();
    void loadParams(SpriteResourceData const* data);
    // Marks a state just registered with a resource as cached and takes its load.
    bool cache(std::string const& state);
    // Releases a state's resource, dropping the load it held when cached.
    static void releaseState(ResourceInfo& state);
    void showBroken();
    basic_sBox<int> placedBox(BoxLists const& boxes) const;
};

}  // namespace dslib
