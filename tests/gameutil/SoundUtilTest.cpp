// The game's sound calls, through the global table's sound channel and the stand-in's sound trace:
// the named effects and tracks with their volumes, priorities and loops, the minigame music restart,
// and the party sounds built from a character's state and name.
#include "dslib/core/GlobalTable.h"
#include "dslib/scene/Object.h"
#include "game/characters/OrletComposite.h"
#include "game/util/SoundUtil.h"
#include "sound/SoundFixture.h"

#include <string>
#include <vector>

namespace {

using game::SoundUtil;
using soundtest::callsOf;
using soundtest::TraceLine;

// Priority the trace records for the fixed effects and the character sounds; a plain playSFX call
// records 128 instead, as the forwarder test checks.
constexpr int64_t kHighPriority = 192;
constexpr int64_t kMusicPriority = 224;
// Options value expected on a looping start; a start that plays once records 0.
constexpr int64_t kLoopOption = 0x40000000;

// Each test points the global table's sound slot at the fixture's sound object and empties the
// slot afterwards. SoundUtil calls then reach the traced channel, and no later test is left
// holding a pointer to a torn-down fixture.
class GameSound : public soundtest::SoundFixture {
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        theDSLib.m_pCarvSound = &sound();
    }
    void TearDown() override
    {
        theDSLib.m_pCarvSound = nullptr;
        SoundFixture::TearDown();
    }

    // Only the StartAudio lines, in call order. The tests match them by position against their
    // case tables.
    std::vector<TraceLine> starts() const { return callsOf(trace(), "StartAudio"); }
    // Expected recorded path: the fixture's folder with the bare file name appended.
    std::string path(const std::string& name) const { return folder() + name; }
};

TEST_F(GameSound, NamedEffectsPlayOnceAtHighPriorityWithoutLoop)
{
    const struct {
        void (*play)();
        const char* file;
    } cases[] = {
        {SoundUtil::playHintSFX, "h_KROM_MenuSelectSfx_6.ogg"},
        {SoundUtil::playSelectSFX, "h_KROM_MenuSelectSfx_6.ogg"},
        {SoundUtil::playLimitSFX, "h_KROM_LimitSfx_6.ogg"},
        {SoundUtil::playLevelUpSFX, "h_KROM_Level_Up_6.ogg"},
        {SoundUtil::playItemEarnedSFX, "SFX_EARNEDITEM.ogg"},
        {SoundUtil::playHomeSFX, "h_KROM_HomeSfx_6.ogg"},
        {SoundUtil::playBackSFX, "h_KROM_BackSfx_6.ogg"},
    };
    // Every effect is played before any is checked, so the i-th start line belongs to the i-th
    // case.
    for (const auto& c : cases) c.play();
    const auto lines = starts();
    // ASSERT rather than EXPECT, because the loop below indexes by the number of lines. A missing
    // or extra start would misalign every later check.
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(cases[i].file);
        EXPECT_EQ(lines[i].text("path"), path(cases[i].file));
        // Every fixed effect starts at volume 80, whatever its file.
        EXPECT_EQ(lines[i].number("volume"), 80);
        EXPECT_EQ(lines[i].number("priority"), kHighPriority);
        EXPECT_EQ(lines[i].number("options"), 0);
    }
}

TEST_F(GameSound, NamedMusicPlaysAtItsVolumeAndLoop)
{
    const struct {
        void (*play)();
        const char* file;
        bool loop;
    } cases[] = {
        {SoundUtil::playLongTimeChallengeMusic, "MUS_TIMECHALLANGE_60.ogg", false},
        {SoundUtil::playShortTimeChallengeMusic, "MUS_TIMECHALLANGE_30.ogg", false},
        {SoundUtil::playUIMusic, "Global_Mus_UI.ogg", true},
        {SoundUtil::playPartyMusic, "PARTY_MUSIC_LOOP.ogg", true},
        {SoundUtil::playPartyPrepMusic, "MUS_CUTSCENE_PARTYPREP.ogg", true},
        {SoundUtil::playHomeMusic, "PARTY_MUSIC_LOOP.ogg", true},
    };
    for (const auto& c : cases) {
        SoundUtil::stopMusic();  // the home and party tracks share a name
        c.play();
    }
    const auto lines = starts();
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(cases[i].file);
        EXPECT_EQ(lines[i].text("path"), path(cases[i].file));
        // Every music track starts at volume 51, below the effects' 80.
        EXPECT_EQ(lines[i].number("volume"), 51);
        EXPECT_EQ(lines[i].number("priority"), kMusicPriority);
        // Only the two challenge tracks play once; the UI, party, prep and home tracks carry the
        // loop option.
        EXPECT_EQ(lines[i].number("options"), cases[i].loop ? kLoopOption : 0);
    }
}

