// The version block: reading version.txt (sizes, prefix, tags, trimming, numbers), the timestamp
// text, and the developer's version line under a screen root.
#include "dslib/core/Version.h"

#include "dslib/gfx/Screen.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/gfx/Screens.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/text/FontObject.h"
#include "gfx/GfxTestSupport.h"
#include "platform/TempDir.h"
#include "standin/Settings.h"
#include "text/TextTestSupport.h"

#include <gtest/gtest.h>

namespace {

using dslib::Version;

// Each read overwrites version.txt in this test's temporary folder and builds a Version from it,
// so every case parses only its own bytes.
class VersionTest : public ::testing::Test {
protected:
    Version read(const std::string& bytes) { return Version(m_dir.write("version.txt", bytes)); }

    TempDir m_dir;
};

TEST_F(VersionTest, TheBlocksFieldsAreReadTrimmedAndCut)
{
    // Fields follow the "[VERSIONBLOCK|" prefix as a tag letter and a value, each ending in '|'. B
    // is the build number, V the version, M the build machine and T the timestamp in seconds.
    // Spaces around a value are trimmed.
    const Version v = read("[VERSIONBLOCK|B1234|V 2.0.1 |Mbuildbox|T1309442700|]");
    EXPECT_EQ(v.GetBuildNumber(), 1234u);
    EXPECT_STREQ(v.GetVersion(), "2.0.1");
    EXPECT_STREQ(v.GetBuildMachine(), "buildbox");
    EXPECT_EQ(v.GetTimestamp(), 1309442700u);
    EXPECT_STREQ(v.GetTimestampString(), "2011-06-30 09:05");
    EXPECT_STREQ(v.GetType(), "SHIPPING Rom");

    const struct {
        const char* what;
        std::string file;
        unsigned build;
        const char* version;
    } cases[] = {
        {"a long version keeps 15 characters", "[VERSIONBLOCK|V12345678901234567890|B5|]", 5, "123456789012345"},
        {"an unknown tag is skipped", "[VERSIONBLOCK|V1|Xzz|B6|]", 6, "1"},
        {"a later tag replaces", "[VERSIONBLOCK|B1|V1|B2|V2|]", 2, "2"},
        {"a zero byte ends the fields", std::string("[VERSIONBLOCK|B1|V1|\0B2|", 24), 1, "1"},
        {"a tag without its bar is empty", "[VERSIONBLOCK|B8|Vabc", 8, ""},
        {"numbers: spaces trimmed", "[VERSIONBLOCK|B 42 |]", 42, ""},
        {"numbers: not digits", "[VERSIONBLOCK|B4x|]", 0, ""},
        {"numbers: a sign", "[VERSIONBLOCK|B-5|]", 0, ""},
        {"numbers: past 32 bits", "[VERSIONBLOCK|B4294967296|]", 0, ""},
        {"numbers: the largest", "[VERSIONBLOCK|B4294967295|]", 4294967295u, ""},
        {"wrong prefix", "[VERSIONBLOCKS|B1|V1|]", 0, ""},
        {"127 bytes", "[VERSIONBLOCK|B3|V7|]" + std::string(127 - 21, ' '), 3, "7"},
        {"128 bytes", "[VERSIONBLOCK|B3|V7|]" + std::string(128 - 21, ' '), 0, ""},
        {"15 bytes", "[VERSIONBLOCK|B", 0, ""},
    };
    // A number reads 0 unless it is plain decimal digits within 0..4294967295.
    // "[VERSIONBLOCK|B3|V7|]" is 21 bytes, padded with spaces to 127 bytes it still parses, but at
    // 128 bytes nothing is read. The 15-byte file, the prefix plus one tag letter, also gives
    // nothing.
    for (const auto& c : cases) {
        const Version v = read(c.file);
        EXPECT_EQ(v.GetBuildNumber(), c.build) << c.what;
        EXPECT_STREQ(v.GetVersion(), c.version) << c.what;
    }

    // A missing file gives zero and empty strings instead of failing.
    const Version missing(m_dir.path() + "none.txt");
    EXPECT_EQ(missing.GetBuildNumber(), 0u);
    EXPECT_STREQ(missing.GetBuildMachine(), "");
    EXPECT_STREQ(missing.GetTimestampString(), "");
    EXPECT_EQ(Version::Instance(), Version::Instance());
}

// The text is wall-clock time five hours behind UTC. 946702800 shows as 2000-01-01 00:00, and
// adding 59 days reaches 2000-02-29, so 2000 is counted as a leap year. Values past 2099-12-31
// 23:59 show that same minute, and so does one second before the start, which wraps.
TEST_F(VersionTest, TimestampsCountFromTheYear2000FiveHoursBehindUtc)
{
    const struct {
        unsigned seconds;
        const char* text;
    } cases[] = {
        {946702800u, "2000-01-01 00:00"},
        {946702801u, "2000-01-01 00:00"},
        {946702800u + 59 * 86400, "2000-02-29 00:00"},
        {946702800u + 366 * 86400 - 60, "2000-12-31 23:59"},
        {946702800u + 366 * 86400, "2001-01-01 00:00"},
        {1309442700u, "2011-06-30 09:05"},
        {1330560000u, "2012-02-29 19:00"},
        {4102462799u, "2099-12-31 23:59"},
        {4102462800u, "2099-12-31 23:59"},
        {946702799u, "2099-12-31 23:59"},  // earlier wraps past the end
    };
    for (const auto& c : cases) {
        const Version v = read("[VERSIONBLOCK|T" + std::to_string(c.seconds) + "|]");
        EXPECT_STREQ(v.GetTimestampString(), c.text) << c.seconds;
        // A second call must give the same text as the first.
        EXPECT_STREQ(v.GetTimestampString(), c.text) << "kept: " << c.seconds;
    }
}

class VersionDisplayTest : public VersionTest {
protected:
    // Display needs the small UI font and the one-pixel "debug/versionbackingcolor" sprite it
    // stretches into the backing. The settings are saved here because setDeveloper changes the
    // global settings, and the destructor puts them back.
    VersionDisplayTest()
    {
        m_saved = standin::Settings::current();
        m_fonts.addFont("/fonts/smallui.fnt", text_test::fontBytes(text_test::metricFont()));
        sprite_test::SpriteRecipe pixel;
        pixel.frames.push_back(sprite_test::FrameRecipe{1, 0, 0, 1, 1});
        m_fonts.resources().factory().add("debug/versionbackingcolor", pixel);
    }
    ~VersionDisplayTest() override { standin::Settings::set(m_saved); }

