// The game's hooks as the engine's game loop calls them: start-up, every state change, the history,
// and the home-room notes that only count while the home state runs.
#include "GameTestSupport.h"

#include <fstream>
#include <iterator>

#include "dslib/scene/NewSpriteObject.h"
#include "dslib/sound/CarvSound.h"
#include "game/shell/GameImpl.h"
#include "game/shell/Globals.h"
#include "game/states/HomeState.h"
#include "game/states/RXPState.h"
#include "game/states/StartupState.h"
#include "game/vfx/TouchSparkles.h"

namespace gametest {
namespace {

// These parameters carry a number, so the history test can tell the entries apart.
struct Numbered : dslib::GameStateParameters {
    explicit Numbered(int n) : number(n) {}
    int number;
};

// What a title-level state found when it was built.
struct Found {
    bool musicPlaying = false;
    bool effectPlaying = false;
    bool voicePlaying = false;
    bool sparklesOn = false;
    // The save file's bytes, read from disk when the state was built.
    std::vector<uint8_t> file;
};

// A title-level state that notes what the previous state left behind.
class ShellTestState : public game::RXPState {
public:
    static dslib::GameStateID const ID;
    // The results are static because the engine builds the state itself, and the test reads them
    // after the change.
    static Found s_found;
    // This is the handle of the looping effect that the test starts. It stays kNoHandle until the
    // test sets it.
    static uint32_t s_effect;
    static std::string s_savePath;

    // The constructor runs when the engine builds the state. What it records is therefore whatever
    // the outgoing state's teardown and the save write left behind.
    ShellTestState()
    {
        dslib::CarvSound& sound = *the.m_pCarvSound;
        s_found.musicPlaying = sound.isMusicPlaying();
        s_found.effectPlaying = sound.isSFXPlaying(s_effect);
        s_found.voicePlaying = sound.isVOPlaying();
        s_found.sparklesOn = the.m_pTouchSparkles->isEnabled();
        std::ifstream in(s_savePath, std::ios::binary);
        s_found.file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    dslib::GameStateID getId() override { return ID; }
};

dslib::GameStateID const ShellTestState::ID =
    dslib::GameState::initAndGetId<ShellTestState>(false, "GameShellTestState");
Found ShellTestState::s_found;
uint32_t ShellTestState::s_effect = dslib::CarvSound::kNoHandle;
std::string ShellTestState::s_savePath;

class GameHooks : public GameLoopFixture {
protected:
    void SetUp() override
    {
        GameLoopFixture::SetUp();
        // Statics outlive a single test, so each test starts with empty results and with the
        // current save path.
        ShellTestState::s_found = Found();
        ShellTestState::s_savePath = savePath();
    }

