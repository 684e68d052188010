// A scene object that shows an animated sprite resource through a billboard sprite it owns: frames
// played forwards or backwards, once or looping, stepped by the frame time; the pivot, bounds,
// looping and per-frame hit boxes read from the resource's parameters; sounds started on chosen
// frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dslib/core/math/Box.h"
#include "dslib/core/math/Vector.h"
#include "dslib/resource/ResourceData.h"
#include "dslib/resource/ResourceRef.h"
#include "dslib/scene/Object.h"

namespace dslib {

class BillboardNewSprite;
class ParamsResourceData;
class PltResourceData;
class SpriteResourceData;

class NewSpriteObject : public Object {
public:
    enum Type { TYPE_BILLBOARD = 0 };

    enum PivotType {
        PIVOT_TOP_LEFT = 0,
        PIVOT_TOP_RIGHT = 1,
        PIVOT_BOTTOM_LEFT = 2,
        PIVOT_BOTTOM_RIGHT = 3,
        PIVOT_CENTER = 4,
    };

    // Animation flags. Stopping an animation clears the whole byte.
    enum : uint8_t {
        ANIM_PLAYING = 0x01,
        ANIM_REVERSE = 0x02,
        ANIM_LOOPING = 0x04,
        ANIM_LOOPED = 0x08,  // a looping animation wrapped, or playAnim found fewer than two frames
        ANIM_PAUSED = 0x10,
    };

    // Sprite flags. Loading a resource or its parameters keeps only SPRITE_FRAME_TIME.
    enum : uint8_t {
        SPRITE_BOX_FIXED = 0x01,
        SPRITE_CENTER_PARAM = 0x02,
        SPRITE_SOUND_TRIGGERS = 0x10,
        SPRITE_FRAME_TIME = 0x20,  // advance by the frame loop's frame time, else one step per update
    };

    struct AnimationSoundFxInfo {
        uint16_t id;
        uint8_t frame;
        uint8_t volume;  // second argument of Sound::playSound
        uint8_t second;  // third argument of Sound::playSound
    };

    using BoxLists = std::vector<std::vector<basic_sBox<int>>>;
    using BoxIdLists = std::vector<std::vector<int16_t>>;

    // Sound id of a sound name, -1 for a name without a sound.
    using SFXTableFunc = int (*)(std::string const& name);
    static SFXTableFunc ms_pSFXTableFunc;

    NewSpriteObject(ResourceRef<ResourceData, 0> const& resource, Type type, bool loadParams);
    ~NewSpriteObject() override;

    bool instanceOf(unsigned id) const override;
    bool assignFromJsonData(Json::JsonValue const* value) override;
    void update() override;
    void render() override;
    basic_sBox<int> getAbsBoundingBox() const override;
    basic_sBox<int> const& getBoundingBox() const override;
    basic_sVector<int> const& getScale() const override;
    basic_sVector<int> const& getRotation() const override;
    void setScale(basic_sVector<int> const& scale) override;
    void setRotation(basic_sVector<int> const& rotation) override;
    void setColor(unsigned short color) override;
    void setOpacity(int opacity) override;
    std::string toString() const override;

    // The first call with a resource fixes the box it computes, so later calls keep it.
    virtual basic_sBox<int> const& getBoundingBox();
    // The first box of the kind on the current frame, placed like getAbsBoundingBox; all zero when
    // the frame has none.
    virtual basic_sBox<int> getAttackBox() const;
    virtual basic_sBox<int> getAttackSelBox() const;
    virtual basic_sBox<int> getVulnerableBox() const;
    virtual unsigned getAttackBoxCount() const;
    virtual unsigned getAttackSelBoxCount() const;
    virtual unsigned getVulnerableBoxCount() const;

    // Where a sprite type keeps a hardware sprite palette, the record the palette rotations work on:
    // the sprite's entry i is memory[byteOffset / 2 + i]. Sprites on this platform keep none.
    struct PaletteRecord {
        bool locked;          // changes are forbidden
        uint16_t* memory;     // the palette memory
        uint32_t entryCount;  // entries in memory: no access goes past it
        uint32_t byteOffset;  // of the sprite's entry 0
    };
    virtual PaletteRecord* getPaletteRecord() { return nullptr; }

