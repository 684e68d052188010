// The home screen's banners: the badge pop-up's queue, texts, slides, display time and reports, and
// the level-up banner's one showing per level-up flag.
#include "HudTestSupport.h"

#include <memory>
#include <string>

#include "dslib/gfx/ScreenSize.h"
#include "dslib/text/FontOverlay.h"
#include "dslib/ui/Component.h"
#include "dslib/ui/NewLabel.h"
#include "game/shell/BadgeNotifier.h"
#include "game/shell/LevelNotifier.h"

namespace {

using game::BadgeNotifier;
using game::LevelNotifier;
using game::Notifier;
using hudtest::px;

// Clip names whose starts the tests count: the badge pop-up's sound and the level-up banner's
// sound. SetUp registers both as clips so that countStarted can see them.
constexpr char const* kItemEarned = "SFX_EARNEDITEM.ogg";
constexpr char const* kLevelUp = "h_KROM_Level_Up_6.ogg";

// A 64 x 24 banner, so a slide moves the panel by 24 pixels.
char const* const kBadgeMenu = R"({
    "topMenu": {"menuProperties": {},
        "spriteObject": [{"name": "badgeBanner", "record": true, "resource": "ui/banner"},
                         {"name": "badgeIcon", "record": true, "resource": "ui/banner"}],
        "label": {"name": "badgeLabel", "record": true}}})";

// Same shape as the badge menu, but with its own object names, so each notifier's getObject
// lookups find only its own banner, icon and label.
char const* const kLevelMenu = R"({
    "topMenu": {"menuProperties": {},
        "spriteObject": [{"name": "levelBanner", "record": true, "resource": "ui/banner"},
                         {"name": "bannerIcon", "record": true, "resource": "ui/banner"}],
        "label": {"name": "bannerLabel", "record": true}}})";

// Builds the assets both notifiers load: 64 x 24 banner sprites, three badge icons, texts for two
// badges and the two menus. It also resets the level-up flag and the slot's badge info, so no test
// sees state left by another.
class NotifierTest : public hudtest::HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        // The slide distance of 24 and the level banner's x of 64, both checked below, come from
        // these sizes.
        addSprites({"ui/banner"}, 64, 24);
        addSprites({"ui/badges/BadgePopup/BADGE_3", "ui/badges/BadgePopup/BADGE_4", "ui/badges/BadgePopup/BADGE_8"});
        // Only BADGE_3 and BADGE_8 get texts. Badge index 7 (BADGE_8, since getBadgeStringId is
        // one-based) therefore reads "Eighth", and index 3 (BADGE_4) falls back to a text starting
        // with "Missing".
        m_labels.addTable("gamestrings", {ui_test::LabelScope::language("english", "BADGE_3 Third\nBADGE_8 Eighth\n")});
        addMenu("AchievementNotification", kBadgeMenu);
        addMenu("Notification_LevelUp", kLevelMenu);
        for (char const* clip : {kItemEarned, kLevelUp}) {
            this->clip(clip, 100);
        }
        // ms_userJustLeveledUp is a static shared by every LevelNotifier. It is cleared here and
        // again in TearDown, because a flag left raised would make the next test's banner show.
        LevelNotifier::ms_userJustLeveledUp = false;
        // The notifier reports shown badges into this slot, so starting from a default BadgeInfo
        // lets tests compare the shown mask exactly.
        slot().badgeInfo = game::achievements::BadgeInfo();
    }
    void TearDown() override
    {
        LevelNotifier::ms_userJustLeveledUp = false;
        HudFixture::TearDown();
    }

    // One frame as the achievements interface and the scene give it: the notifier's update, then the
    // effects of its panel.
    static void step(Notifier& notifier, unsigned count = 1)
    {
        for (unsigned i = 0; i < count; ++i) {
            notifier.update();
            notifier.getPanel()->runEffects();
        }
    }
    // Frames until the state changes; the count of frames taken.
    static unsigned stepUntilChange(Notifier& notifier)
    {
        // The 1000-frame cap stops a stuck state from hanging the test. The count includes the
        // frame that made the change, so 180 means the 180th update left the state.
        Notifier::NotificationState const from = notifier.getNotifState();
        unsigned frames = 0;
        while (notifier.getNotifState() == from && frames < 1000) {
            step(notifier);
            ++frames;
        }
        return frames;
    }
    static game::achievements::BadgeInfo info(uint32_t unlocked, uint32_t shown)
    {
        // Bit n of each mask stands for badge index n, so info(1u << 7, 0) is badge 8 unlocked and
        // not yet shown.
        game::achievements::BadgeInfo i;
        i.unlocked = unlocked;
        i.shown = shown;
        return i;
    }
    // Only the top screen is checked; both menus are defined under "topMenu".
    static bool visible(Notifier const& n) { return n.isVisible(dslib::GenericMenu::TOP_SCREEN); }
    static std::wstring labelText(BadgeNotifier const& n)
    {
        // Returns "?" when the label or its overlay is missing, so the text expectation fails
        // instead of dereferencing null.
        auto* label = dynamic_cast<dslib::NewLabel*>(n.getObject("badgeLabel"));
        return label != nullptr && label->getOverlay() != nullptr ? label->getOverlay()->getText() : L"?";
    }
};

