// The platform questions of cvutils, answered from the stand-in's settings.
#include "platform/app/cvutils.h"

#include "standin/Settings.h"

#include <gtest/gtest.h>

namespace {

// SetUp snapshots the global settings and TearDown puts them back, so a test's changes never reach
// the next test.
class CvutilsTest : public ::testing::Test {
protected:
    void SetUp() override { saved = standin::Settings::current(); }
    void TearDown() override { standin::Settings::set(saved); }

    // Each change starts from the snapshot, not from the current settings, so successive apply
    // calls do not accumulate.
    void apply(void (*change)(standin::Settings&))
    {
        standin::Settings s = saved;
        change(s);
        standin::Settings::set(s);
    }

    standin::Settings saved;
};

TEST_F(CvutilsTest, PlatformVariantTable)
{
    struct Case {
        const char* name;
        int platform;
        bool tx900;
    };
    // Only the exact names "MAVE" and "PERISTAL" count as TX900. The match is case-sensitive, so
    // "mave" lands on 4, the same as an unknown or empty name.
    const Case cases[] = {
        {"Vistrel", 0, false}, {"MAVE", 1, true},    {"Tolven", 2, false},
        {"PERISTAL", 3, true}, {"Quorbel", 4, false}, {"mave", 4, false}, {"", 4, false},
    };
    for (const Case& c : cases) {
        // Each case starts again from the snapshot, so no earlier case's name carries over.
        standin::Settings s = saved;
        s.platformName = c.name;
        standin::Settings::set(s);
        EXPECT_EQ(c.platform, cvutils::getPlatform()) << c.name;
        EXPECT_EQ(c.tx900, cvutils::isTX900Device()) << c.name;
    }
}

TEST_F(CvutilsTest, LocalityTable)
{
    struct Case {
        const char* locale;
        int locality;
    };
    // Only en-gb and en-au have their own locality; any other locale, en-us included, gives 0.
    const Case cases[] = {{"en-gb", 1}, {"en-au", 2}, {"en-us", 0}, {"fr-fr", 0}};
    for (const Case& c : cases) {
        standin::Settings s = saved;
        s.locale = c.locale;
        standin::Settings::set(s);
        EXPECT_EQ(c.locality, cvutils::getLocality()) << c.locale;
    }
}

// Player 3 is always "Guest" whatever name is stored; any other player id gives the stored name.
TEST_F(CvutilsTest, PlayerNameIsGuestForPlayerThree)
{
    apply([](standin::Settings& s) {
        s.playerId = 3;
        s.playerName = "Ada";
    });
    EXPECT_EQ("Guest", cvutils::getPlayerName());
    apply([](standin::Settings& s) {
        s.playerId = 2;
        s.playerName = "Ada";
    });
    EXPECT_EQ("Ada", cvutils::getPlayerName());
}

}  // namespace
