// A scene object that lives in a level's world: it has a velocity, a gravity of its own and an angular
// velocity, moves itself once per update, takes part in object-against-object collision and in
// collision against line segments, can publish the edges of its box as solid segments that others
// stand on, and keeps its place in the space partition current. Its animation, flip, scale and box
// operations are hooks that subclasses fill in.
#pragma once

#include <cstdint>
#include <string>

#include "dslib/collision/SpacePartition.h"
#include "dslib/core/Flags.h"
#include "dslib/core/math/Box.h"
#include "dslib/core/math/Vector.h"
#include "dslib/resource/ResourceData.h"
#include "dslib/resource/ResourceRef.h"
#include "dslib/scene/Object.h"

namespace dslib {

class GameObject;

// Lets a game object's owner veto the two physics steps of its update.
class GameObjectPhysicsController {
public:
    virtual ~GameObjectPhysicsController() = default;
    // Asked before gravity is added to the velocity; false skips that step.
    virtual bool allowVelocityStep(GameObject* object) = 0;
    // Asked before the object moves; false skips that step.
    virtual bool allowPositionStep(GameObject* object) = 0;
};

class GameObject : public Object {
public:
    // gameObjectFlags.
    enum : uint16_t {
        FLAG_PHYSICS = 0x0001,           // gravity is added to the velocity each update
        FLAG_VECTOR_COLLISION = 0x0002,  // move through segment collision instead of freely
        FLAG_THIN_PLATFORMS = 0x0004,    // collide with thin platform segments
        FLAG_LEDGE_GUARD = 0x0008,       // stop at the end of the floor stood on
        FLAG_OBJECT_COLLISION = 0x0010,  // test object collision each update
        FLAG_GAME_VISIBLE = 0x0020,      // the game object's own visibility
        FLAG_ALWAYS_TEST = 0x0040,       // test object collision even while not moving
        FLAG_REFRESH_PARTITION = 0x0080, // re-file in the grid on the next update (the box changed)
        FLAG_NO_PARTITION = 0x0100,      // stay out of the grid
        FLAG_COLLISION_TARGET = 0x0200,  // remain a target of object collision while not testing
        FLAG_FIXED_STEP = 0x0400,        // move by one frame's velocity whatever the frame time
        FLAG_TWO_SIDED = 0x0800,         // segments block motion from both sides
        DEFAULT_GAME_OBJECT_FLAGS = FLAG_THIN_PLATFORMS | FLAG_GAME_VISIBLE,
    };

    // solidSides: the edges of the box published as segments.
    enum : uint8_t {
        SIDE_TOP = 0x01,
        SIDE_BOTTOM = 0x02,
        SIDE_LEFT = 0x04,
        SIDE_RIGHT = 0x08,
        SIDE_TOP_THIN = 0x20,  // the top edge is a thin platform
    };

    // collisionState, rebuilt by each segment collision.
    enum : uint16_t {
        STATE_CEILING = 0x0001,
        STATE_STANDING = 0x0002,
        STATE_WALL_A = 0x0004,
        STATE_WALL_B = 0x0008,
        STATE_SLOPE = 0x0010,
        STATE_THIN = 0x0020,
        STATE_MARK_1 = 0x0040,  // the first of the segment's marker flags 0x04, 0x08, 0x10, 0x20
        STATE_MARK_2 = 0x0080,
        STATE_MARK_3 = 0x0100,
        STATE_MARK_4 = 0x0200,
    };

    // 0x01: new game objects are owned by their parent; 0x02: unload resources while inactive;
    // 0x04: unload resources while hidden. 0 at load.
    static uint8_t ms_flags;

    GameObject();
    ~GameObject() override;

    bool instanceOf(unsigned id) const override;
    void update() override;
    void setActive(bool active) override;
    void render() override;
    void setVisible(bool visible) override;
    void setPosition(basic_sVector<int> const& position) override;
    basic_sBox<int> getAbsBoundingBox() const override;
    // The absolute box in screen coordinates: minus the 2D camera's top-left corner.
    basic_sBox<int> getTouchBox() const override;

