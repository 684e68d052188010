// The game's base of every world object that a level spawns and that runs a state handler: the copy of
// its spawn record, a unique id, the state handler it steps once per frame, attack data by state, a
// damage and push model with ground friction, a movement lock, and the sprite effect broadcast when a
// state begins. The characters, clickable decorations and interactable objects derive from it through
// the two-dimensional actor.
#pragma once

#include <cstdint>
#include <vector>

#include "dslib/core/math/Box.h"
#include "dslib/core/math/Vector.h"
#include "dslib/gfx/LevelData.h"
#include "dslib/scene/GameObject.h"

namespace game {

class GenericStateHandler;

class GameActor : public dslib::GameObject {
public:
    static constexpr unsigned CLASS_ID = 1025;

    // One record per state that attacks; the window frames are animation frames of that state.
    struct AttackData {
        uint8_t stopVertical;    // inside the window the vertical speed is held at 0
        uint8_t slowHorizontal;  // inside the window the horizontal speed loses a tenth each frame
        uint8_t windowOnly;      // only the stop-vertical rule applies, inside the window
        uint8_t windowStart;
        uint8_t windowEnd;
        int32_t damage;
        int32_t ownerPushX;  // 20.12: the attacker's own speed at the window's start, x in its facing
        int32_t ownerPushY;
        int32_t hitPushX;  // 20.12: the push given to what the attack hits
        int32_t hitPushY;
        const char* effect;   // the sprite effect shown when the state begins; null for none
        uint8_t effectAbove;  // the effect is drawn above the actor
    };

    // Takes the next unique id and a copy of the spawn record (none when null); derived constructors
    // set the position.
    explicit GameActor(const dslib::SpawnObject* spawn);
    // Leaving the object collision and the space partition is the world object's part.
    ~GameActor() override;
    GameActor(const GameActor&) = delete;
    GameActor& operator=(const GameActor&) = delete;

    bool instanceOf(unsigned id) const override;
    // Steps the state handler, then friction, the cap on the vertical speed and the world update. The
    // handler may destroy the actor: derived updates check before going on.
    void update() override;
    // Draws nothing.
    void render() override;
    // setPosition is the world object's: an unchanged position does nothing, a new one re-files the
    // actor in the space partition under its new box.
    void setFlipX(bool flip) override;
    bool getFlipX() const override;
    void setFlipY(bool flip) override;
    bool getFlipY() const override;
    const dslib::basic_sBox<int>* getAttackBoxes() const override = 0;
    unsigned getAttackBoxCount() const override = 0;
    const dslib::basic_sBox<int>* getVulnerableBoxes() const override = 0;
    unsigned getVulnerableBoxCount() const override = 0;

    virtual const dslib::basic_sVector<int>& getCenter() const = 0;
    virtual void play(bool loop, bool reverse) = 0;
    virtual bool isPlaying() const = 0;
    // Does nothing here.
    virtual void takeDamage(unsigned amount, const GameActor* from);
    // Does nothing here and answers false.
    virtual bool switchState(unsigned id);
    virtual const dslib::basic_sBox<int>* getAttackSelBoxes() const = 0;
    virtual int getAttackBoxID(unsigned index) const = 0;
    virtual int getAttackSelBoxID(unsigned index) const = 0;
    virtual int getVulnerableBoxID(unsigned index) const = 0;
    virtual dslib::basic_sBox<int> getAttackBox() const = 0;
    virtual dslib::basic_sBox<int> getAttackSelBox() const = 0;
    virtual dslib::basic_sBox<int> getVulnerableBox() const = 0;
    virtual unsigned getAttackSelBoxCount() const = 0;
    // With fixed damage the base damage plus the modifier; without attack data the base damage; else
    // the current state's damage plus the modifier, 0 for a state without a record.
    virtual int getDamage() const;
    // Hits the other actor for 0, merges the pending hit mask and notes that a hit landed.
    virtual void handleCombatCollision(GameActor* other);
    // 20.12: +4096 facing right, -4096 facing left.
    virtual int getFacingDir() const = 0;
    // The current state's hit push (x, y, 0), zero without a record.
    virtual dslib::basic_sVector<int> getPushVectorFromAttack() const;
    virtual void disableMovement() { m_movementDisabled = true; }
    virtual void enableMovement() { m_movementDisabled = false; }
    virtual bool isMovementDisabled() const { return m_movementDisabled; }