    static void setDeveloper(bool on)
    {
        standin::Settings s = standin::Settings::current();
        s.developer = on;
        standin::Settings::set(s);
    }

    standin::Settings m_saved;
    text_test::FontScope m_fonts;
};

TEST_F(VersionDisplayTest, TheLineShowsOnlyForDevelopers)
{
    const Version v = read("[VERSIONBLOCK|B1234|V2.0.1|Mbuildbox|T1309442700|]");
    dslib::Object parent;
    setDeveloper(false);
    // With the developer setting off, display adds no children.
    v.display(&parent);
    EXPECT_TRUE(parent.getChildren().empty());

    setDeveloper(true);
    v.display(&parent);
    // The children come in this order: white text, black shadow, backing sprite.
    ASSERT_EQ(parent.getChildren().size(), 3u);
    auto it = parent.getChildren().begin();
    auto* white = dynamic_cast<dslib::FontObject*>(*it++);
    auto* shadow = dynamic_cast<dslib::FontObject*>(*it++);
    auto* backing = dynamic_cast<dslib::NewSpriteObject*>(*it);
    ASSERT_TRUE(white && shadow && backing);

    // Positions are fixed point with 4096 per pixel, so x 5 is 20480. Priorities fall from 32001
    // to 31999, putting the text above its shadow and the shadow above the backing. The shadow
    // sits one pixel right and one pixel down.
    const int y = 192 - 16;  // two screens, not upright
    const struct {
        dslib::Object* object;
        int priority, x, y;
    } placed[] = {{white, 32001, 5, y}, {shadow, 32000, 6, y + 1}, {backing, 31999, 0, y}};
    for (const auto& p : placed) {
        EXPECT_EQ(p.object->getPriority(), p.priority);
        EXPECT_EQ(p.object->getPosition().x, p.x * 4096) << p.priority;
        EXPECT_EQ(p.object->getPosition().y, p.y * 4096) << p.priority;
        EXPECT_TRUE(p.object->hasFlags(dslib::Object::FLAG_OWNED));
        EXPECT_EQ(p.object->getFirstCameraIndex(), 0);
        EXPECT_EQ(p.object->getSwappedCameraIndex(), 0);
    }
    EXPECT_EQ(white->getColor(), 0x7FFF);
    EXPECT_EQ(shadow->getColor(), 0);
    ASSERT_NE(white->getOverlay(), nullptr);
    // The metric font lacks the punctuation: it shows as "?".
    EXPECT_EQ(white->getOverlay()->getText(), L"1234 ?rev?2?0?1 buildbox?2011-06-30 09?05?");
    EXPECT_EQ(shadow->getOverlay()->getText(), white->getOverlay()->getText());
    // The backing is stretched to the line's width plus 5 pixels and to 16 pixels high.
    EXPECT_EQ(backing->getScale().x, (white->getOverlay()->getLineWidth(0) + 5) * 4096);
    EXPECT_EQ(backing->getScale().y, 16 * 4096);

    // Without a build number the line starts at "(rev:".
    const Version bare = read("[VERSIONBLOCK|V3|]");
    // This block has no B field, so the line holds only the version part.
    dslib::Object other;
    bare.display(&other);
    ASSERT_FALSE(other.getChildren().empty());
    EXPECT_EQ(static_cast<dslib::FontObject*>(other.getChildren().front())->getOverlay()->getText(),
              L"?rev?3 ??");
}

TEST_F(VersionDisplayTest, WithoutAParentTheScreenFlagChoosesTheRoot)
{
    setDeveloper(true);
    const Version v = read("[VERSIONBLOCK|B1|]");
    dslib::Screens screens;
    gfx_test::ScopedSlot<dslib::Screens> slot(theDSLib.m_pScreens, &screens);
    const int savedHeight = dslib::LCD_HEIGHT;
    dslib::LCD_HEIGHT = 240;
    const struct {
        dslib::Screens::ScreensConfig config;
        uint32_t upright;
        bool topIsMain;
        bool onTop;
        int y;
    } cases[] = {
        {dslib::Screens::CONFIG_SINGLE, 0, true, true, 240 - 16},
        {dslib::Screens::CONFIG_0, 0, true, true, 192 - 16},
        {dslib::Screens::CONFIG_0, 1, false, false, 256 - 16},
    };
    for (const auto& c : cases) {
        screens.m_config = c.config;
        screens.m_rotatedLayout = c.upright;
        screens.m_topScreen->m_mainScreen = c.topIsMain;
        // Both roots are cleared in each case, so the child counts come from this display call
        // only.
        screens.m_topScreen->clear();
        screens.m_bottomScreen->clear();
        v.display(nullptr);
        dslib::Object* root = c.onTop ? screens.m_topScreen : screens.m_bottomScreen;
        dslib::Object* otherRoot = c.onTop ? screens.m_bottomScreen : screens.m_topScreen;
        ASSERT_EQ(root->getChildren().size(), 3u) << c.y;
        EXPECT_TRUE(otherRoot->getChildren().empty());
        EXPECT_EQ(root->getChildren().front()->getPosition().y, c.y * 4096);
    }
    // The roots are emptied while screens still exists, and the global LCD_HEIGHT is restored for
    // later tests.
    screens.m_topScreen->clear();
    screens.m_bottomScreen->clear();
    dslib::LCD_HEIGHT = savedHeight;
}

}  // namespace
