// The party room's clickable decorations: built from their spawns, their themed pictures, and a tap
// that plays the decoration's sound under lowered music and then returns to idle.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CharacterTestSupport.h"
#include "game/characters/Clickable.h"

namespace {

using game::Clickable;
using game::ClickableDefs;

// Serves the swan picture under three theme suffixes, a 60-second music loop and three 100 ms
// touch sounds, one for each spawn type that has a sound.
class ClickableTest : public character_test::CharacterFixture {
protected:
    void SetUp() override
    {
        CharacterFixture::SetUp();
        serve("deco/swan", {"Princess", "Flower", "Disco"});
        clip("PARTY_MUSIC_LOOP.ogg", 60000);
        for (const char* name : {"PARTY_SX_SWANSCULPTURE.ogg", "PARTY_SX_CHANDELIER.ogg", "PARTY_SX_PUNCHBOWL.ogg"}) {
            clip(name, 100);
        }
    }

    std::unique_ptr<Clickable> make(uint32_t type, std::vector<std::string> params = {"deco/swan"})
    {
        // Every clickable spawns at 30,70. The default text parameter is the picture's base path,
        // and the theme name is appended to it.
        return std::make_unique<Clickable>(spawns({titlekit::LevelSpawnSpec{type, 30, 70, params, {}}}));
    }
    void music(unsigned char volume)
    {
        the.m_pCarvSound->playMusic("PARTY_MUSIC_LOOP.ogg", volume, true);
        the.m_pCarvSound->setMusicVolume(volume);  // the same track already playing keeps its volume
    }
    // Lets the 100 ms touch sounds end.
    void soundsEnd()
    {
        // Eight frames are taken as enough for the 100 ms sounds, and the sound update lets the
        // channel notice they have ended.
        frames(8);
        the.m_pCarvSound->update();
    }
    unsigned volume() const { return the.m_pCarvSound->getMusicVolume(); }
    static unsigned state(const Clickable& c) { return c.getStateHandler()->getCurrentState(); }
};

TEST_F(ClickableTest, BuiltFromItsSpawnInThePrincessTheme)
{
    std::unique_ptr<Clickable> swan = make(57);
    EXPECT_EQ(swan->getPosition().x, 30 * 4096);
    EXPECT_EQ(swan->getPosition().y, 70 * 4096);
    EXPECT_EQ(swan->getPriority(), 50);
    EXPECT_TRUE(swan->hasFlags(dslib::Object::FLAG_TOUCHABLE));
    EXPECT_EQ(swan->getGameObjectFlags() & (dslib::GameObject::FLAG_PHYSICS | dslib::GameObject::FLAG_OBJECT_COLLISION), 0);
    EXPECT_TRUE(swan->isTouchEnabled());
    EXPECT_EQ(swan->getSpawnType(), 57u);
    EXPECT_EQ(state(*swan), 0u);
    EXPECT_EQ(swan->getTheme(), ClickableDefs::THEME_PRINCESS);
    EXPECT_EQ(swan->getResource(), resource("deco/swanPrincess"));
    for (unsigned id : {0u, 2u, 1025u, 1026u, 1038u}) EXPECT_TRUE(swan->instanceOf(id)) << id;
    for (unsigned id : {1u, 1029u, 1040u, 1041u}) EXPECT_FALSE(swan->instanceOf(id)) << id;
    swan->setActive(false);
    EXPECT_TRUE(swan->hasFlags(dslib::Object::FLAG_ACTIVE));

    // Only the three spawn types with a sound find one.
    for (uint32_t type = 56; type <= 65; ++type) {
        // Type 57 maps to sound 0, 61 to 1, 64 to 2, and every other type in 56..65 to -1.
        const int expected = type == 57 ? 0 : type == 61 ? 1 : type == 64 ? 2 : -1;
        EXPECT_EQ(make(type)->getClickableStateHandler().getSoundIndex(), expected) << type;
    }
}

TEST_F(ClickableTest, ThemesChangeThePictureAndWrapRound)
{
    std::unique_ptr<Clickable> swan = make(58);
    // Each changeTheme moves Princess to Flower to Disco and back to Princess. Type 58 starts on
    // Princess, so the first call shows Flower.
    const char* expected[] = {"deco/swanFlower", "deco/swanDisco", "deco/swanPrincess", "deco/swanFlower"};
    for (const char* name : expected) {
        swan->changeTheme();
        EXPECT_EQ(swan->getResource(), resource(name));
    }
    swan->setTheme(ClickableDefs::THEME_DISCO);
    swan->changeTheme();
    EXPECT_EQ(swan->getTheme(), ClickableDefs::THEME_PRINCESS) << "Disco gives Princess";

    // No theme name for another value, and no name without a text parameter: the placeholder shows.
    swan->setTheme(ClickableDefs::THEME_NONE);
    EXPECT_EQ(swan->getResource(), resource("tools/broken"));
    // With no parameters there is no base path, so the placeholder picture is shown.
    std::unique_ptr<Clickable> bare = make(58, {});
    EXPECT_EQ(bare->getResource(), resource("tools/broken"));
}

TEST_F(ClickableTest, ATapPlaysItsSoundUnderLoweredMusicThenGoesIdle)
{
    const struct {
        const char* what;
        int music;
        unsigned during;
        unsigned after;
    } cases[] = {
        {"loud music", 100, 30, 51},
        {"quiet music", 20, 20, 51},
        {"music at the ducked level", 30, 30, 51},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        music(static_cast<unsigned char>(c.music));
        std::unique_ptr<Clickable> swan = make(57);
        // Only clips started after this point are compared, since earlier cases and the music also
        // appear in the list.
        const size_t before = startedClips().size();
        tap(*swan);
        EXPECT_EQ(state(*swan), 1u);
        const std::vector<std::string> clips = startedClips();
        ASSERT_EQ(clips.size(), before + 1);
        EXPECT_EQ(clips.back(), "PARTY_SX_SWANSCULPTURE.ogg");
        EXPECT_EQ(volume(), c.during);
        // Two updates are enough for any two-tick animation to end, yet state 1 holds because it
        // waits on the sound, not the animation.
        updates(*swan, 2);
        EXPECT_EQ(state(*swan), 1u) << "holds while the sound plays";
        soundsEnd();
        swan->update();
        EXPECT_EQ(state(*swan), 0u);
        EXPECT_EQ(volume(), c.after);
        // A handle of -1 means no sound is held once the clickable is idle again.
        EXPECT_EQ(swan->getClickableStateHandler().getSoundHandle(), -1);
    }

    // Without music the sound still plays out and brings no music in.
    the.m_pCarvSound->stopMusic();
    // Type 64 has a sound (index 2), so this checks a real sound played while no music is running.
    std::unique_ptr<Clickable> bowl = make(64);
    tap(*bowl);
    soundsEnd();
    bowl->update();
    EXPECT_EQ(state(*bowl), 0u);
    EXPECT_FALSE(the.m_pCarvSound->isMusicPlaying());
}

TEST_F(ClickableTest, WithoutASoundOrWithTouchesOffATapChangesNothingLasting)
{
    music(100);
    std::unique_ptr<Clickable> banner = make(56);
    tap(*banner);
    updates(*banner, 20);
    // Type 56 has no sound, so after 20 updates it is still in state 1 and the music is left at
    // 100.
    EXPECT_EQ(state(*banner), 1u) << "a clickable without a sound stays touched";
    EXPECT_EQ(volume(), 100u);

    std::unique_ptr<Clickable> swan = make(57);
    swan->setTouchEnabled(false);
    const size_t before = startedClips().size();
    tap(*swan);
    // With touches off, a tap neither changes state nor starts a clip.
    EXPECT_EQ(state(*swan), 0u);
    EXPECT_EQ(startedClips().size(), before);

    // A touch held from an earlier frame is no tap.
    swan->setTouchEnabled(true);
    swan->raiseFlags(dslib::Object::FLAG_TOUCHING | dslib::Object::FLAG_WAS_TOUCHING);
    swan->update();
    EXPECT_EQ(state(*swan), 0u);
}

TEST_F(ClickableTest, ASoundThatCannotPlayDoesNotLeaveTheMusicDown)
{
    music(100);
    std::unique_ptr<Clickable> chandelier = make(61);
    // The sound file is removed, so the chandelier's sound cannot start. The handle stays -1 and
    // the volume reads 51.
    std::remove((m_folder.path() + "PARTY_SX_CHANDELIER.ogg").c_str());
    tap(*chandelier);
    EXPECT_EQ(chandelier->getClickableStateHandler().getSoundHandle(), -1);
    EXPECT_EQ(volume(), 51u);
}

}  // namespace