TEST_F(NotifierTest, TwoBadgesSlideInOneAfterAnotherHighestFirst)
{
    BadgeNotifier notifier;
    EXPECT_FALSE(visible(notifier));
    // Priorities of the panel and its three children, checked before any activation.
    EXPECT_EQ(notifier.getPanel()->getPriority(), 200);
    EXPECT_EQ(notifier.getObject("badgeBanner")->getPriority(), 210);
    EXPECT_EQ(notifier.getObject("badgeIcon")->getPriority(), 225);
    EXPECT_EQ(notifier.getObject("badgeLabel")->getPriority(), 230);

    // Bits 3 and 7 are unlocked and none are shown, so two badges differ. The higher index, 7, is
    // taken first.
    slot().badgeInfo = info(1u << 3 | 1u << 7, 0);
    notifier.activateNotifier(slot().badgeInfo);
    EXPECT_TRUE(visible(notifier));
    EXPECT_EQ(notifier.getNotifState(), Notifier::NS_SLIDE_IN);
    EXPECT_EQ(notifier.getCurrentBadge(), 7u);
    EXPECT_EQ(labelText(notifier), L"Eighth");
    EXPECT_TRUE(shows(dynamic_cast<dslib::NewSpriteObject*>(notifier.getObject("badgeIcon")),
                      "/ui/badges/BadgePopup/BADGE_8"));

    // Counted from here, so only sounds started after activation count; one sound is expected per
    // badge as it reaches showing.
    long const sounds = countStarted(kItemEarned);
    stepUntilChange(notifier);
    EXPECT_EQ(notifier.getNotifState(), Notifier::NS_SHOWING);
    EXPECT_EQ(notifier.getPanel()->getPosition().y, px(-24)) << "slid up by the banner's height";
    EXPECT_EQ(countStarted(kItemEarned) - sounds, 1);
    // Still unreported while showing: the bit is added to shown only when the slide-out begins.
    EXPECT_EQ(slot().badgeInfo.shown, 0u);

    // 180 updates at normal frame time; the doubled-frame-time test below expects 90.
    EXPECT_EQ(stepUntilChange(notifier), 180u) << "three seconds of 60 Hz ticks";
    EXPECT_EQ(notifier.getNotifState(), Notifier::NS_SLIDE_OUT);
    EXPECT_EQ(slot().badgeInfo.shown, 1u << 7) << "reported as its slide-out starts";

    stepUntilChange(notifier);
    EXPECT_EQ(notifier.getNotifState(), Notifier::NS_SLIDE_IN) << "done, and the next badge follows at once";
    EXPECT_EQ(notifier.getCurrentBadge(), 3u);
    // The next slide-in starts from where the last slide-out left the panel.
    EXPECT_EQ(notifier.getPanel()->getPosition().y, px(24)) << "slid out below its rest place";
    EXPECT_EQ(labelText(notifier).find(L"Missing"), 0u) << "badge 3 has no string (the font lacks its colon)";

    // Three more changes: slide-in to showing, showing to slide-out, and slide-out to idle once
    // the queue is empty.
    stepUntilChange(notifier);
    stepUntilChange(notifier);
    stepUntilChange(notifier);
    EXPECT_EQ(notifier.getNotifState(), Notifier::NS_IDLE);
    EXPECT_EQ(slot().badgeInfo.shown, 1u << 3 | 1u << 7);
    EXPECT_FALSE(visible(notifier));
    EXPECT_EQ(countStarted(kItemEarned) - sounds, 2);
}

