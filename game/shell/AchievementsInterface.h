// The badge tracker: badges earned through goals, track events sent to the platform, and the
// level-up banner and badge pop-up on the home screen.
#pragma once

#include <cstdint>
#include <vector>

#include "dslib/core/Ref.h"
#include "game/minigame/MinigameDefs.h"

namespace dslib {
class GenericMenu;
}
namespace QRX {
class CPlayerProfile;
}
namespace save {
struct Slot;
struct MinigameData;
struct AnswerStreakData;
struct HomeAreaData;
struct PartyData;
}  // namespace save

namespace game {

class LevelNotifier;
class BadgeNotifier;

namespace achievements {

using BadgeId = uint32_t;
using TrackEventId = uint32_t;
enum GoalCategory : uint32_t;
class BaseGoal;

constexpr BadgeId kBadgeCount = 25;
constexpr TrackEventId kTrackEventCount = 33;

// The slot's badge words: bit n is badge n (0..24).
struct BadgeInfo {
    BadgeInfo() : unlocked(0), shown(0) {}

    uint32_t unlocked;
    uint32_t shown;
};

// Tracked when ribbon roundup, butterfly bows or dress-up reaches the last sub-level of level 3.
extern const TrackEventId MAX_LEVEL_TRACK_ACHIEVEMENT_IDS[3];
// The milestone of passing ribbon roundup's level 3.5 (track event 26).
extern const char* const MS_RR_LEVEL_3_5_SKILL_CODE;

}  // namespace achievements

// One instance, bound to the save slot after the start-up load. Goals are rebuilt only by binding;
// their counts then run in memory beside the slot's own counters. Before binding nothing is
// unlocked and the badge queries answer false.
class AchievementsInterface {
public:
    // Makes both notifiers with the engine's automatic texture upload held back.
    AchievementsInterface();
    ~AchievementsInterface();
    AchievementsInterface(const AchievementsInterface&) = delete;
    AchievementsInterface& operator=(const AchievementsInterface&) = delete;

    // Binds to the save object's current slot.
    void init();
    // Drops every goal and builds them again from the slot; null does nothing.
    void initInterfaceToSlot(save::Slot* slot);
    void clearGoalListings();
    // The first goal of the category for the badge, or an empty handle.
    Ref<achievements::BaseGoal> getGoalForBadge(achievements::BadgeId badge, achievements::GoalCategory category) const;

    bool isAchievementUnlocked(achievements::BadgeId badge) const;
    // Sets the badge's bit only when the platform's profile took the badge (number badge + 1);
    // does not save.
    void unlockAchievement(achievements::BadgeId badge, Ref<QRX::CPlayerProfile> const& profile);
    unsigned getAchievementUnlockCount() const;
    // The badge pop-up has shown the badge.
    void noteBadgeNotification(achievements::BadgeId badge) const;
    bool hasBadgeBeenDisplayed(achievements::BadgeId badge) const;

    // Appends the event to the usage log as achievement id + 1 (event 26 goes through the milestone
    // store) and notes a single-fire event. Logs whether or not the event fired before.
    void trackEvent(achievements::TrackEventId id) const;
    bool isSingleFireTrackEvent(achievements::TrackEventId id) const;
    bool hasSingleFireTrackEvent(achievements::TrackEventId id) const;
    void noteSingleFireTrackEvent(achievements::TrackEventId id) const;
    void resetSingleFireTrackEvent(achievements::TrackEventId id) const;

    // Progress notes from the rooms, the pet, the hide-and-seek game and the minigames. Those whose
    // comment says so save the game.
    void updateMgPlaythroughGoals(MinigamesEnum::GameType game);
    // The first-try answers of a play, in order.
    void updateMgQuestionStreakGoals(MinigamesEnum::GameType game, std::vector<QuestionResponse>* answers);
    // Saves.
    void noteTobbleTap();
    // Saves.
    void noteWhirranixFound();
    // Saves unless every area was already played.
    void notePartyTimePlaythrough();
    // Saves unless the badge was already earned.
    void updateHomeScreenHeroGoal();
    void updatePartyPrepGoal();
    // Saves unless both badges were already earned.
    void updatePartyStickerGoals();
    void updateBestPartyGoal();
    void updatePartyMingleGoal();

    // Per frame while a game state is current: on the idle home screen, the level-up banner first,
    // then the pop-up of the badges not shown yet.
    void update();
    void attemptNotifierActivation();
    // Before every game-state change; ends by writing the save game.
    void haltNotifications();
    bool areNotificationsActive() const;

private:
    void initMgPlaythroughGoals(save::MinigameData const* minigames);
    void initMgQuestionStreakGoals(save::AnswerStreakData const* streaks);
    void initHomeScreenGoals(save::HomeAreaData const* homeArea);
    void initPartyRoomGoals(save::PartyData const* party);
    void addGoal(achievements::BaseGoal* goal);
    // Counts the badge's goal on by one, or sets its count, and unlocks the badge when complete.
    void countGoal(achievements::BadgeId badge, achievements::GoalCategory category,
                   Ref<QRX::CPlayerProfile> const& profile);
    void setGoalCount(achievements::BadgeId badge, achievements::GoalCategory category, uint32_t count,
                      Ref<QRX::CPlayerProfile> const& profile);
    void unlockIfComplete(achievements::BaseGoal const& goal, Ref<QRX::CPlayerProfile> const& profile);
    // Notes the home area as played; the sixth area earns badge 24 and tracks event 25.
    void noteAreaPlayed(uint32_t area, Ref<QRX::CPlayerProfile> const& profile);
    // Badge 22 (everything touched) or 23 (every character touched) while party time runs.
    void updatePartyGoal(achievements::BadgeId badge, bool charactersOnly);

    std::vector<Ref<achievements::BaseGoal>> m_goals[4];
    Ref<LevelNotifier> m_levelNotifier;
    Ref<BadgeNotifier> m_badgeNotifier;
    Ref<dslib::GenericMenu> m_activeNotifier;
    achievements::BadgeInfo* m_badgeInfo = nullptr;
    uint8_t* m_singleFire = nullptr;
    bool m_notifierStarted = false;
};

}  // namespace game
