/*
 * Runs a party-room interactable through two states, idle (0) and touched (1), using a
 * member-function table that stateUpdate steps each frame. A touch moves idle to touched when
 * interaction is enabled. The first entry into state 1 reports the object's type to the party
 * level. Playing the touched sound ducks the music and keeps the sound's handle. Once that sound
 * stops, stateUpdate raises the music again. setVariant picks the animations and the sound row
 * that match the object's type and variant.
 */
#include "game/rooms/PartyInteractable.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/scene/BaseGame.h"
#include "dslib/sound/CarvSound.h"
#include "game/rooms/ObjectFactory.h"
#include "game/rooms/PartyTime.h"
#include "game/shell/AchievementsInterface.h"
#include "game/shell/Globals.h"
#include "game/states/PartyState.h"

namespace game {

namespace {

// Marks that no sound-effect handle is being tracked.
constexpr uint32_t kNoHandle = 0xFFFFFFFFu;
constexpr unsigned char kDuckedMusicVolume = 30;
// One above the 50 that stateUpdate tests, so music that has been restored is never raised again.
constexpr unsigned char kPartyMusicVolume = 51;

}  // namespace

// Keyed by type and variant. For example, type 7 with variant 1 matches row 5.
const PartyInteractableStateHandler::SoundRow PartyInteractableStateHandler::PARTY_INTERACTABLE_SOUND_TABLE[16] = {
    {5, 0, "INTERACTIVE_SFX_1.ogg"},   {5, 1, "INTERACTIVE_SFX_1.ogg"},   {6, 0, "INTERACTIVE_SFX_2.ogg"},
    {6, 1, "INTERACTIVE_SFX_2.ogg"},   {7, 0, "INTERACTIVE_SFX_11.ogg"},  {7, 1, "INTERACTIVE_SFX_12.ogg"},
    {8, 0, "INTERACTIVE_SFX_7.ogg"},   {8, 1, "INTERACTIVE_SFX_7.ogg"},   {9, 0, "INTERACTIVE_SFX_5.ogg"},
    {9, 1, "INTERACTIVE_SFX_5.ogg"},   {10, 0, "INTERACTIVE_SFX_9.ogg"},  {10, 1, "INTERACTIVE_SFX_10.ogg"},
    {11, 0, "INTERACTIVE_SFX_18.ogg"}, {11, 1, "INTERACTIVE_SFX_19.ogg"}, {12, 0, "INTERACTIVE_SFX_6.ogg"},
    {12, 1, "INTERACTIVE_SFX_6.ogg"},
};

// Indexed by the handler's state: 0 runs stateIdle and 1 runs stateTouched.
void (PartyInteractableStateHandler::*const PartyInteractableStateHandler::PartyInteractableStateTable[2])() = {
    &PartyInteractableStateHandler::stateIdle,
    &PartyInteractableStateHandler::stateTouched,
};

PartyInteractable* PartyInteractableStateHandler::party() const { return static_cast<PartyInteractable*>(m_pOwner); }

void PartyInteractableStateHandler::stateUpdate()
{
    // The row runs before the music check, so stateTouched still sees a sound handle that is
    // cleared later in this frame.
    if (!runStateRow(PartyInteractableStateTable)) return;
    dslib::CarvSound* sound = theDSLib.m_pCarvSound;
    if (m_soundHandle == kNoHandle || sound == nullptr) return;
    // Only ducked music (at most 50) is raised. If no music is playing, the handle is kept.
    if (!sound->isSFXPlaying(m_soundHandle) && sound->isMusicPlaying() && sound->getMusicVolume() <= 50) {
        sound->setMusicVolume(kPartyMusicVolume);
        m_soundHandle = kNoHandle;
    }
}

void PartyInteractableStateHandler::setNewState(unsigned state)
{
    InteractableStateHandler::setNewState(state);
    // The base transition runs first. m_touchNoted limits the report to one per handler.
    if (state == 1 && m_touchNoted == 0) {
        noteTouchedPartyInteractable();
        m_touchNoted = 1;
    }
}

void PartyInteractableStateHandler::stateIdle()
{
    if (party()->hasNewTouch() && party()->isInteractionEnabled()) setNewState(1);
}

void PartyInteractableStateHandler::stateTouched()
{
    // For the CD player, the end of its tracked sound sends it back to idle and skips the base
    // touched step.
    const dslib::CarvSound* sound = theDSLib.m_pCarvSound;
    // The CD player stops with its song when that ends first.
    if (party()->getType() == InteractableDefs::TYPE_CDPLAYER && m_soundHandle != kNoHandle && sound != nullptr &&
        !sound->isSFXPlaying(m_soundHandle)) {
        setNewState(0);
        return;
    }
    InteractableStateHandler::stateTouched();
}

void PartyInteractableStateHandler::initAssociatedSounds()
{
    // The first row matching both type and variant wins. With no match, m_soundRow stays as it
    // was.
    for (int row = 0; row < 16; ++row) {
        const SoundRow& entry = PARTY_INTERACTABLE_SOUND_TABLE[row];
        // Widening to int64_t compares the unsigned type with getType's value without a sign
        // conversion.
        if (int64_t(entry.type) == party()->getType() && entry.variant == party()->getVariant()) {
            m_soundRow = row;
            return;
        }
    }
}

void PartyInteractableStateHandler::playAssociatedSound(unsigned state)
{
    dslib::CarvSound* sound = theDSLib.m_pCarvSound;
    // Entering idle plays nothing. A negative m_soundRow means no row was found.
    if (state == 0 || m_soundRow < 0 || sound == nullptr) return;
    const char* name = PARTY_INTERACTABLE_SOUND_TABLE[m_soundRow].name;
    if (name[0] == '\0') return;
    if (sound->isMusicPlaying()) sound->setMusicVolume(kDuckedMusicVolume);
    // The new handle replaces any earlier one, which is then no longer tracked.
    m_soundHandle = sound->playSFX(name, 80, true, false);
}

void PartyInteractableStateHandler::noteTouchedPartyInteractable()
{
    dslib::BaseGame* game = the.m_pGame;
    dslib::GameState* state = game != nullptr ? game->getCurrentState() : nullptr;
    // Reports are made only while a PartyState in PARTY_TIME mode with a level is current.
    if (state == nullptr || state->getId() != PartyState::ID) return;
    PartyState* partyState = static_cast<PartyState*>(state);
    if (partyState->getPartyLevelType() != PartyState::PARTY_TIME || partyState->getLevel() == nullptr) return;
    PartyTime& level = static_cast<PartyTime&>(*partyState->getLevel());
    level.noteTouchedPartyInteractable(party()->getType());
    // hasTouchedAll is checked after every report.
    if (level.hasTouchedAll() && the.m_pAchievements != nullptr) the.m_pAchievements->updateBestPartyGoal();
}

PartyInteractable::PartyInteractable(const dslib::SpawnObject* spawn)
    : Interactable(spawn, new PartyInteractableStateHandler())
{
    int8_t type = TYPE_NONE;
    // The type comes from spawn parameter 4. If it is absent, m_type keeps its default.
    if (spawn != nullptr && spawn->params.read(4, type)) m_type = type;
}

bool PartyInteractable::instanceOf(unsigned id) const { return id == CLASS_ID || GameActor2D::instanceOf(id); }

void PartyInteractable::initAnimationData()
{
    // Types above TYPE_SETTING get no animation states.
    if (m_type > int32_t(InteractableDefs::TYPE_SETTING)) return;
    const std::string resource = InteractableDefs::getInteractableResourceName(
        InteractableDefs::Type(m_type), InteractableDefs::Variant(m_variant));
    addState("state0", resource + "_idle", 0);
    addState("state1", resource + "_touched", 1);
}

void PartyInteractable::setVariant(unsigned variant)
{
    if (variant > 1) return;
    m_variant = variant;
    initAnimationData();
    getHandler()->initAssociatedSounds();
    // switchState(0) shows the new look's idle animation.
    switchState(0);
}

// The constructor already places the object at the record's position.
GameActor* MakePartyInteractable(const dslib::SpawnObject* spawn) { return new PartyInteractable(spawn); }

}  // namespace game