    dslib::GameStateID currentId() const { return m_game->getCurrentState()->getId(); }
};

TEST_F(GameHooks, StartUpRunsTheStartupStateWhichLoadsTheSaveInItsTenthFrame)
{
    startLoop(new game::GameImpl());
    ASSERT_NE(m_game->getCurrentState(), nullptr);
    EXPECT_EQ(currentId(), game::StartupState::ID);
    // The history has five entries from the start, before any change is made.
    EXPECT_EQ(m_game->getImpl()->getGameStateHistorySize(), 5u);
    // Sprite resources never get sound triggers.
    ASSERT_EQ(dslib::NewSpriteObject::ms_pSFXTableFunc, &game::SFXTableLookup);
    EXPECT_EQ(game::SFXTableLookup("h_KROM_MenuSelectSfx_6"), -1);

    // After nine frames the file is 1024 zero bytes. The tenth frame writes the loaded save in
    // full.
    frames(9);
    EXPECT_EQ(readSave(), std::vector<uint8_t>(1024, 0));
    frame();
    const std::vector<uint8_t> file = readSave();
    ASSERT_EQ(file.size(), kFileSize);
    EXPECT_EQ(wordAt(file, 0), save::Save::kMagicNumber);
    EXPECT_EQ(wordAt(file, 4), 0x000DE824u);
    EXPECT_EQ(slot().maxUnlockedRibbonId, 2u);
    // The tracker was bound to the loaded slot.
    slot().singleFireEvents = 0x2;
    EXPECT_TRUE(the.m_pAchievements->hasSingleFireTrackEvent(26));
}

TEST_F(GameHooks, AStateChangeSilencesEverythingAndWritesTheSaveBeforeTheNextStateIsBuilt)
{
    for (const char* name : {"MUSIC.ogg", "EFFECT.ogg", "VOICE1.ogg", "VOICE2.ogg"}) {
        // The clips are 30000 ms long, so none of them ends by itself while the test runs.
        clip(name, 30000);
    }
    startLoop(new game::GameImpl());
    frames(10);
    change(ShellTestState::ID);
    ASSERT_EQ(currentId(), ShellTestState::ID);

    dslib::CarvSound& sound = *the.m_pCarvSound;
    sound.playMusic("MUSIC.ogg", 51, true);
    ShellTestState::s_effect = sound.playSFX("EFFECT.ogg", 80, true, true);
    sound.queueVO("VOICE1.ogg", false);
    sound.queueVO("VOICE2.ogg", false);
    the.m_pTouchSparkles->enable();
    frame();
    ASSERT_TRUE(sound.isMusicPlaying());
    ASSERT_TRUE(sound.isSFXPlaying(ShellTestState::s_effect));
    ASSERT_TRUE(sound.isVOPlaying());
    // This setter changes only the slot in memory. The file byte is still 0 until the next state
    // change writes the save.
    save().setHasStoryCSPlayed(1);
    ASSERT_EQ(readSave()[kSlotOffset + 1778], 0u);

    // The change writes the save before the next state is built, so found.file already has 0x2 at
    // that offset.
    change(ShellTestState::ID, boost::shared_ptr<dslib::GameStateParameters>(new Numbered(1)));
    const Found& found = ShellTestState::s_found;
    EXPECT_FALSE(found.musicPlaying);
    EXPECT_FALSE(found.effectPlaying);
    EXPECT_FALSE(found.voicePlaying);
    EXPECT_FALSE(found.sparklesOn);
    ASSERT_EQ(found.file.size(), kFileSize);
    EXPECT_EQ(found.file[kSlotOffset + 1778], 0x2u);
    // The queued voice-over was dropped with the rest.
    frames(3);
    EXPECT_FALSE(sound.isVOPlaying());
}

TEST_F(GameHooks, TheHistoryKeepsTheFiveMostRecentStates)
{
    startLoop(new game::GameImpl());
    for (int n = 1; n <= 7; ++n) {
        change(ShellTestState::ID, boost::shared_ptr<dslib::GameStateParameters>(new Numbered(n)));
    }
    // Left: the start-up state and states 1 to 6; the two oldest are gone.
    std::vector<int> history;
    for (const dslib::BaseGame::GameStateInfo& info : m_game->getHistory()) {
        auto numbered = boost::dynamic_pointer_cast<Numbered>(info.parameters);
        history.push_back(numbered ? numbered->number : -1);
    }
    // The history lists the newest entry first. State 7 is the current state and is not in it; the
    // start-up state and state 1 have been dropped.
    EXPECT_EQ(history, (std::vector<int>{6, 5, 4, 3, 2}));
}

TEST_F(GameHooks, HomeTouchesCountOnceAndOnlyInTheHomeState)
{
    startLoop(new game::GameImpl());
    frames(10);
    // Before the home state runs, a touch note leaves the slot unchanged.
    save().noteTouchedHomeCharacter(2);
    EXPECT_EQ(slot().homeArea.charactersTouched, 0u);

    change(game::HomeState::ID);
    ASSERT_EQ(currentId(), game::HomeState::ID);
    struct Case {
        void (save::Save::*note)(int);
        int index;
        size_t byte;   // offset of the touched bits in the slot
        uint8_t bits;  // afterwards
    };
    // For each method only the first case sets a bit: index 3 gives 0x08, index 6 gives 0x40 and
    // index 0 gives 0x01. The other indices leave the byte as it was, so three interactions are
    // counted.
    const Case cases[] = {
        {&save::Save::noteTouchedHomeCharacter, 3, 1744, 0x08},
        {&save::Save::noteTouchedHomeCharacter, 4, 1744, 0x08},
        {&save::Save::noteTouchedHomeCharacter, -1, 1744, 0x08},
        {&save::Save::noteTouchedHomeInteractable, 6, 1745, 0x40},
        {&save::Save::noteTouchedHomeInteractable, 7, 1745, 0x40},
        {&save::Save::noteTouchedHomeAreaButton, 0, 1746, 0x01},
        {&save::Save::noteTouchedHomeAreaButton, 7, 1746, 0x01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.byte) + "/" + std::to_string(c.index));
        (save().*c.note)(c.index);
        const auto* slotBytes = reinterpret_cast<const uint8_t*>(&slot());
        EXPECT_EQ(slotBytes[c.byte], c.bits);
        // A new touch updates the home-screen goal, which writes the save.
        EXPECT_EQ(readSave()[kSlotOffset + c.byte], c.bits);
    }
    EXPECT_EQ(save().getNumHomeScreenInteractions(), 3u);

    // A repeated touch changes nothing and writes nothing.
    save().setPhoneWasHeard();
    save().noteTouchedHomeCharacter(3);
    EXPECT_EQ(readSave()[kSlotOffset + 1741], 0u);
}

}  // namespace
}  // namespace gametest
