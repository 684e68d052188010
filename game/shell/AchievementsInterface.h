// The badge tracker: badge and level notifications.
#pragma once

namespace game {

// Least form: the game's globals create and delete it; nothing else is called yet.
class AchievementsInterface {
public:
    AchievementsInterface() = default;
    ~AchievementsInterface() = default;
    AchievementsInterface(const AchievementsInterface&) = delete;
    AchievementsInterface& operator=(const AchievementsInterface&) = delete;
};

}  // namespace game
