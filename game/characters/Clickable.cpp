/*
 * Runs touchable room props with a two-state handler. A prop stays idle until it is touched while
 * touch is enabled, then stays touched until its sound has finished. Entering the touched state
 * plays the sound chosen by the prop's spawn type, after lowering louder party music to 30; when
 * the sound ends or fails to start, ducked music goes back up to 51. Clickable owns its handler as
 * a member and points m_pStateHandler at it. Its animation is the spawn's first text parameter
 * followed by the theme name.
 */
#include "game/characters/Clickable.h"

#include <string>

#include "dslib/core/GlobalTable.h"
#include "dslib/input/Input.h"
#include "dslib/sound/CarvSound.h"
#include "game/shell/Globals.h"

namespace game {

namespace {

constexpr int kPriority = 50;
// The state numbers index ClickableStateTable.
constexpr unsigned kIdle = 0;
constexpr unsigned kTouched = 1;
constexpr unsigned char kSoundVolume = 80;
constexpr unsigned char kDuckedMusicVolume = 30;
// Music at or below 50 counts as ducked and is raised; louder music was set elsewhere and is left
// alone, so 30 becomes 51 while 70 stays 70.
constexpr unsigned char kHighestDuckedVolume = 50;
constexpr unsigned char kPartyMusicVolume = 51;
constexpr int32_t kNone = -1;

dslib::CarvSound* channel()
{
    return theDSLib.m_pCarvSound;
}

// Raises the party music again after a touch sound; louder music is left as it is.
void restorePartyMusic()
{
    dslib::CarvSound* sound = channel();
    if (sound != nullptr && sound->isMusicPlaying() && sound->getMusicVolume() <= kHighestDuckedVolume) {
        sound->setMusicVolume(kPartyMusicVolume);
    }
}

}  // namespace

// The rows are keyed by spawn type; a prop whose type is not listed plays no sound.
const ClickableStateHandler::SoundRow ClickableStateHandler::CLICKABLE_SOUND_TABLE[3] = {
    {57, "PARTY_SX_SWANSCULPTURE.ogg"},
    {61, "PARTY_SX_CHANDELIER.ogg"},
    {64, "PARTY_SX_PUNCHBOWL.ogg"},
};

// The table is indexed by state number, so the row order must match kIdle and kTouched.
void (ClickableStateHandler::*const ClickableStateHandler::ClickableStateTable[2])() = {
    &ClickableStateHandler::stateIdle,
    &ClickableStateHandler::stateTouched,
};

ClickableStateHandler::ClickableStateHandler()
{
    if (const dslib::Input* input = the.m_pInput) {
        input->subscribeOnce(this);
    }
}

ClickableStateHandler::~ClickableStateHandler()
{
    if (const dslib::Input* input = the.m_pInput) {
        input->unsubscribe(this);
    }
}

Clickable* ClickableStateHandler::clickable() const
{
    return m_pOwner != nullptr && m_pOwner->instanceOf(Clickable::CLASS_ID) ? static_cast<Clickable*>(m_pOwner)
                                                                             : nullptr;
}

void ClickableStateHandler::stateUpdate()
{
    runStateRow(ClickableStateTable);
}

void ClickableStateHandler::setNewState(unsigned state)
{
    // The owner can be gone after the state change; then no sound is played.
    dslib::Object::Watch owner(m_pOwner);
    GenericStateHandler::setNewState(state);
    if (owner.gone()) {
        return;
    }
    playAssociatedSound(state);
}

void ClickableStateHandler::initAssociatedSounds()
{
    const Clickable* owner = clickable();
    if (owner == nullptr) {
        return;
    }
    // The first row with a matching spawn type wins; for example spawn type 61 selects row 1.
    for (int32_t row = 0; row < int32_t(sizeof CLICKABLE_SOUND_TABLE / sizeof CLICKABLE_SOUND_TABLE[0]); ++row) {
        if (CLICKABLE_SOUND_TABLE[row].spawnType == owner->getSpawnType()) {
            m_soundIndex = row;
            return;
        }
    }
}

void ClickableStateHandler::playAssociatedSound(unsigned state)
{
    // Only entering the touched state plays a sound.
    if (state != kTouched || m_soundIndex == kNone) {
        return;
    }
    const char* name = CLICKABLE_SOUND_TABLE[m_soundIndex].sound;
    dslib::CarvSound* sound = channel();
    if (name == nullptr || name[0] == '\0' || sound == nullptr) {
        return;
    }
    // Music is lowered only when it is louder than 30, so music that is already quieter keeps its
    // level.
    if (sound->isMusicPlaying() && sound->getMusicVolume() > kDuckedMusicVolume) {
        sound->setMusicVolume(kDuckedMusicVolume);
    }
    m_soundHandle = static_cast<int32_t>(sound->playSFX(name, kSoundVolume, true, false));
    // A sound that could not start would leave the music down for the rest of the party.
    if (m_soundHandle == kNone) {
        restorePartyMusic();
    }
}

void ClickableStateHandler::stateIdle()
{
    const Clickable* owner = clickable();
    if (owner != nullptr && owner->isTouchEnabled() && isOwnerFreshlyTouched()) {
        setNewState(kTouched);
    }
}

void ClickableStateHandler::stateTouched()
{
    if (m_soundHandle == kNone) {
        return;
    }
    const dslib::CarvSound* sound = channel();
    // The prop stays touched while its sound plays.
    if (sound != nullptr && sound->isSFXPlaying(static_cast<uint32_t>(m_soundHandle))) {
        return;
    }
    // The music is restored and the handle cleared before returning to idle, so the next touch
    // starts fresh.
    restorePartyMusic();
    m_soundHandle = kNone;
    setNewState(kIdle);
}

Clickable::Clickable(const dslib::SpawnObject* spawn)
    : GameActor2D(spawn), m_spawnType(spawn != nullptr ? spawn->type : 0)
{
    setPosition(getSpawnPosition());
    m_handler.setOwner(this);
    // The owner must already be set, because the sound lookup reads the owner's spawn type.
    m_handler.initAssociatedSounds();
    m_pStateHandler = &m_handler;
    setTheme(ClickableDefs::THEME_PRINCESS);
    lowerGameObjectFlags(FLAG_PHYSICS);
    setCheckObjectCollision(false, false, false);
    raiseFlags(FLAG_TOUCHABLE);
    setUseFixedDamage(false);
    setPriority(kPriority);
}

Clickable::~Clickable()
{
    // The handler is a member destroyed with this object, so the pointer is cleared before the
    // base destructor runs.
    m_pStateHandler = nullptr;
}

bool Clickable::instanceOf(unsigned id) const
{
    return id == CLASS_ID || GameActor2D::instanceOf(id);
}

void Clickable::setActive(bool)
{
    GameActor2D::setActive(true);
}

void Clickable::setTheme(ClickableDefs::Theme theme)
{
    m_theme = theme;
    const char* base = m_spawn.params.getString(0);
    // Without a first text parameter, the theme name alone forms the animation name.
    setAnimation(std::string(base != nullptr ? base : "") + ClickableDefs::getThemeName(theme));
}

void Clickable::changeTheme()
{
    // The theme advances by one and wraps from the last theme back to theme 0.
    setTheme(static_cast<ClickableDefs::Theme>((unsigned(m_theme) + 1) % ClickableDefs::THEME_COUNT));
}

}  // namespace game
