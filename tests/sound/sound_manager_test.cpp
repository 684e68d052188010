// The engine's sound manager over its empty drivers: enabled flag, volumes, song switching, pause flags.
#include "dslib/sound/Sound.h"
#include "platform/sound/carvossa_musicdriver.h"
#include "platform/sound/carvossa_sounddriver.h"

#include <gtest/gtest.h>

namespace {

using dslib::Sound;
// Sound::kNone held as unsigned, so it compares directly with what getSong and getNextSong return.
constexpr unsigned kNone = Sound::kNone;

TEST(SoundManager, StartsDisabledWithItsInitialValues) {
    Sound s;
    // m_enabled is read directly; a new manager starts disabled whatever its other defaults.
    EXPECT_FALSE(s.m_enabled);
    EXPECT_EQ(s.getMusicVolume(), 127u);
    EXPECT_EQ(s.getSoundVolume(), 127u);
    EXPECT_EQ(s.getSong(), kNone);
    EXPECT_EQ(s.getNextSong(), kNone);
    EXPECT_FALSE(s.isSongOnTransitionPending());
    EXPECT_EQ(s.getSleepBehaviour(), dslib::SOUND_SLEEP_RESUME_ALL);
}

TEST(SoundManager, InitEnablesOnceAndDeinitDisables) {
    Sound s;
    s.init("sound/sfx.bin", "sound/music.bin");
    EXPECT_TRUE(s.m_enabled);
    s.init(nullptr, nullptr);  // the bank names are never read
    EXPECT_TRUE(s.m_enabled);
    s.deinit();
    EXPECT_FALSE(s.m_enabled);
    // A second deinit keeps it disabled, and init after deinit enables it again.
    s.deinit();
    EXPECT_FALSE(s.m_enabled);
    s.init("a", "b");
    EXPECT_TRUE(s.m_enabled);
}

TEST(SoundManager, DriversNeverPlayAnything) {
    Sound s;
    s.init("sound/sfx.bin", "sound/music.bin");
    // kNone is played as an id as well, and with the empty driver nothing reports playing for any
    // id.
    for (unsigned id : {0u, 1u, 77u, kNone}) {
        s.playSound(id, 127, 128, 0, 0);
        EXPECT_FALSE(s.isSndPlaying(id, 0)) << id;
    }
    s.setSong(3, 51, true);
    EXPECT_FALSE(s.isSongPlaying());
    // After setSong the song reads as paused rather than playing, as the empty music driver never
    // starts anything.
    EXPECT_TRUE(s.isSongPaused());
    EXPECT_FALSE(DSLIBI_SoundDriverIsSoundPlaying(3));
    EXPECT_FALSE(DSLIBI_MusicDriverIsPlaying());
}

TEST(SoundManager, VolumesAreClampedOrTruncated) {
    struct Case {
        unsigned in, music, sound;
    };
    // Music volume is clamped to 127 while sound volume keeps the low 16 bits: 65536 gives 0,
    // 0x12345 gives 0x2345 and 0xFFFFFFFF gives 0xFFFF.
    const Case cases[] = {{0, 0, 0},           {100, 100, 100},     {127, 127, 127},
                          {128, 127, 128},     {65535, 127, 65535}, {65536, 127, 0},
                          {0x12345, 127, 0x2345}, {0xFFFFFFFFu, 127, 0xFFFF}};
    // One manager serves every case, so each pair of setters overwrites the last.
    Sound s;
    for (const Case& c : cases) {
        s.setMusicVolume(c.in);
        s.setSoundVolume(c.in);
        EXPECT_EQ(s.getMusicVolume(), c.music) << c.in;
        EXPECT_EQ(s.getSoundVolume(), c.sound) << c.in;
        // The music driver keeps what it was given.
        EXPECT_EQ(DSLIBI_MusicDriverGetVolume(), c.music) << c.in;
    }
}

TEST(SoundManager, SongOnTransitionBecomesCurrentAtTheNextTransition) {
    Sound s;
    s.init("sound/sfx.bin", "sound/music.bin");
    // The request is stored without changing the current song, yet its parameter is readable at
    // once.
    s.setSongOnTransition(5, 40, false);
    EXPECT_EQ(s.getSong(), kNone);
    EXPECT_TRUE(s.isSongOnTransitionPending());
    EXPECT_EQ(s.getSongParameter(), 40);
    s.postFrame();  // a frame end does not switch while the request is pending
    EXPECT_EQ(s.getSong(), kNone);
    // The transition takes the pending song as current and resets the parameter to 0.
    s.onTransition();
    EXPECT_EQ(s.getSong(), 5u);
    EXPECT_FALSE(s.isSongOnTransitionPending());
    EXPECT_EQ(s.getSongParameter(), 0);
}

TEST(SoundManager, RepeatedSongOnTransitionNeedsForce) {
    Sound s;
    s.setSongOnTransition(5, 0, false);
    s.onTransition();
    ASSERT_EQ(s.getSong(), 5u);

    s.setSongOnTransition(5, 9, false);  // already the next song: nothing changes
    EXPECT_EQ(s.getSong(), 5u);
    EXPECT_FALSE(s.isSongOnTransitionPending());
    EXPECT_EQ(s.getSongParameter(), 0);

    // Forcing the same song clears the current one to kNone and queues it again with the new
    // parameter.
    s.setSongOnTransition(5, 9, true);
    EXPECT_EQ(s.getSong(), kNone);
    EXPECT_TRUE(s.isSongOnTransitionPending());
    EXPECT_EQ(s.getSongParameter(), 9);
}

TEST(SoundManager, SetSongIsReplacedByTheNextSongAtFrameEnd) {
    Sound s;
    s.setSongOnTransition(2, 0, false);
    s.onTransition();
    ASSERT_EQ(s.getSong(), 2u);

    // setSong changes the current song and parameter at once and leaves the next song at 2.
    s.setSong(7, 51, false);
    EXPECT_EQ(s.getSong(), 7u);
    EXPECT_EQ(s.getSongParameter(), 51);
    EXPECT_EQ(s.getNextSong(), 2u);
    s.postFrame();  // no song plays, nothing pending: the next song wins
    EXPECT_EQ(s.getSong(), 2u);
    EXPECT_EQ(s.getSongParameter(), 0);

    s.setSong(2, 33, false);  // equal to the next song and not forced: ignored
    EXPECT_EQ(s.getSongParameter(), 0);
    // With force the same song is taken and its parameter kept.
    s.setSong(2, 33, true);
    EXPECT_EQ(s.getSongParameter(), 33);

    // A jingle clears the current song; updateSong puts the next song back.
    s.playJingle(12);
    EXPECT_EQ(s.getSong(), kNone);
    s.updateSong(false);
    EXPECT_EQ(s.getSong(), 2u);
}

TEST(SoundManager, PauseAndResumeFlagsOnlyWithoutTheArgument) {
    Sound s;
    // Resuming with false sets sound effects and song active and clears both pause flags.
    s.resumeAllSounds(false);
    EXPECT_TRUE(s.areSfxActive());
    EXPECT_FALSE(s.areSfxPaused());
    EXPECT_TRUE(s.isSongActive());
    EXPECT_FALSE(s.isSongPauseFlagSet());

    s.pauseAllSounds(true);  // the flags stay
    EXPECT_TRUE(s.areSfxActive());
    EXPECT_TRUE(s.isSongActive());

    // Pausing with false clears both active flags and sets both pause flags.
    s.pauseAllSounds(false);
    EXPECT_FALSE(s.areSfxActive());
    EXPECT_TRUE(s.areSfxPaused());
    EXPECT_FALSE(s.isSongActive());
    EXPECT_TRUE(s.isSongPauseFlagSet());

    // wake resumes with the argument set, so the flags stay as they are whatever the behaviour.
    for (auto behaviour : {dslib::SOUND_SLEEP_RESUME_ALL, dslib::SOUND_SLEEP_RESUME_SONG}) {
        // The same manager runs sleep and wake under each behaviour, starting from the paused
        // flags.
        s.setSleepBehaviour(behaviour);
        s.sleep();
        s.wake();
        EXPECT_TRUE(s.areSfxPaused());
        EXPECT_TRUE(s.isSongPauseFlagSet());
    }

    // Resuming the song alone leaves the sound effects paused.
    s.resumeSong(false);
    EXPECT_TRUE(s.isSongActive());
    EXPECT_TRUE(s.areSfxPaused());
}

TEST(SoundManager, VoiceOverLanguagesAreKeyedByLanguage) {
    Sound s;
    // Entries are keyed by language: English is key 0 and LANGUAGE_NONE key 15, and the later
    // English entry, 8, replaces 3.
    s.addVOLanguage(3, dslib::LANGUAGE_ENGLISH);
    s.addVOLanguage(4, dslib::LANGUAGE_NONE);
    s.addVOLanguage(8, dslib::LANGUAGE_ENGLISH);
    const std::map<unsigned, unsigned> expected{{0u, 8u}, {15u, 4u}};
    EXPECT_EQ(s.voLanguages(), expected);
}

}  // namespace