TEST_F(NotifierTest, OnlyBadgesWhoseBitsDifferAreQueued)
{
    // first is the highest bit where unlocked and shown differ, and queued holds the rest. For
    // example, 0b100 against 0b010 differ in bits 2 and 1, giving first 2 and queued {1}; equal
    // masks give kNoBadge.
    struct Case {
        uint32_t unlocked, shown;
        std::vector<uint32_t> queued;  // after the first has been taken
        uint32_t first;
    } const cases[] = {
        {0b101, 0b001, {}, 2},
        {0b100, 0b010, {1}, 2},  // a bit shown but not unlocked is queued as well
        {0b111, 0b111, {}, BadgeNotifier::kNoBadge},
        {0, 0b11, {}, BadgeNotifier::kNoBadge},
    };
    for (Case const& c : cases) {
        BadgeNotifier notifier;
        notifier.activateNotifier(info(c.unlocked, c.shown));
        EXPECT_EQ(notifier.getCurrentBadge(), c.first) << c.unlocked << " " << c.shown;
        EXPECT_EQ(notifier.getBadgeQueue(), c.queued);
        EXPECT_EQ(notifier.isIdle(), c.first == BadgeNotifier::kNoBadge);
        EXPECT_EQ(visible(notifier), !notifier.isIdle());
        if (!notifier.isIdle()) {
            // A new badge at bit 9 would otherwise be taken first, since it is the highest bit.
            notifier.activateNotifier(info(1u << 9, 0));
            EXPECT_EQ(notifier.getCurrentBadge(), c.first) << "a busy notifier ignores another activation";
        }
    }
    // getBadgeStringId is one-based: index 0 gives BADGE_1 and index 24 gives BADGE_25.
    EXPECT_EQ(BadgeNotifier::getBadgeStringId(0), "BADGE_1");
    EXPECT_EQ(BadgeNotifier::getBadgeStringId(24), "BADGE_25");
}

TEST_F(NotifierTest, HaltingDuringTheSlideInReportsTheBadgeAndRestsThePanel)
{
    BadgeNotifier notifier;
    notifier.activateNotifier(info(1u << 2, 0));
    // Five frames leave the panel mid-slide, away from its rest y of 0, so the halt's reset is
    // visible.
    step(notifier, 5);
    EXPECT_NE(notifier.getPanel()->getPosition().y, 0);
    notifier.haltNotifier();
    EXPECT_TRUE(notifier.isIdle());
    EXPECT_EQ(slot().badgeInfo.shown, 1u << 2);
    EXPECT_EQ(notifier.getPanel()->getPosition().y, 0);
    EXPECT_FALSE(visible(notifier));
    // A second halt on an idle notifier leaves it idle.
    notifier.haltNotifier();
    EXPECT_TRUE(notifier.isIdle());
}

