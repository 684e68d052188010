// The level-up banner shown on the home screen.
#pragma once

namespace game {

// Least form: the flag a logged level up raises; the banner is not there yet.
class LevelNotifier {
public:
    static bool ms_userJustLeveledUp;
};

}  // namespace game
