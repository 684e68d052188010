// The game's global object: the engine's table followed by the game's six singletons.
#pragma once

#include "dslib/core/GlobalTable.h"

namespace dslib {
class BaseGame;
}
namespace save {
class Save;
}

namespace game {

class Player;
class AchievementsInterface;
class TouchSparkles;
namespace ics {
class Cutscene;
}

// No constructor and no virtual operations: the storage is zero from load and zeroed again by
// initialize. The table owns every object it points to.
class Globals : public dslib::GlobalTable {
public:
    dslib::BaseGame* m_pGame;
    save::Save* m_pSave;
    Player* m_pPlayer;
    AchievementsInterface* m_pAchievements;
    TouchSparkles* m_pTouchSparkles;
    ics::Cutscene* m_pCutscene;

    // Zeroes the object when the sanity checks pass; otherwise prints a message and changes nothing.
    void initialize();
    // This object is the one global object, under both names.
    bool checkParents() const;
    // The storage has room for the engine table's 38 slots and the game's six pointers.
    bool checkSize() const;

    // Creates the engine's game-time managers, then the game's singletons and the game loop.
    void preGame();
    // Deletes the game loop first and the save last, then the engine's managers.
    void deinit();
};

}  // namespace game

// The game's name of the global object.
extern game::Globals the;