TEST_F(GameSound, HomeMusicDoesNotRestartThePartyLoop)
{
    // The clip keeps the party loop playing across the calls. With that track already playing,
    // playHomeMusic must neither stop it nor start it again, leaving one start and no StopAudio.
    clip("PARTY_MUSIC_LOOP.ogg", 2000);
    SoundUtil::playPartyMusic();
    ASSERT_TRUE(SoundUtil::isMusicPlaying());
    SoundUtil::playHomeMusic();
    EXPECT_TRUE(SoundUtil::isMusicPlaying());
    EXPECT_EQ(starts().size(), 1u);
    EXPECT_TRUE(callsOf(trace(), "StopAudio").empty());
}

TEST_F(GameSound, MinigameMusicByTypeRestartsAndIgnoresUnknownTypes)
{
    const char* const tracks[] = {"MUS_RIBBONROUNDUP.ogg", "MUS_BUTTERFLYBOW.ogg", "MUS_ORLETDRESSUP.ogg",
                                  "MUS_BOWDESIGNER.ogg"};
    for (const char* t : tracks) clip(t, 2000);
    // Types 0 to 3 select the four tracks in table order, each at music volume with the loop
    // option.
    for (unsigned i = 0; i < 4; ++i) SoundUtil::playMinigameMusic(i);
    auto lines = starts();
    ASSERT_EQ(lines.size(), 4u);
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i].text("path"), path(tracks[i]));
        EXPECT_EQ(lines[i].number("volume"), 51);
        EXPECT_EQ(lines[i].number("options"), kLoopOption);
    }

    // The same track again starts from its beginning: stopped, then started anew.
    const std::string playing = lines[3].text("id");
    // Type 3 again while its track plays: the current instance, whose id was saved from the fourth
    // start, must be stopped and a fifth start traced.
    SoundUtil::playMinigameMusic(3);
    lines = starts();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4].text("path"), path(tracks[3]));
    const auto stops = callsOf(trace(), "StopAudio");
    ASSERT_FALSE(stops.empty());
    // The last stop carries the id of the instance that was playing, so the restart stopped that
    // track and not some other sound.
    EXPECT_EQ(stops.back().text("id"), playing);

    // Types past the table, including the largest unsigned value, start nothing and leave the
    // current track playing.
    for (unsigned index : {4u, 5u, 0xFFFFFFFFu}) SoundUtil::playMinigameMusic(index);
    EXPECT_EQ(starts().size(), 5u);
    EXPECT_TRUE(SoundUtil::isMusicPlaying());
}

