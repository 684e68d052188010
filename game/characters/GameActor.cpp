/*
 * Runs the per-frame step that every game actor shares and answers its combat questions from
 * per-state attack records. update steps the state handler first, then ground friction and the cap
 * on falling speed, then the world object's update. After each call that might delete the actor it
 * checks whether the actor is gone. Damage, the push given to a hit target and the attacker's own
 * attack-window movement each look up a state's record in m_attackData, and a missing record gives
 * zero or no change. The absolute box is cached until the next update marks it stale.
 */
#include "game/characters/GameActor.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/core/math/FixedPoint.h"
#include "dslib/gfx/Camera2D.h"
#include "dslib/scene/Accelerator.h"
#include "dslib/scene/BroadcastMember.h"
#include "game/characters/GenericStateHandler.h"
#include "game/rooms/GameLevelStandard.h"
#include "game/vfx/VFXManager.h"

namespace game {

namespace {

using Fx = X<int, 12u>;

// Keeps the low 32 bits as a signed int, so a 64-bit sum past the int range wraps instead of
// clamping: 2147483648 becomes -2147483648.
int wrap32(int64_t value)
{
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// Friction on the ground and the slowing of an attack window, 20.12.
constexpr int kGroundFriction = 3891;
constexpr int kAttackSlowing = 3686;

}  // namespace

// The terminal speed is read once here, so a later change to the accelerator's terminal does not
// reach actors already built.
GameActor::GameActor(const dslib::SpawnObject* spawn) : m_terminalSpeedY(dslib::Accelerator::getTerminal().y)
{
    initActor(spawn);
}

GameActor::~GameActor()
{
    // An actor that the scene deletes (one that was let go) must leave the level's lists.
    if (GameLevelStandard* level = GameLevelStandard::ms_theGameLevelStandard) level->forgetActor(this);
}

void GameActor::initActor(const dslib::SpawnObject* spawn)
{
    // Never reset: ids stay unique for the whole run, across levels.
    static int32_t s_lastUniqueId = 0;
    // Pre-incremented, so the first actor gets 1 and this counter never hands out 0.
    m_uniqueId = ++s_lastUniqueId;
    if (spawn != nullptr) {
        m_spawn = *spawn;
    }
    raiseGameObjectFlags(FLAG_VECTOR_COLLISION);
}

bool GameActor::instanceOf(unsigned id) const
{
    return id == CLASS_ID || GameObject::instanceOf(id);
}

void GameActor::update()
{
    // The handler and the world update may delete this actor; the watch lets the later steps be
    // skipped instead of touching freed memory.
    Watch self(this);
    if (m_pStateHandler != nullptr) {
        m_pStateHandler->stateUpdate();
        if (self.gone()) {
            return;
        }
    }
    // Friction only acts on a slide started by a hit push, with friction on and while standing;
    // the slide ends once the speed rounds to exactly 0.
    if (m_sliding && m_friction && (m_collisionState & STATE_STANDING) != 0) {
        m_velocity.x = Fx::mulRound(m_velocity.x, kGroundFriction);
        if (m_velocity.x == 0) {
            m_sliding = false;
        }
    }
    // Summed in 64 bits so the test cannot overflow; when gravity plus speed would pass the
    // terminal speed the speed is set so that the sum equals it: terminal 20480, gravity 4096 and
    // speed 18432 sum to 22528, so the speed becomes 16384.
    if (int64_t(m_gravity.y) + m_velocity.y > m_terminalSpeedY) {
        m_velocity.y = wrap32(int64_t(m_terminalSpeedY) - m_gravity.y);
    }
    GameObject::update();
    if (self.gone()) {
        return;
    }
    m_absBoxDirty = true;
}

void GameActor::render() {}

void GameActor::setFlipX(bool flip)
{
    m_flipX = flip;
}

bool GameActor::getFlipX() const
{
    return m_flipX;
}

void GameActor::setFlipY(bool flip)
{
    m_flipY = flip;
}

bool GameActor::getFlipY() const
{
    return m_flipY;
}

void GameActor::takeDamage(unsigned, const GameActor*) {}

bool GameActor::switchState(unsigned)
{
    return false;
}

const GameActor::AttackData* GameActor::attackDataOf(unsigned state) const
{
    return state < m_attackData.size() ? m_attackData[state] : nullptr;
}

int GameActor::getDamage() const
{
    if (m_useFixedDamage) {
        return wrap32(int64_t(m_baseDamage) + m_damageMod);
    }
    if (m_attackData.empty()) {
        return m_baseDamage;
    }
    const AttackData* data = attackDataOf(m_currentState);
    return data != nullptr ? wrap32(int64_t(data->damage) + m_damageMod) : 0;
}

void GameActor::handleCombatCollision(GameActor* other)
{
    if (other == nullptr) {
        return;
    }
    // The amount is always 0; what the hit does is left to the target's takeDamage, which does
    // nothing in this class.
    other->takeDamage(0, this);
    m_hitMask |= m_pendingHitMask;
    m_hitLanded = true;
}

dslib::basic_sVector<int> GameActor::getPushVectorFromAttack() const
{
    // Only the low byte of the state id picks the record, so state id 0x103 reads record 3.
    const AttackData* data = attackDataOf(m_currentState & 0xFFu);
    return data != nullptr ? dslib::basic_sVector<int>(data->hitPushX, data->hitPushY, 0)
                           : dslib::basic_sVector<int>();
}

void GameActor::applyHitPush(const GameActor* attacker)
{
    if (attacker == nullptr) {
        return;
    }
    const dslib::basic_sVector<int> push = attacker->getPushVectorFromAttack();
    m_velocity.set(Fx::mulRound(Fx::mulRound(push.x, m_pushScale), attacker->getFacingDir()),
                   Fx::mulRound(push.y, m_pushScale), 0);
    m_sliding = true;
}

void GameActor::applyOwnerPush(unsigned char state)
{
    const unsigned frame = getFrame();
    const AttackData* data = attackDataOf(state);
    if (data == nullptr || data->windowStart > data->windowEnd) {
        return;
    }
    // The inside test is strict: with a window of 2 to 5, frame 2 gets the start push, frames 3
    // and 4 the in-window rules and frame 5 the x stop. When start equals end, the push and the x
    // stop land on the same frame, and only the y push remains.
    const bool inside = frame > data->windowStart && frame < data->windowEnd;
    if (data->windowOnly != 0) {
        if (inside && data->stopVertical != 0) {
            m_velocity.y = 0;
        }
        return;
    }
    if (frame == data->windowStart) {
        m_velocity.x = Fx::mulRound(data->ownerPushX, getFacingDir());
        m_velocity.y = data->ownerPushY;
    }
    if (inside) {
        if (data->slowHorizontal != 0) {
            m_velocity.x = Fx::mulRound(m_velocity.x, kAttackSlowing);
        }
        if (data->stopVertical != 0) {
            m_velocity.y = 0;
        }
    }
    if (frame == data->windowEnd) {
        m_velocity.x = 0;
    }
}

dslib::basic_sVector<int> GameActor::getScreenPosition() const
{
    const dslib::Camera2D* camera = theDSLib.m_pCamera2D;
    return camera != nullptr ? dslib::basic_sVector<int>(getPosition() - camera->getTopLeft()) : getPosition();
}

dslib::basic_sVector<int> GameActor::getSpawnPosition() const
{
    // Multiplied rather than shifted: a spawn left of or above the origin is negative.
    return dslib::basic_sVector<int>(wrap32(int64_t(m_spawn.x) * 4096), wrap32(int64_t(m_spawn.y) * 4096), 0);
}

// Only update marks the box stale, so a caller that moves the actor some other way calls this to
// refresh it.
void GameActor::calcGAAbsBoundingBox()
{
    m_absBox = getAbsBoundingBox();
    m_absBoxDirty = false;
}

const dslib::basic_sBox<int>& GameActor::getGAAbsBoundingBox()
{
    if (m_absBoxDirty) {
        calcGAAbsBoundingBox();
    }
    return m_absBox;
}

void GameActor::playVFX()
{
    if (m_pStateHandler == nullptr) {
        return;
    }
    // Uses the handler's current state, which can differ from m_currentState.
    const AttackData* data = attackDataOf(m_pStateHandler->getCurrentState());
    if (data == nullptr || data->effect == nullptr) {
        return;
    }
    uint32_t flags = VFXManager::VFX_TRANSLUCENT;
    if (getFlipX()) {
        flags |= VFXManager::VFX_MIRRORED;
    }
    if (data->effectAbove != 0) {
        flags |= VFXManager::VFX_IN_FRONT;
    }
    dslib::BroadcastMember<VFXEvent>::broadcast(
        VFXEvent{&getPosition(), data->effect, flags, static_cast<uint32_t>(m_uniqueId)});
}

}  // namespace game
