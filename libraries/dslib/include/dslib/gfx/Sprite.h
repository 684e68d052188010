// The older animated sprite, drawn from sprite sets: a current animation played frame by frame with
// per-frame delays, forwards or backwards, once or looping, with flips and a rotation kept for its
// scene object. BillBoardSprite (BillBoardSprite.h) reads its animations from a sprite set.
#pragma once

#include <cstdint>

#include "dslib/core/math/Box.h"
#include "dslib/core/math/Vector.h"

namespace dslib {

class Sprite {
public:
    enum Type : uint8_t { TYPE_BILLBOARD = 1 };

    // m_options bits.
    enum : uint8_t { OPTION_REVERSE = 0x01, OPTION_FLIP_X = 0x02, OPTION_FLIP_Y = 0x04, OPTION_MAIN_ENGINE = 0x08 };
    // m_playFlags bits.
    enum : uint8_t { PLAY_LOOP = 0x01, PLAY_STOPPED = 0x02, PLAY_REVERSE = 0x04 };

    explicit Sprite(Type type) : m_type(type) {}
    virtual ~Sprite() = default;
    Sprite(Sprite const&) = delete;
    Sprite& operator=(Sprite const&) = delete;

    virtual void setMainEngine(bool main);
    virtual bool hasAnimation(unsigned animation) const = 0;
    virtual void setAnimation(unsigned animation) = 0;
    virtual unsigned getAnimation() const = 0;
    virtual void setFrame(unsigned frame) = 0;
    virtual unsigned getTriggerEvent() const { return 0; }
    virtual unsigned getFrameCount() const = 0;
    virtual unsigned getFrameDelay(unsigned frame) const = 0;
    virtual basic_sVector<int> getCenter() const = 0;
    // Starts the current animation from its first frame (its last when reversed); an animation of
    // fewer than two frames is left as it is. The first countdown is the delay of the frame that
    // was current at the call.
    virtual void play(bool reverse);
    virtual void pause() { m_playFlags |= PLAY_STOPPED; }
    virtual void resume() { m_playFlags &= static_cast<uint8_t>(~PLAY_STOPPED); }
    virtual void render(basic_sVector<int> const& position, int depth) = 0;
    // One step of playback: a frame of delay d is shown for d updates (a delay of 0 for one).
    virtual void update();
    virtual basic_sBox<int> const& getBoundingBox() const = 0;
    virtual basic_sBox<int> const* getAttackBoxes() const { return nullptr; }
    virtual basic_sBox<int> getAttackBox() const = 0;
    virtual unsigned getAttackBoxCount() const { return 0; }
    virtual basic_sBox<int> const* getVulnerableBoxes() const { return nullptr; }
    virtual basic_sBox<int> getVulnerableBox() const = 0;
    virtual unsigned getVulnerableBoxCount() const { return 0; }
    virtual basic_sBox<int> const& getVisibleBox() const = 0;
    virtual void setScale(basic_sVector<int> const& scale) { m_scale = scale; }
    virtual void setUniformScale(int scale) { m_scale = basic_sVector<int>(scale, scale, scale); }

    // The rotation is stored as the scene object's rotation times 256.
    basic_sVector<int> const& getRotation() const { return m_rotation; }
    void setRotation(basic_sVector<int> const& rotation) { m_rotation = rotation; }
    basic_sVector<int> const& getScale() const { return m_scale; }
    basic_sVector<int> const& getPosition() const { return m_position; }
    unsigned short getColor() const { return m_color; }
    void setColor(unsigned short color) { m_color = color; }
    int getOpacity() const { return m_opacity; }
    void setOpacity(int opacity) { m_opacity = static_cast<uint16_t>(opacity); }
    uint8_t getOptions() const { return m_options; }
    void setOptions(uint8_t options) { m_options = options; }
    uint8_t getPlayFlags() const { return m_playFlags; }
    unsigned getCurrentFrame() const { return m_frame; }
    unsigned getCountdown() const { return m_countdown; }
    Type getType() const { return m_type; }

protected:
    basic_sVector<int> m_position;
    basic_sVector<int> m_scale{4096, 4096, 4096};
    basic_sVector<int> m_rotation;
    uint16_t m_opacity = 4096;
    uint16_t m_color = 0x7FFF;
    uint8_t m_options = 0;
    Type m_type;
    uint8_t m_playFlags = 0;
    uint8_t m_frame = 0;
    uint8_t m_countdown = 0;
};

} // namespace dslib
