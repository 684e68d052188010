// The badge tracker: badges, goals, track events and the badge and level notifications.
#pragma once

#include <cstdint>

namespace save {
struct Slot;
}

namespace game {

namespace achievements {

using BadgeId = uint32_t;
using TrackEventId = uint32_t;

// The slot's badge words: bit n is badge n (0..24).
struct BadgeInfo {
    BadgeInfo() : unlocked(0), shown(0) {}

    uint32_t unlocked;
    uint32_t shown;
};

// Tracked when ribbon roundup, butterfly bows or dress-up reaches the last sub-level of level 3.
extern const TrackEventId MAX_LEVEL_TRACK_ACHIEVEMENT_IDS[3];

}  // namespace achievements

// Least form: binding to the slot, the track events and the single-fire bookkeeping, and the saves
// its operations make; the goals, badges and notifiers are not there yet.
class AchievementsInterface {
public:
    AchievementsInterface() = default;
    ~AchievementsInterface() = default;
    AchievementsInterface(const AchievementsInterface&) = delete;
    AchievementsInterface& operator=(const AchievementsInterface&) = delete;

    // Binds to the save object's current slot.
    void init();
    void initInterfaceToSlot(save::Slot* slot);

    // Appends the event to the usage log as achievement id + 1 and notes a single-fire event.
    void trackEvent(achievements::TrackEventId id) const;
    bool isSingleFireTrackEvent(achievements::TrackEventId id) const;
    bool hasSingleFireTrackEvent(achievements::TrackEventId id) const;
    void noteSingleFireTrackEvent(achievements::TrackEventId id) const;
    void resetSingleFireTrackEvent(achievements::TrackEventId id) const;

    // Per frame while a game state is current.
    void update() {}
    // Before every game-state change; ends by writing the save game.
    void haltNotifications();

    // Goal updates asked for by the save game's operations; those that save do so here.
    void updateHomeScreenHeroGoal();
    void updatePartyPrepGoal() {}
    void updatePartyStickerGoals();

private:
    uint8_t* m_singleFire = nullptr;
};

}  // namespace game