TEST_F(GameSound, ForwardersReachTheChannelAndNothingWithoutOne)
{
    clip("SFX_A.ogg", 500);
    clip("VO_A.ogg", 500);
    // Here the last argument is set, and lines[0] shows the loop option that results. The returned
    // handle is what the stop and query calls take.
    const uint32_t handle = SoundUtil::playSFX("SFX_A.ogg", 65, false, true);
    ASSERT_NE(handle, dslib::CarvSound::kNoHandle);
    EXPECT_TRUE(SoundUtil::isSFXPlaying(handle));
    SoundUtil::stopSFX(handle);
    EXPECT_FALSE(SoundUtil::isSFXPlaying(handle));
    const uint32_t again = SoundUtil::playSFX("SFX_A.ogg", 65, false, false);
    // stopAllSFX also ends a sound started without the loop option.
    SoundUtil::stopAllSFX();
    EXPECT_FALSE(SoundUtil::isSFXPlaying(again));
    // A file the fixture has no clip for yields kNoHandle instead of a handle.
    EXPECT_EQ(SoundUtil::playSFX("SFX_MISSING.ogg", 80, true, false), dslib::CarvSound::kNoHandle);

    SoundUtil::queueVO("VO_A.ogg", false);
    EXPECT_TRUE(SoundUtil::isVOPlaying());
    SoundUtil::stopVO();
    EXPECT_FALSE(SoundUtil::isVOPlaying());

    auto lines = starts();
    // Four starts: both SFX_A plays, the missing file (traced although it returned no handle) and
    // the voice line. That is why the VO line sits at index 3.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].number("volume"), 65);
    // A plain playSFX records priority 128, below the 192 of the fixed effects.
    EXPECT_EQ(lines[0].number("priority"), 128);
    EXPECT_EQ(lines[0].number("options"), kLoopOption);
    EXPECT_EQ(lines[3].text("path"), path("VO_A.ogg"));

    // Before start-up or after exit the slot is empty: nothing is played and nothing breaks.
    theDSLib.m_pCarvSound = nullptr;
    EXPECT_EQ(SoundUtil::playSFX("SFX_A.ogg", 80, true, false), dslib::CarvSound::kNoHandle);
    SoundUtil::playUIMusic();
    SoundUtil::playMinigameMusic(0);
    SoundUtil::queueVO("VO_A.ogg", true);
    SoundUtil::stopAllSFX();
    SoundUtil::stopSFX(handle);
    SoundUtil::stopVO();
    SoundUtil::stopMusic();
    EXPECT_FALSE(SoundUtil::isSFXPlaying(handle));
    EXPECT_FALSE(SoundUtil::isVOPlaying());
    EXPECT_FALSE(SoundUtil::isMusicPlaying());
    // Still four starts. With the slot empty, every play, stop and query returns without reaching
    // the channel.
    EXPECT_EQ(starts().size(), 4u);
}

// An object answering one class id; not a character, so it has no name.
class Character : public dslib::Object {
public:
    explicit Character(unsigned classId) : m_classId(classId) {}
    // Answers true for its own id and for whatever the base answers.
    bool instanceOf(unsigned id) const override { return id == m_classId || dslib::Object::instanceOf(id); }
    unsigned m_classId;
};

TEST_F(GameSound, CharacterStateSoundsAreBuiltFromTheUpperCasedName)
{
    // The composite assistant in an outfit that is not valid: no pieces, only the name.
    save::OrletCustomOutfitData none;
    none.clear();
    game::OrletComposite assistant(none);
    Character other(0);
    const struct {
        unsigned state;
        dslib::Object* character;
        const char* key;  // null: nothing played
    } cases[] = {
        {8, &assistant, "PARTY_ORLET_LAUGH.ogg"},
        {9, &assistant, "PARTY_ORLET_SURPRISE.ogg"},
        {9, &other, "PARTY__SURPRISE.ogg"},  // not a character: no name
        {0, &assistant, nullptr},
        {1, &assistant, nullptr},
        {2, &assistant, nullptr},
        {3, &assistant, nullptr},
        {4, &assistant, nullptr},
        {5, &assistant, nullptr},
        {6, &assistant, nullptr},
        {7, &assistant, nullptr},
        {10, &assistant, nullptr},
        {11, &assistant, nullptr},
        {0xFFFFFFFFu, &assistant, nullptr},
        {8, nullptr, nullptr},
    };
    // Starts traced before the loop are counted and skipped, so only the state sounds are
    // compared.
    const size_t before = starts().size();
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        // State 8 plays LAUGH and state 9 plays SURPRISE. For the assistant, its name fills the
        // gap in PARTY_<name>_..., giving PARTY_ORLET_SURPRISE. The non-character leaves the gap
        // empty, hence the double underscore. Every other state, and a null character, plays
        // nothing.
        SoundUtil::playAssociatedStateSoundForCharacter(c.state, c.character);
        if (c.key) expected.push_back(path(c.key));
    }

    const auto lines = starts();
    ASSERT_EQ(lines.size() - before, expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lines[before + i].text("path"), expected[i]);
        EXPECT_EQ(lines[before + i].number("volume"), 80);
        // Character sounds use the same volume, priority and no-loop options as the fixed effects.
        EXPECT_EQ(lines[before + i].number("priority"), kHighPriority);
        EXPECT_EQ(lines[before + i].number("options"), 0);
    }
}

}  // namespace
