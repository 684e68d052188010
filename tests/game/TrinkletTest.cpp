// Downloaded bonus items: the scan of the player's item folders, the switches in the save slot, and
// what the narrator says about an item.
#include <fstream>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "dslib/sound/CarvSound.h"
#include "game/shell/Globals.h"
#include "game/shell/Trinklet.h"
#include "sound/SoundTrace.h"
#include "standin/Clock.h"
#include "titlekit/clip.h"

namespace {

using game::Trinklet;
using gametest::SaveFixture;

class TrinkletTest : public SaveFixture {
protected:
    void SetUp() override
    {
        SaveFixture::SetUp();
        Trinklet::m_sTrinkLetsAvailable = 0;
    }
    void TearDown() override
    {
        Trinklet::m_sTrinkLetsAvailable = 0;
        SaveFixture::TearDown();
    }

    // An item folder whose meta information names the type (no meta file for a null text).
    std::string item(const std::string& name, const char* meta)
    {
        const std::string folder = m_folder.path() + name;
        std::filesystem::create_directories(folder);
        if (meta != nullptr) {
            std::ofstream(folder + "/meta.inf") << meta;
        }
        return folder;
    }

    void useDownloads(const std::vector<std::string>& folders)
    {
        m_settings.downloads = folders;
        m_settings.finish();
        standin::Settings::set(m_settings);
    }
};

TEST_F(TrinkletTest, TheScanFindsEachNamedTypeOnceAndSwitchesItOn)
{
    createSave();
    slot().trinkletBits = 0;
    useDownloads({
        item("a", "ProductID=1\nMDLType=3\n"),
        item("b", "ProductID=2\nMDLType=3\n"),  // the same type again
        item("c", "ProductID=3\nMDLType=0\n"),
        item("d", "ProductID=4\nMDLType=9\n"),
        item("e", nullptr),
        item("f", "MDLType=8\n"),  // no product id: the type still counts
        m_folder.path() + "missing",
    });
    Trinklet::initAvailableTrinklets();
    EXPECT_EQ(Trinklet::m_sTrinkLetsAvailable, (1u << 2) | (1u << 7));
    EXPECT_EQ(slot().trinkletBits, (1u << 2) | (1u << 7));
    for (unsigned id : {0u, 1u, 3u, 8u, 31u, 32u, 200u, 255u}) {
        EXPECT_FALSE(Trinklet::isAvailable(static_cast<Trinklet::ID>(id))) << id;
    }
    EXPECT_TRUE(Trinklet::isAvailable(2));
    EXPECT_TRUE(Trinklet::isActivated(7));

    // A later scan without those folders keeps what was found.
    slot().trinkletBits = 0;
    useDownloads({item("g", "ProductID=1\nMDLType=1\n")});
    Trinklet::initAvailableTrinklets();
    EXPECT_EQ(Trinklet::m_sTrinkLetsAvailable, 0x85u);
    EXPECT_EQ(slot().trinkletBits, 0x01u) << "only what this scan found is switched on";
}

TEST_F(TrinkletTest, AnEmptyFolderEntryDoesNotReachTheRoot)
{
    createSave();
    slot().trinkletBits = 0;
    m_settings.downloads = {""};
    standin::Settings::set(m_settings);  // as given, without the clean-up of a settings file
    Trinklet::initAvailableTrinklets();
    EXPECT_EQ(Trinklet::m_sTrinkLetsAvailable, 0u);
}

TEST_F(TrinkletTest, ANewPlayerStartsWithEveryAvailableItemOn)
{
    useDownloads({item("a", "ProductID=1\nMDLType=2\n"), item("b", "ProductID=1\nMDLType=6\n")});
    startGame();  // no file yet: the slot gets its defaults
    EXPECT_EQ(slot().trinkletBits, 0x22u);
    Trinklet::setActivated(1, false);
    save().saveGame(false, dslib::Persistence::SAVE_TYPE_INDICATOR, false);

    // Loading replaces what the start-up scan switched on with the stored word.
    startGame();
    Trinklet::initAvailableTrinklets();
    EXPECT_EQ(slot().trinkletBits, 0x22u);
    slot().trinkletBits = 0x20;
    save().saveGame(false, dslib::Persistence::SAVE_TYPE_INDICATOR, false);
    startGame();
    EXPECT_EQ(slot().trinkletBits, 0x20u);
    EXPECT_FALSE(Trinklet::isActivated(1));
    EXPECT_TRUE(Trinklet::isActivated(5));
}

TEST_F(TrinkletTest, SwitchesNeedASlotAndCountOnlyForAvailableItems)
{
    // Without a save object nothing is on and nothing changes.
    Trinklet::m_sTrinkLetsAvailable = 0x01;
    Trinklet::setActivated(0, true);
    EXPECT_FALSE(Trinklet::isActivated(0));

    createSave();
    slot().trinkletBits = 0x03;  // item 1 is on in the slot but no longer downloaded
    EXPECT_TRUE(Trinklet::isActivated(0));
    EXPECT_FALSE(Trinklet::isActivated(1));
    Trinklet::setActivated(4, true);  // availability is not checked
    EXPECT_EQ(slot().trinkletBits, 0x13u);
    Trinklet::setActivated(0, false);
    EXPECT_FALSE(Trinklet::isActivated(0));
    Trinklet::setActivated(40, true);  // beyond the word: ignored
    EXPECT_EQ(slot().trinkletBits, 0x12u);
}

class TrinkletVoiceTest : public TrinkletTest {
protected:
    void SetUp() override
    {
        TrinkletTest::SetUp();
        standin::Clock::useVirtual(timespec{1000, 0}, 1700000000u);
        m_sound = std::make_unique<dslib::CarvSound>();
        the.m_pCarvSound = m_sound.get();
        const std::vector<std::string> clips = {"Trinklets_Nar_Dont have this.ogg", "Trinklets_Nar_Youhavethis.ogg",
                                                "Other.ogg"};
        for (const std::string& name : clips) {
            clip(name);
        }
        for (int n = 1; n <= 8; ++n) {
            clip("Trinklets_Nar_Name_" + std::to_string(n) + ".ogg");
            clip("Trinklets_Nar_Description_" + std::to_string(n) + ".ogg");
        }
        createSave();
    }
    void TearDown() override
    {
        the.m_pCarvSound = nullptr;
        m_sound.reset();
        standin::Clock::useReal();
        TrinkletTest::TearDown();
    }

