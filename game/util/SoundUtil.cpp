/*
 * Routes every game sound through the global table's sound channel, which is looked up again on
 * each call, so any call made while no channel exists does nothing. The named effects and tracks
 * are thin wrappers that choose a fixed key, volume and loop flag and pass them to playSFX or
 * playMusic. Minigame music is picked by index from a fixed table. A character state sound builds
 * its key from a prefix, the character's upper-cased name read through the settable
 * ms_pCharacterNameReader hook, and a per-state suffix.
 */
#include "game/util/SoundUtil.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/core/Utils.h"
#include "dslib/scene/Object.h"
#include "dslib/sound/CarvSound.h"

namespace game {

namespace {

// Keys go to the channel exactly as written, extension included; select and hint share the first
// one.
const char* const SFX_SELECT = "h_KROM_MenuSelectSfx_6.ogg";
const char* const SFX_LIMIT = "h_KROM_LimitSfx_6.ogg";
const char* const SFX_LEVEL_UP = "h_KROM_Level_Up_6.ogg";
const char* const SFX_ITEM_EARNED = "SFX_EARNEDITEM.ogg";
const char* const SFX_HOME = "h_KROM_HomeSfx_6.ogg";
const char* const SFX_BACK = "h_KROM_BackSfx_6.ogg";
const char* const TIMECHALLENGE_MUSIC_LONG = "MUS_TIMECHALLANGE_60.ogg";
const char* const TIMECHALLENGE_MUSIC_SHORT = "MUS_TIMECHALLANGE_30.ogg";
const char* const UI_MUSIC_NAME = "Global_Mus_UI.ogg";
const char* const PARTY_MUSIC_NAME = "PARTY_MUSIC_LOOP.ogg";
const char* const PARTY_PREP_MUSIC_NAME = "MUS_CUTSCENE_PARTYPREP.ogg";
// The home room plays the party loop.
const char* const HOME_MUSIC_NAME = "PARTY_MUSIC_LOOP.ogg";
// With no name reader set, state 8 gives "PARTY_" + "" + "_LAUGH" + ".ogg", that is
// "PARTY__LAUGH.ogg".
const char* const CVACTOR_STATE_SOUND_PREFIX = "PARTY_";

// Indexed by minigame type; playMinigameMusic rejects any index at or past kMinigameCount.
const char* const s_MinigameMusicNames[] = {
    "MUS_RIBBONROUNDUP.ogg",
    "MUS_BUTTERFLYBOW.ogg",
    "MUS_ORLETDRESSUP.ogg",
    "MUS_BOWDESIGNER.ogg",
};
// Derived from the table, so a new track widens the accepted range with no other edit; four
// entries give indexes 0 to 3.
constexpr unsigned kMinigameCount = sizeof(s_MinigameMusicNames) / sizeof(s_MinigameMusicNames[0]);

// By character state: 0 and 1 idle, 2 and 3 time-out, 4 prompt, 5 talk-in, 6 talk, 7 talk-out,
// 8 laugh, 9 surprise, 10 dance. Only laugh and surprise have a sound.
const char* const CVACTOR_STATE_SOUND_SUFFIXES[] = {
    "", "", "", "", "", "", "", "", "_LAUGH", "_SURPRISE", "",
};
// Eleven entries, so states 0 to 10 pass the range check and any higher state plays nothing.
constexpr unsigned kCharacterStateCount =
    sizeof(CVACTOR_STATE_SOUND_SUFFIXES) / sizeof(CVACTOR_STATE_SOUND_SUFFIXES[0]);

// Passed unchanged to the channel: interface effects and character sounds share one level, and
// music uses a lower one.
constexpr unsigned char kInterfaceVolume = 80;
constexpr unsigned char kCharacterVolume = 80;
constexpr unsigned char kMusicVolume = 51;

// Tried in this order by characterName; the first id the object answers to is the one handed to
// the reader.
constexpr unsigned kCharacterActorClassId = 1029;
constexpr unsigned kCompositeAssistantClassId = 1036;

// Not cached, so calls made before the channel is set, or after it is cleared, find null and skip
// their work.
dslib::CarvSound* channel()
{
    return theDSLib.m_pCarvSound;
}

// The handle playSFX returns is dropped, so these effects can only be stopped through stopAllSFX.
void playInterfaceSFX(const char* name)
{
    SoundUtil::playSFX(name, kInterfaceVolume, true, false);
}

// An object that answers to both ids is read with 1029; an object of neither class, or a missing
// reader, gives an empty name.
std::string characterName(const dslib::Object& character)
{
    for (unsigned id : {kCharacterActorClassId, kCompositeAssistantClassId}) {
        if (character.instanceOf(id)) {
            return SoundUtil::ms_pCharacterNameReader ? SoundUtil::ms_pCharacterNameReader(character, id)
                                                      : std::string();
        }
    }
    return std::string();
}

}  // namespace

// Null until the character code installs a reader; characterName checks it before every call.
SoundUtil::CharacterNameReader SoundUtil::ms_pCharacterNameReader = nullptr;

uint32_t SoundUtil::playSFX(const char* name, unsigned char volume, bool highPriority, bool loop)
{
    dslib::CarvSound* sound = channel();
    return sound ? sound->playSFX(name, volume, highPriority, loop) : dslib::CarvSound::kNoHandle;
}

void SoundUtil::stopAllSFX()
{
    if (dslib::CarvSound* sound = channel()) {
        sound->stopAllSFX();
    }
}

void SoundUtil::stopSFX(unsigned handle)
{
    if (dslib::CarvSound* sound = channel()) {
        sound->stopSFX(handle);
    }
}

bool SoundUtil::isSFXPlaying(unsigned handle)
{
    const dslib::CarvSound* sound = channel();
    return sound && sound->isSFXPlaying(handle);
}

bool SoundUtil::isVOPlaying()
{
    const dslib::CarvSound* sound = channel();
    return sound && sound->isVOPlaying();
}

bool SoundUtil::isVOPlaying(const std::string& name)
{
    const dslib::CarvSound* sound = channel();
    return sound && sound->isVOPlaying(name);
}

void SoundUtil::stopVO()
{
    if (dslib::CarvSound* sound = channel()) {
        sound->stopVO();
    }
}

void SoundUtil::queueVO(const char* name, bool interrupt)
{
    if (dslib::CarvSound* sound = channel()) {
        sound->queueVO(name, interrupt);
    }
}

void SoundUtil::stopMusic()
{
    if (dslib::CarvSound* sound = channel()) {
        sound->stopMusic();
    }
}

void SoundUtil::playMusic(const char* name, unsigned char volume, bool loop)
{
    if (dslib::CarvSound* sound = channel()) {
        sound->playMusic(name, volume, loop);
    }
}

bool SoundUtil::isMusicPlaying()
{
    const dslib::CarvSound* sound = channel();
    return sound && sound->isMusicPlaying();
}

// The hint button sounds like a menu selection.
void SoundUtil::playHintSFX() { playInterfaceSFX(SFX_SELECT); }
void SoundUtil::playLimitSFX() { playInterfaceSFX(SFX_LIMIT); }
void SoundUtil::playSelectSFX() { playInterfaceSFX(SFX_SELECT); }
void SoundUtil::playLevelUpSFX() { playInterfaceSFX(SFX_LEVEL_UP); }
void SoundUtil::playItemEarnedSFX() { playInterfaceSFX(SFX_ITEM_EARNED); }
void SoundUtil::playHomeSFX() { playInterfaceSFX(SFX_HOME); }
void SoundUtil::playBackSFX() { playInterfaceSFX(SFX_BACK); }

// The two time-challenge tracks play once; every other room track loops.
void SoundUtil::playLongTimeChallengeMusic() { playMusic(TIMECHALLENGE_MUSIC_LONG, kMusicVolume, false); }
void SoundUtil::playShortTimeChallengeMusic() { playMusic(TIMECHALLENGE_MUSIC_SHORT, kMusicVolume, false); }
void SoundUtil::playUIMusic() { playMusic(UI_MUSIC_NAME, kMusicVolume, true); }
void SoundUtil::playPartyMusic() { playMusic(PARTY_MUSIC_NAME, kMusicVolume, true); }
void SoundUtil::playPartyPrepMusic() { playMusic(PARTY_PREP_MUSIC_NAME, kMusicVolume, true); }
void SoundUtil::playHomeMusic() { playMusic(HOME_MUSIC_NAME, kMusicVolume, true); }

void SoundUtil::playMinigameMusic(unsigned index)
{
    // A bad index returns before the stop below, so whatever music is playing keeps playing.
    if (index >= kMinigameCount) {
        return;
    }
    // Stopping makes the channel forget the track, so the same track starts again from its beginning.
    if (isMusicPlaying()) {
        stopMusic();
    }
    playMusic(s_MinigameMusicNames[index], kMusicVolume, true);
}

void SoundUtil::playAssociatedStateSoundForCharacter(unsigned state, dslib::Object* character)
{
    if (state >= kCharacterStateCount || character == nullptr) {
        return;
    }
    // Copied into a std::string so that it can be tested for emptiness and joined into the key
    // below.
    const std::string suffix = CVACTOR_STATE_SOUND_SUFFIXES[state];
    if (suffix.empty()) {
        return;
    }
    // For a character named "Bo" in state 9 the loop and join below give "PARTY_BO_SURPRISE.ogg".
    std::string name = characterName(*character);
    for (char& c : name) {
        c = static_cast<char>(dslib::asciiToUpper(static_cast<unsigned char>(c)));
    }
    const std::string key = CVACTOR_STATE_SOUND_PREFIX + name + suffix + ".ogg";
    // High priority and no loop, like the interface effects, but at the character volume; the
    // handle is not kept.
    playSFX(key.c_str(), kCharacterVolume, true, false);
}

}  // namespace game