    // Hooks of the subclasses; here they do nothing or answer 0, false or null.
    virtual void setAnimation(std::string const& name);
    virtual void setAnimation(ResourceRef<ResourceData, 0> const& resource);
    virtual void setAnimation(unsigned id);
    virtual void setAnimation(unsigned char* data);
    virtual unsigned getFrame() const;
    virtual void setFrame(unsigned frame, int frames);
    virtual unsigned getFrameCount() const;
    virtual void playAnim(bool loop, bool reverse);
    virtual void pauseAnim();
    virtual void resumeAnim();
    virtual void stopAnim();
    virtual bool isAnimPlaying() const;
    virtual bool isAnimLooping() const;
    virtual bool isAnimLooped() const;
    virtual bool isAnimReversed() const;
    virtual void setFlipX(bool flip);
    virtual bool getFlipX() const;
    virtual void setFlipY(bool flip);
    virtual bool getFlipY() const;
    virtual void setUniformScale(int scale);
    // The types of the segments met in the last segment collision.
    virtual void collidedWithVector(unsigned types);
    virtual basic_sBox<int> const* getAttackBoxes() const;
    virtual unsigned getAttackBoxCount() const;
    virtual basic_sBox<int> const* getVulnerableBoxes() const;
    virtual unsigned getVulnerableBoxCount() const;
    // Told by the object collision about an overlapping object, and by the segment collision when
    // other touches a segment this object owns.
    virtual void collidedWith(GameObject* other);

    // out = box moved by the object's position.
    void cellBoxToAbsBox(basic_sBox<int> const& box, basic_sBox<int>& out) const;
    void setUseSpacePartition(bool use);
    void setCheckObjectCollision(bool check, bool evenWhenStill, bool remainTarget);
    void handleObjectCollision();
    void handleVectorCollision(basic_sVector<int> const& position, basic_sVector<int>& velocity,
                               Flags<unsigned char> mask);
    void updateSolidPlatform();
    void updateSpacePartition();
    void updatePhysicsVelocity();
    void updatePhysicsPosition();
    void updateDefaultPhysicsPosition();
    void setPhysicsController(GameObjectPhysicsController* controller) { m_pPhysicsController = controller; }
    GameObjectPhysicsController* getPhysicsController() const { return m_pPhysicsController; }
    // Debug drawing of the position and the box; nothing calls it.
    void drawBoxes();

    // Field access.
    basic_sVector<int> const& getGravity() const { return m_gravity; }
    void setGravity(basic_sVector<int> const& gravity) { m_gravity = gravity; }
    basic_sVector<int> const& getVelocity() const { return m_velocity; }
    void setVelocity(basic_sVector<int> const& velocity) { m_velocity = velocity; }
    basic_sVector<int> const& getAngularVelocity() const { return m_angularVelocity; }
    void setAngularVelocity(basic_sVector<int> const& velocity) { m_angularVelocity = velocity; }
    basic_sVector<int> const& getCarry() const { return m_carry; }
    void setCarry(basic_sVector<int> const& carry) { m_carry = carry; }
    basic_sVector<int> const& getLastPosition() const { return m_lastPosition; }
    basic_sVector<int> const& getPositionDelta() const { return m_positionDelta; }
    SpacePartition::PositionKey getPartitionKey() const { return m_partitionKey; }
    int32_t getSlopeTop() const { return m_slopeTop; }
    int32_t getSlopeBottom() const { return m_slopeBottom; }
    uint16_t getGameObjectFlags() const { return m_gameObjectFlags; }
    void setGameObjectFlags(uint16_t flags) { m_gameObjectFlags = flags; }
    void raiseGameObjectFlags(uint16_t flags) { m_gameObjectFlags = static_cast<uint16_t>(m_gameObjectFlags | flags); }
    void lowerGameObjectFlags(uint16_t flags) { m_gameObjectFlags = static_cast<uint16_t>(m_gameObjectFlags & ~flags); }
    uint8_t getSolidSides() const { return m_solidSides; }
    void setSolidSides(uint8_t sides) { m_solidSides = sides; }
    uint16_t getCollisionState() const { return m_collisionState; }
    Flags<unsigned char> getVectorCollisionMask() const { return m_vectorCollisionMask; }
    void setVectorCollisionMask(Flags<unsigned char> mask) { m_vectorCollisionMask = mask; }

protected:
    basic_sVector<int> m_gravity;
    basic_sVector<int> m_velocity;
    basic_sVector<int> m_angularVelocity;
    basic_sVector<int> m_carry;
    basic_sVector<int> m_lastPosition;
    basic_sVector<int> m_positionDelta;
    SpacePartition::PositionKey m_partitionKey;
    int32_t m_slopeTop = INT32_MIN;
    int32_t m_slopeBottom = INT32_MAX;
    uint16_t m_gameObjectFlags = DEFAULT_GAME_OBJECT_FLAGS;
    uint8_t m_solidSides = 0;
    uint16_t m_collisionState = 0;
    Flags<unsigned char> m_vectorCollisionMask = 0xFF;
    GameObjectPhysicsController* m_pPhysicsController = nullptr;
};

}  // namespace dslib