    void clip(const std::string& name)
    {
        std::string error;
        ASSERT_TRUE(titlekit::writeClip(m_folder.path() + name, {100, 440.0}, error)) << error;
    }

    // Every clip started from now until the voice-over is silent, by file name.
    std::vector<std::string> spoken()
    {
        for (int frame = 0; frame < 120 && m_sound->isVOPlaying(); ++frame) {
            standin::Clock::advance(16666667ull);
            m_sound->update();
        }
        std::vector<std::string> names;
        for (const soundtest::TraceLine& line : soundtest::readTrace(m_folder.path() + "sound.jsonl")) {
            if (line.call() == "StartAudio") {
                const std::string path = line.text("path");
                names.push_back(path.substr(path.rfind('/') + 1));
            }
        }
        std::vector<std::string> fresh(names.begin() + static_cast<long>(m_seen), names.end());
        m_seen = names.size();
        return fresh;
    }

    std::unique_ptr<dslib::CarvSound> m_sound;
    size_t m_seen = 0;
};

TEST_F(TrinkletVoiceTest, ThePhraseFollowsTheItemsState)
{
    Trinklet::m_sTrinkLetsAvailable = 0xF8;
    slot().trinkletBits = 0x07 | 0x20 | 0x80 | 0x10;  // items 0..2 on but not downloaded; 4, 5, 7 on
    using V = std::vector<std::string>;
    const struct {
        Trinklet::ID id;
        V clips;
    } cases[] = {
        {0, {"Trinklets_Nar_Name_1.ogg", "Trinklets_Nar_Dont have this.ogg"}},
        {2, {"Trinklets_Nar_Name_3.ogg", "Trinklets_Nar_Dont have this.ogg"}},
        {3, {}},  // downloaded but switched off
        {4, {"Trinklets_Nar_Youhavethis.ogg", "Trinklets_Nar_Name_5.ogg", "Trinklets_Nar_Description_4.ogg"}},
        {5, {"Trinklets_Nar_Youhavethis.ogg", "Trinklets_Nar_Name_6.ogg", "Trinklets_Nar_Description_6.ogg"}},
        {7, {"Trinklets_Nar_Youhavethis.ogg", "Trinklets_Nar_Name_8.ogg", "Trinklets_Nar_Description_1.ogg"}},
        {8, {}},
        {255, {}},
    };
    for (const auto& c : cases) {
        Trinklet::playTrinkletVOPhrase(c.id);
        EXPECT_EQ(spoken(), c.clips) << "item " << unsigned(c.id);
    }

    // The first clip cuts off what the narrator was saying; the rest wait their turn.
    Trinklet::setActivated(6, true);
    const struct {
        Trinklet::ID id;
        const char* first;
    } interrupting[] = {{1, "Trinklets_Nar_Name_2"}, {6, "Trinklets_Nar_Youhavethis"}};
    for (const auto& c : interrupting) {
        m_sound->queueVO("Other.ogg", false);
        Trinklet::playTrinkletVOPhrase(c.id);
        EXPECT_TRUE(m_sound->isVOPlaying(c.first)) << "item " << unsigned(c.id);
        const V clips = spoken();
        EXPECT_EQ(clips.size(), c.id == 1 ? 3u : 4u) << "item " << unsigned(c.id);
    }
}

}  // namespace