TEST_F(NotifierTest, DoubleFrameTimeHalvesTheUpdatesOnShow)
{
    BadgeNotifier notifier;
    notifier.activateNotifier(info(1u << 4, 0));
    // The scope doubles the frame time for the rest of the test. The display then ends after 90
    // updates, so display time is counted in time rather than in frames.
    sprite_test::FrameTimeScope doubled(2);
    stepUntilChange(notifier);
    ASSERT_EQ(notifier.getNotifState(), Notifier::NS_SHOWING);
    EXPECT_EQ(stepUntilChange(notifier), 90u);
}

TEST_F(NotifierTest, BannersArePlacedOnceOnTheFirstUpdate)
{
    BadgeNotifier badges;
    LevelNotifier levels;
    dslib::Object* badgeBanner = badges.getObject("badgeBanner");
    dslib::Object* levelBanner = levels.getObject("levelBanner");
    EXPECT_EQ(badgeBanner->getPosition().x, 0);
    // The first update places each banner: the badge banner at the screen's width and height, the
    // level banner at its own width across and the screen's height down.
    badges.update();
    levels.update();
    EXPECT_EQ(badgeBanner->getPosition().x, px(dslib::LCD_WIDTH));
    EXPECT_EQ(badgeBanner->getPosition().y, px(dslib::LCD_HEIGHT));
    EXPECT_EQ(levelBanner->getPosition().x, px(64)) << "the banner's width";
    EXPECT_EQ(levelBanner->getPosition().y, px(dslib::LCD_HEIGHT));

    // The banner is moved to the origin so that any later placement would show.
    badgeBanner->setPosition(dslib::basic_sVector<int>());
    badges.activateNotifier(info(1, 0));
    badges.update();
    EXPECT_EQ(badgeBanner->getPosition().x, 0) << "not placed again on an activation";
}

TEST_F(NotifierTest, OneLevelBannerPerLevelUpFlag)
{
    LevelNotifier notifier;
    EXPECT_EQ(notifier.getClassId(), LevelNotifier::ID);
    EXPECT_NE(LevelNotifier::ID, BadgeNotifier::ID);
    // Two level-ups before the banner shows raise the one flag.
    LevelNotifier::ms_userJustLeveledUp = true;
    // Raising the flag twice still gives a single flag and a single banner.
    LevelNotifier::ms_userJustLeveledUp = true;
    notifier.activateNotifier();
    EXPECT_TRUE(visible(notifier));
    long const sounds = countStarted(kLevelUp);
    stepUntilChange(notifier);
    EXPECT_EQ(notifier.getNotifState(), Notifier::NS_SHOWING);
    EXPECT_EQ(countStarted(kLevelUp) - sounds, 1);
    EXPECT_EQ(stepUntilChange(notifier), 180u);
    // The flag stays raised through the display and is cleared only when the banner finishes.
    EXPECT_TRUE(LevelNotifier::ms_userJustLeveledUp);
    stepUntilChange(notifier);
    EXPECT_TRUE(notifier.isIdle()) << "done leads straight to idle";
    EXPECT_FALSE(LevelNotifier::ms_userJustLeveledUp);
    EXPECT_FALSE(visible(notifier));

    // A halt during the slide-in clears the flag too: that level-up is not shown again.
    LevelNotifier::ms_userJustLeveledUp = true;
    notifier.activateNotifier();
    // Three frames keep the banner in its slide-in, so the second activation below meets a busy
    // banner.
    step(notifier, 3);
    notifier.activateNotifier();
    EXPECT_EQ(notifier.getNotifState(), Notifier::NS_SLIDE_IN) << "a busy banner ignores an activation";
    notifier.haltNotifier();
    EXPECT_TRUE(notifier.isIdle());
    EXPECT_FALSE(LevelNotifier::ms_userJustLeveledUp);
    EXPECT_EQ(notifier.getPanel()->getPosition().y, 0);
}

}  // namespace