    void setResource(ResourceRef<ResourceData, 0> const& resource, bool loadParams);
    void setResource(std::string const& name, bool loadParams);
    void loadParams();
    void loadSFXParams();
    // Appends the sprite's sound triggers: each "sfxtrigger" entry "name;first;second" of a frame it
    // has, in frame order, whose name ms_pSFXTableFunc maps to a sound. Nothing without a lookup.
    static void appendSoundTriggers(SpriteResourceData const* sprite, std::vector<AnimationSoundFxInfo>& out);
    ResourceRef<PltResourceData, 0> getPalette() const;

    void playAnim(bool loop, bool reverse);
    void playAnimUsingDefaults(bool reverse);
    void incrementAnimationByTime(unsigned steps);
    void setCenter(PivotType pivot);
    void drawBoxes() {}

    // Field access. The frame is read and written directly by effects and menus.
    ResourceRef<ResourceData, 0> const& getResource() const { return m_resource; }
    // The held resource's sprite data, null without one.
    SpriteResourceData* getSpriteData() const;
    BillboardNewSprite* getSprite() const { return m_pSprite; }
    unsigned getFrame() const { return m_frame; }
    void setFrame(unsigned frame) { m_frame = static_cast<uint16_t>(frame); }
    // The frame becomes the current one and the one the billboard draws.
    void showFrame(unsigned frame);
    int getCountdown() const { return static_cast<int16_t>(m_countdown); }
    uint8_t getAnimationFlags() const { return m_animFlags; }
    void setAnimationFlags(uint8_t flags) { m_animFlags = flags; }
    uint8_t getSpriteFlags() const { return m_spriteFlags; }
    void setSpriteFlags(uint8_t flags) { m_spriteFlags = flags; }
    int getTextureOffsetX() const { return m_texOffsetX; }
    int getTextureOffsetY() const { return m_texOffsetY; }
    // Kept for the sprite's owner; nothing in the drawing reads it.
    int getZOverride() const { return m_zOverride; }
    void setZOverride(int z) { m_zOverride = z; }
    void setTextureOffset(int x, int y) {
        m_texOffsetX = static_cast<int16_t>(x);
        m_texOffsetY = static_cast<int16_t>(y);
    }
    std::vector<AnimationSoundFxInfo> const& getSoundTriggers() const { return m_soundTriggers; }
    BoxLists const& getAttackBoxes() const { return m_attackBoxes; }
    BoxIdLists const& getAttackBoxIds() const { return m_attackBoxIds; }
    BoxLists const& getVulnerableBoxes() const { return m_vulnerableBoxes; }
    BoxIdLists const& getVulnerableBoxIds() const { return m_vulnerableBoxIds; }
    BoxLists const& getAttackSelBoxes() const { return m_attackSelBoxes; }
    BoxIdLists const& getAttackSelBoxIds() const { return m_attackSelBoxIds; }

protected:
    std::vector<AnimationSoundFxInfo> m_soundTriggers;
    ResourceRef<ResourceData, 0> m_resource;
    BillboardNewSprite* m_pSprite = nullptr;
    BoxLists m_attackBoxes;
    BoxIdLists m_attackBoxIds;
    BoxLists m_vulnerableBoxes;
    BoxIdLists m_vulnerableBoxIds;
    BoxLists m_attackSelBoxes;
    BoxIdLists m_attackSelBoxIds;
    int16_t m_texOffsetX = 0;
    int16_t m_texOffsetY = 0;
    int32_t m_zOverride = 0;
    uint16_t m_frame = 0;
    uint16_t m_countdown = 0;  // read as signed
    uint8_t m_animFlags = 0;
    uint8_t m_spriteFlags = SPRITE_FRAME_TIME;

private:
    // The display time of frame i, 0 for a frame that does not exist.
    uint16_t frameTime(unsigned i) const;
    // The current frame's box of the kind, placed like getAbsBoundingBox; zero when there is none.
    basic_sBox<int> placedFrameBox(BoxLists const& boxes) const;
    void clearBoxLists();
};

} // namespace dslib
