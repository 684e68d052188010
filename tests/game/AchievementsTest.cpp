// The badge tracker: badges earned through goals, written to the save and to the platform's profile,
// track events in the usage log, the single-fire rules, and which notifier the home screen starts.
#include "GameTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include "QRX.h"
#include "game/shell/AchievementGoals.h"
#include "game/shell/GameImpl.h"
#include "game/shell/Globals.h"
#include "game/shell/LevelNotifier.h"
#include "game/shell/Player.h"
#include "game/states/HomeState.h"
#include "game/states/PartyState.h"

namespace gametest {
namespace {

using game::achievements::BadgeId;

uint32_t bits(std::initializer_list<BadgeId> badges)
{
    uint32_t word = 0;
    for (BadgeId badge : badges) {
        word |= 1u << badge;
    }
    return word;
}

class Achievements : public SaveFixture {
protected:
    void SetUp() override
    {
        SaveFixture::SetUp();
        startGame();
    }

    game::AchievementsInterface& tracker() { return *m_tracker; }
    uint32_t unlocked() { return slot().badgeInfo.unlocked; }
    // The platform profile's badges (numbers 1 to 25), sorted.
    std::vector<uint32_t> profileBadges() const
    {
        std::vector<uint32_t> badges = QRX::CPlayerProfile(1).GetBadges();
        std::sort(badges.begin(), badges.end());
        return badges;
    }
    // The unlocked word as the save file holds it now.
    uint32_t savedUnlocked() const { return wordAt(readSave(), kSlotOffset + 1704); }
};

TEST_F(Achievements, PlaythroughsEarnTheirBadgesAndTheSixthAreaEarnsBadgeTwentyFourOnce)
{
    const size_t logStart = usageLog().size();
    tracker().updateMgPlaythroughGoals(DU);
    EXPECT_EQ(unlocked(), bits({4}));
    EXPECT_EQ(slot().homeArea.areasPlayed, 1u << 3);
    EXPECT_EQ(profileBadges(), (std::vector<uint32_t>{5}));
    // Playthrough notes do not save.
    EXPECT_EQ(savedUnlocked(), 0u);
    for (int play = 2; play <= 5; ++play) {
        tracker().updateMgPlaythroughGoals(DU);
    }
    EXPECT_EQ(unlocked(), bits({4, 5}));

    tracker().updateMgPlaythroughGoals(NONE);
    tracker().updateMgPlaythroughGoals(RR);
    tracker().updateMgPlaythroughGoals(BB);
    tracker().updateMgPlaythroughGoals(BD);
    tracker().noteWhirranixFound();
    EXPECT_EQ(unlocked(), bits({1, 4, 5, 7, 10}));
    EXPECT_EQ(usageLog().size(), logStart);
    tracker().notePartyTimePlaythrough();
    EXPECT_EQ(unlocked(), bits({1, 4, 5, 7, 10, 24}));
    EXPECT_EQ(savedUnlocked(), unlocked());
    EXPECT_EQ(profileBadges(), (std::vector<uint32_t>{2, 5, 6, 8, 11, 25}));
    // Once badge 24 is earned no note tracks event 25 (achievement 26) again.
    tracker().notePartyTimePlaythrough();
    tracker().updateMgPlaythroughGoals(RR);
    tracker().noteWhirranixFound();
    const std::vector<std::string> log = usageLog();
    EXPECT_EQ(std::vector<std::string>(log.begin() + static_cast<long>(logStart), log.end()),
              (std::vector<std::string>{achievementLine(26)}));
}

TEST_F(Achievements, GoalsAreSeededFromTheSlotWhenBound)
{
    slot().minigames[BB].playthroughs = 4;
    slot().homeArea.petTaps = 4;
    slot().party.numStickersPlaced = 7;
    slot().answerStreaks.streaks[0] = 3;
    slot().badgeInfo.unlocked = bits({14});
    tracker().init();
    struct Case {
        BadgeId badge;
        game::achievements::GoalCategory category;
        bool exists;
        uint32_t count, target;
    };
    using namespace game::achievements;
    const Case cases[] = {
        {10, GOAL_MG_PLAYTHROUGHS, true, 4, 1}, {11, GOAL_MG_PLAYTHROUGHS, true, 4, 5},
        {12, GOAL_MG_PLAYTHROUGHS, true, 4, 10}, {4, GOAL_MG_PLAYTHROUGHS, true, 0, 1},
        {18, GOAL_HOME_SCREEN, true, 4, 5},     {21, GOAL_PARTY_ROOM, true, 7, 10},
        {13, GOAL_MG_QUESTION_STREAKS, true, 3, 5},
        // An earned streak badge gets no goal; a badge is looked up in its own category only.
        {14, GOAL_MG_QUESTION_STREAKS, false, 0, 0}, {18, GOAL_PARTY_ROOM, false, 0, 0},
        {25, GOAL_HOME_SCREEN, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.badge) + "/" + std::to_string(c.category));
        Ref<BaseGoal> goal = tracker().getGoalForBadge(c.badge, c.category);
        ASSERT_EQ(static_cast<bool>(goal), c.exists);
        if (goal) {
            EXPECT_EQ(goal->m_count, c.count);
            EXPECT_EQ(goal->m_target, c.target);
        }
    }
    // The fifth butterfly-bows play earns badge 11; the first-play goal was complete from the start
    // and is skipped, so badge 10 is not earned here.
    tracker().updateMgPlaythroughGoals(BB);
    EXPECT_EQ(unlocked(), bits({11, 14}));
    EXPECT_FALSE(tracker().isAchievementUnlocked(10));
}

TEST_F(Achievements, FirstTryStreaksCountAcrossPlaysAndAWrongAnswerStartsOver)
{
    using Answers = std::vector<game::QuestionResponse>;
    const game::AnswerId ok = game::ANSWER_CORRECT;
    const game::AnswerId wrong = game::ANSWER_WRONG;
    Answers first = {{1, ok}, {2, ok}, {3, wrong}, {4, ok}, {5, ok}};
    tracker().updateMgQuestionStreakGoals(RR, &first);
    EXPECT_EQ(save().getCurStreak(0), 2u);
    EXPECT_EQ(save().getCurStreak(1), 2u);
    Answers second = {{6, ok}, {7, ok}, {8, ok}};
    tracker().updateMgQuestionStreakGoals(DU, &second);
    EXPECT_EQ(unlocked(), bits({13}));
    EXPECT_EQ(save().getCurStreak(0), 5u);

    // With badge 13 earned, badge 14's goal is the first incomplete one and counts in streak byte 0.
    Answers third = {{9, ok}, {10, ok}, {11, ok}, {12, ok}, {13, ok}};
    tracker().updateMgQuestionStreakGoals(BB, &third);
    EXPECT_EQ(unlocked(), bits({13, 14}));
    EXPECT_EQ(save().getCurStreak(0), 10u);
    EXPECT_EQ(save().getCurStreak(1), 5u);

    // Nothing for a type beyond the minigames or without answers.
    tracker().updateMgQuestionStreakGoals(NONE, &third);
    tracker().updateMgQuestionStreakGoals(RR, nullptr);
    EXPECT_EQ(save().getCurStreak(0), 10u);
}

TEST_F(Achievements, HomeAndPartyNotesEarnTheirBadgesAndSave)
{
    struct Case {
        const char* what;
        std::function<void()> note;
        uint32_t unlockedAfter;
        bool saves;
    };
    const Case cases[] = {
        {"first pet tap", [&] { tracker().noteTobbleTap(); }, bits({17}), true},
        {"fifth pet tap",
         [&] {
             for (int tap = 0; tap < 4; ++tap) tracker().noteTobbleTap();
         },
         bits({17, 18}), true},
        {"fifth clock bird",
         [&] {
             for (int find = 0; find < 5; ++find) tracker().noteWhirranixFound();
         },
         bits({15, 17, 18}), true},
        {"home screen hero",
         [&] {
             slot().homeArea.charactersTouched = 0x0F;
             slot().homeArea.interactablesTouched = 0x7F;
             slot().homeArea.areaButtonsTouched = 0x0F;
             tracker().updateHomeScreenHeroGoal();
         },
         bits({0, 15, 17, 18}), true},
        {"party preparation", [&] { save().setHasVisitedPartyDeco(); }, bits({0, 15, 17, 18, 19}), false},
        {"five stickers", [&] { save().setNumStickersPlaced(5); }, bits({0, 15, 17, 18, 19, 20}), true},
        {"ten stickers", [&] { save().setNumStickersPlaced(12); }, bits({0, 15, 17, 18, 19, 20, 21}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t savedBefore = savedUnlocked();
        c.note();
        EXPECT_EQ(unlocked(), c.unlockedAfter);
        EXPECT_EQ(savedUnlocked(), c.saves ? c.unlockedAfter : savedBefore);
    }
    EXPECT_EQ(slot().homeArea.petTaps, 5u);
    EXPECT_EQ(slot().homeArea.clockBirdFinds, 5u);
    EXPECT_EQ(slot().homeArea.areasPlayed, 1u << 5);
    // With both pet badges earned, taps are no longer counted.
    tracker().noteTobbleTap();
    EXPECT_EQ(slot().homeArea.petTaps, 5u);
    EXPECT_EQ(profileBadges(), (std::vector<uint32_t>{1, 16, 18, 19, 20, 21, 22}));
}

TEST_F(Achievements, ABadgeTheProfileRefusesStaysLockedAndIsTriedAgain)
{
    // A folder where the profile keeps its badges: the profile cannot store any.
    const std::string badgeFile = m_folder.path() + "1/badges.json";
    ASSERT_TRUE(std::filesystem::create_directories(badgeFile));
    tracker().noteTobbleTap();
    std::filesystem::remove(badgeFile);
    EXPECT_EQ(unlocked(), 0u);
    EXPECT_TRUE(profileBadges().empty());
    EXPECT_EQ(slot().homeArea.petTaps, 1u);
    // The next look at the complete goal earns it.
    tracker().noteTobbleTap();
    EXPECT_EQ(unlocked(), bits({17}));
    EXPECT_EQ(profileBadges(), (std::vector<uint32_t>{18}));

    // An unlock without a profile or beyond the badges changes nothing.
    tracker().unlockAchievement(3, Ref<QRX::CPlayerProfile>());
    tracker().unlockAchievement(25, Ref<QRX::CPlayerProfile>(new QRX::CPlayerProfile(1)));
    EXPECT_EQ(unlocked(), bits({17}));
    EXPECT_EQ(tracker().getAchievementUnlockCount(), 1u);
}

TEST_F(Achievements, TrackEventsAreLoggedAndSingleFireEventsNoted)
{
    game::Player player;
    the.m_pPlayer = &player;
    const size_t logStart = usageLog().size();
    for (game::achievements::TrackEventId event : {0u, 25u, 28u, 32u, 33u, 1000u}) {
        tracker().trackEvent(event);
    }
    // Event 26 goes through the milestone store: logged once, however often it is tracked.
    tracker().trackEvent(26);
    EXPECT_TRUE(tracker().hasSingleFireTrackEvent(26));
    tracker().resetSingleFireTrackEvent(26);
    tracker().trackEvent(26);
    EXPECT_TRUE(tracker().hasSingleFireTrackEvent(26));
    tracker().trackEvent(27);
    tracker().trackEvent(27);
    the.m_pPlayer = nullptr;
    const std::vector<std::string> log = usageLog();
    EXPECT_EQ(std::vector<std::string>(log.begin() + static_cast<long>(logStart), log.end()),
              (std::vector<std::string>{achievementLine(1), achievementLine(26), achievementLine(29),
                                        achievementLine(33), achievementLine(27), achievementLine(28),
                                        achievementLine(28)}));
    EXPECT_EQ(slot().singleFireEvents, 0x6u);

    struct Case {
        game::achievements::TrackEventId event;
        bool singleFire;
    };
    for (const Case& c : {Case{25, false}, Case{26, true}, Case{27, true}, Case{28, false}, Case{0, false}}) {
        SCOPED_TRACE(c.event);
        EXPECT_EQ(tracker().isSingleFireTrackEvent(c.event), c.singleFire);
        EXPECT_EQ(tracker().hasSingleFireTrackEvent(c.event), c.singleFire);
        tracker().resetSingleFireTrackEvent(c.event);
        EXPECT_FALSE(tracker().hasSingleFireTrackEvent(c.event));
        tracker().noteSingleFireTrackEvent(c.event);
        EXPECT_EQ(tracker().hasSingleFireTrackEvent(c.event), c.singleFire);
    }
    EXPECT_EQ(slot().singleFireEvents, 0x6u);
}

TEST_F(Achievements, AnUnboundTrackerEarnsAndRecordsNothing)
{
    game::AchievementsInterface unbound;
    the.m_pAchievements = &unbound;
    unbound.updateMgPlaythroughGoals(DU);
    unbound.noteTobbleTap();
    unbound.unlockAchievement(4, Ref<QRX::CPlayerProfile>(new QRX::CPlayerProfile(1)));
    unbound.noteBadgeNotification(4);
    unbound.noteSingleFireTrackEvent(26);
    the.m_pAchievements = m_tracker.get();
    EXPECT_FALSE(unbound.isAchievementUnlocked(4));
    EXPECT_TRUE(unbound.hasBadgeBeenDisplayed(4));
    EXPECT_FALSE(unbound.hasSingleFireTrackEvent(26));
    EXPECT_EQ(unbound.getAchievementUnlockCount(), 0u);
    EXPECT_TRUE(profileBadges().empty());
    EXPECT_EQ(slot().badgeInfo.unlocked, 0u);
    EXPECT_EQ(slot().badgeInfo.shown, 0u);
    EXPECT_EQ(slot().singleFireEvents, 0u);

    // Bound: the shown bits answer, badges beyond 24 count as displayed.
    tracker().noteBadgeNotification(4);
    tracker().noteBadgeNotification(25);
    EXPECT_EQ(slot().badgeInfo.shown, bits({4}));
    EXPECT_TRUE(tracker().hasBadgeBeenDisplayed(4));
    EXPECT_FALSE(tracker().hasBadgeBeenDisplayed(5));
    EXPECT_TRUE(tracker().hasBadgeBeenDisplayed(25));
}

// The notifiers run only on the idle home screen, driven by the game hooks.
class Notifications : public GameLoopFixture {
protected:
    void SetUp() override
    {
        GameLoopFixture::SetUp();
        game::LevelNotifier::ms_userJustLeveledUp = false;
        startLoop(new game::GameImpl());
        frames(25);
    }
    void TearDown() override
    {
        game::LevelNotifier::ms_userJustLeveledUp = false;
        GameLoopFixture::TearDown();
    }

    // Leaves the home room and comes back, which halts the notifiers, then runs one frame there.
    void visitHome()
    {
        change(game::PartyState::ID);
        change(game::HomeState::ID);
        frame();
    }
};

TEST_F(Notifications, TheLevelBannerComesFirstThenTheBadgesOnTheHomeScreenOnly)
{
    game::AchievementsInterface& tracker = *m_tracker;
    tracker.updateMgPlaythroughGoals(DU);
    game::LevelNotifier::ms_userJustLeveledUp = true;
    frames(3);
    EXPECT_FALSE(tracker.areNotificationsActive());

    visitHome();
    EXPECT_TRUE(tracker.areNotificationsActive());
    // The level-up banner was halted by the change; the flag goes with it.
    visitHome();
    EXPECT_FALSE(game::LevelNotifier::ms_userJustLeveledUp);
    EXPECT_TRUE(tracker.areNotificationsActive());
    EXPECT_EQ(slot().badgeInfo.shown, 0u);
    // Halting the pop-up counts the badge on show as shown, and the change's save stores it.
    change(game::PartyState::ID);
    EXPECT_EQ(slot().badgeInfo.shown, bits({4}));
    EXPECT_EQ(wordAt(readSave(), kSlotOffset + 1708), bits({4}));
    change(game::HomeState::ID);
    frame();
    EXPECT_FALSE(tracker.areNotificationsActive());

    // With every badge shown the pop-up is never started again.
    slot().badgeInfo.unlocked = bits({4});
    slot().badgeInfo.shown = 0x1FFFFFF;
    frame();
    EXPECT_FALSE(tracker.areNotificationsActive());
    slot().badgeInfo.shown = 0x0FFFFFF;
    frame();
    EXPECT_TRUE(tracker.areNotificationsActive());
}

}  // namespace
}  // namespace gametest
