#include "game/characters/NPC.h"

#include <cstdint>

#include "game/save/Save.h"
#include "game/shell/Globals.h"

namespace game {

namespace {

constexpr unsigned kStates = 11;
constexpr unsigned kPartyLines = 3;
// The mirror byte follows the block's two text pointers, which are 32-bit in the level file.
constexpr uint32_t kMirrorByteOffset = 8;

const char* basePathOf(const dslib::SpawnObject* spawn)
{
    const char* path = spawn != nullptr ? spawn->params.getString(1) : nullptr;
    return path != nullptr ? path : "";
}

bool mirroredBy(const dslib::SpawnObject* spawn)
{
    uint8_t mirror = 0;
    return spawn != nullptr && spawn->params.read(kMirrorByteOffset, mirror) && mirror != 0;
}

}  // namespace

const GameActor2D::AnimationMapData NPCAnimationData[11] = {
    {0, "_Idle", nullptr, true},      {1, "_Idle", nullptr, false},     {2, "_Timeout1", nullptr, true},
    {3, "_Timeout1", nullptr, true},  {4, "_Idle", nullptr, true},      {5, "_Talk_In", nullptr, true},
    {6, "_Talk", nullptr, true},      {7, "_Talk_Out", nullptr, true},  {8, "_Laugh", nullptr, true},
    {9, "_Surprise", nullptr, true},  {10, "_Dance", nullptr, true},
};

void (NPCStateHandler::*const NPCStateHandler::ms_NPCStateTable[11])() = {
    &NPCStateHandler::stateIdle,    &NPCStateHandler::stateIdle,     &NPCStateHandler::stateTimeOut,
    &NPCStateHandler::stateTimeOut, &NPCStateHandler::stateInactivityPrompt,
    &NPCStateHandler::stateTalkIn,  &NPCStateHandler::stateTalk,     &NPCStateHandler::stateTalkOut,
    &NPCStateHandler::stateLaugh,   &NPCStateHandler::stateSurprise, &NPCStateHandler::stateDance,
};

void NPCStateHandler::stateUpdate()
{
    if (!runStateRow(ms_NPCStateTable)) {
        return;
    }
    CVActorStateHandler::stateUpdate();
}

bool NPC::ms_enableCustomBow = true;

NPC::NPC(const dslib::SpawnObject* spawn)
    : CVActor(spawn, basePathOf(spawn), NPCAnimationData, new NPCStateHandler(), kStates, kStates, kPartyLines)
{
    if (mirroredBy(spawn)) {
        setFlipX(true);
    }
    if (!ms_enableCustomBow || spawn == nullptr) {
        return;
    }
    const auto customer = static_cast<CustomerDefs::CustomerId>(spawn->type - kFirstSpawnType);
    // No saved design (no save slot, or a spawn type outside the four customers) means no bow,
    // rather than a copy read through a null design.
    const save::BowData* saved = the.m_pSave != nullptr ? the.m_pSave->getBow(customer) : nullptr;
    if (saved == nullptr) {
        return;
    }
    const save::BowData design = *saved;
    auto* bow = new StdNpcBow(design, customer);
    bow->lowerFlags(FLAG_OWNED);
    m_customBow = dslib::Ref<Bow>(bow);
    bow->setCharacter(this);
}

NPC::~NPC()
{
    // Another handle may keep the bow: it must not follow a customer that is gone.
    if (m_customBow) {
        m_customBow->setCharacter(nullptr);
    }
    m_customBow.dereference();
}

void NPC::update()
{
    Watch self(this);
    CVActor::update();
    if (self.gone()) {
        return;
    }
    if (m_customBow) {
        m_customBow->update();
    }
}

void NPC::setVisible(bool visible)
{
    GameObject::setVisible(visible);
    if (m_customBow) {
        m_customBow->setVisible(visible);
    }
}

bool NPC::instanceOf(unsigned id) const
{
    return id == CLASS_ID || CVActor::instanceOf(id);
}

}  // namespace game
