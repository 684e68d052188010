#include "game/characters/GameActor.h"

#include "dslib/scene/BroadcastMember.h"
#include "game/vfx/VFXManager.h"

namespace game {

namespace {

// Never reset: ids stay unique for the whole run.
int32_t s_lastUniqueId = 0;

}  // namespace

GameActor::GameActor(const dslib::SpawnObject*) : m_uniqueId(++s_lastUniqueId) {}

void GameActor::playVFX()
{
    if (m_currentState >= m_attackData.size()) {
        return;
    }
    const AttackData* data = m_attackData[m_currentState];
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
