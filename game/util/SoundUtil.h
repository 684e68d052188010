// The game's sound calls in one place: named interface effects, the rooms' and minigames' music,
// forwarders to the sound channel, and the rule that turns a character's state into a party sound.
// No state and no instances; every name is an audio key with its extension.
#pragma once

#include <cstdint>
#include <string>

namespace dslib {
class Object;
}

namespace game {

class SoundUtil {
public:
    SoundUtil() = delete;

    // Forwarders to the global table's sound channel. Without a channel (before start-up, after exit)
    // nothing plays: playSFX answers the failed handle and the queries false.
    static uint32_t playSFX(const char* name, unsigned char volume, bool highPriority, bool loop);
    static void stopAllSFX();
    static void stopSFX(unsigned handle);
    static bool isSFXPlaying(unsigned handle);
    static bool isVOPlaying();
    // The clip last started under this name (".ogg" added) is the voice-over.
    static bool isVOPlaying(const std::string& name);
    static void stopVO();
    static void queueVO(const char* name, bool interrupt);
    static void stopMusic();
    static void playMusic(const char* name, unsigned char volume, bool loop);
    static bool isMusicPlaying();

    // Interface effects: high priority, no loop.
    static void playHintSFX();
    static void playLimitSFX();
    static void playSelectSFX();
    static void playLevelUpSFX();
    static void playItemEarnedSFX();
    static void playHomeSFX();
    static void playBackSFX();

    static void playLongTimeChallengeMusic();
    static void playShortTimeChallengeMusic();
    static void playUIMusic();
    static void playPartyMusic();
    static void playPartyPrepMusic();
    static void playHomeMusic();
    // Minigame type 0 to 3; restarts the track even when it already plays.
    static void playMinigameMusic(unsigned index);

    // Laugh (8) and surprise (9) play "PARTY_" + the upper-cased character name + suffix + ".ogg";
    // other states, and a null character, play nothing.
    static void playAssociatedStateSoundForCharacter(unsigned state, dslib::Object* character);

    // Reads the name of a character actor (class id 1029) or of the composite assistant (1036); asked
    // with the id the object answered. Set by the character code; while null the name is empty.
    using CharacterNameReader = std::string (*)(const dslib::Object& character, unsigned classId);
    static CharacterNameReader ms_pCharacterNameReader;
};

}  // namespace game