    // Assigns the unique id, copies the spawn record when there is one and lets the physics step move
    // the actor through the level's collision segments.
    void initActor(const dslib::SpawnObject* spawn);
    // Broadcasts the effect that the state handler's current state names, following this actor.
    void playVFX();
    int getDamageMod() const { return m_damageMod; }
    void setDamageMod(unsigned modifier) { m_damageMod = static_cast<int32_t>(modifier); }
    // The attacker's push, scaled and turned to the attacker's facing, becomes this actor's speed; it
    // slides until friction stops it.
    void applyHitPush(const GameActor* attacker);
    // The attack window of that state's record at the current frame: the push at its start, the
    // slowing and holding inside, the stop at its end.
    void applyOwnerPush(unsigned char state);
    void incAttackId() { m_attackId = static_cast<uint8_t>((m_attackId + 1) % 4); }
    int getFacingDirS32() const { return getFacingDir() >> 12; }
    // The position less the 2D camera's top-left corner.
    dslib::basic_sVector<int> getScreenPosition() const;
    // The spawn record's whole-pixel place as a 20.12 position, z 0.
    dslib::basic_sVector<int> getSpawnPosition() const;
    void calcGAAbsBoundingBox();
    // The absolute box, computed again only after an update or a recalculation request.
    const dslib::basic_sBox<int>& getGAAbsBoundingBox();

    // Field access.
    int getUniqueId() const { return m_uniqueId; }
    const dslib::SpawnObject& getSpawn() const { return m_spawn; }
    GenericStateHandler* getStateHandler() const { return m_pStateHandler; }
    uint32_t getCurrentStateId() const { return m_currentState; }
    int getLastSFXFrame() const { return m_lastSFXFrame; }
    void setLastSFXFrame(int frame) { m_lastSFXFrame = frame; }
    const std::vector<const AttackData*>& getAttackData() const { return m_attackData; }
    uint8_t getAttackId() const { return m_attackId; }
    uint32_t getHitMask() const { return m_hitMask; }
    uint32_t getPendingHitMask() const { return m_pendingHitMask; }
    void setPendingHitMask(uint32_t mask) { m_pendingHitMask = mask; }
    bool hasLandedHit() const { return m_hitLanded; }
    bool isSliding() const { return m_sliding; }
    void setFriction(bool on) { m_friction = on; }
    void setUseFixedDamage(bool on) { m_useFixedDamage = on; }
    int getBaseDamage() const { return m_baseDamage; }
    void setBaseDamage(int damage) { m_baseDamage = damage; }
    int getPushScale() const { return m_pushScale; }
    void setPushScale(int scale) { m_pushScale = scale; }
    int getTerminalSpeedY() const { return m_terminalSpeedY; }

protected:
    // The record of a state, null where it has none or beyond the table.
    const AttackData* attackDataOf(unsigned state) const;

    dslib::basic_sBox<int> m_absBox;
    bool m_absBoxDirty = true;
    dslib::SpawnObject m_spawn{};
    std::vector<const AttackData*> m_attackData;  // by state; null where a state has none
    bool m_useFixedDamage = false;
    bool m_friction = true;
    // Installed by the derived class, which owns it.
    GenericStateHandler* m_pStateHandler = nullptr;
    int32_t m_lastSFXFrame = -1;
    uint32_t m_currentState = 0;
    bool m_flipX = false;
    bool m_flipY = false;
    bool m_hitLanded = false;
    bool m_sliding = false;
    bool m_movementDisabled = false;
    uint8_t m_attackId = 0;
    uint32_t m_hitMask = 0;
    uint32_t m_pendingHitMask = 0;  // merged into the hit mask by a combat collision
    int32_t m_baseDamage = 1;
    int32_t m_uniqueId = 0;
    int32_t m_pushScale = 4096;
    int32_t m_terminalSpeedY;
    int32_t m_damageMod = 0;
};

}  // namespace game
