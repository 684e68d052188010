// The party room in party time: the guests, their bows and what the player has touched.
#pragma once

#include "game/rooms/PartyLevel.h"

namespace game {

// Least form: the touch note and queries the shell uses, which keep nothing and answer false; the
// touched-character mask, the characters and the interactables are missing.
class PartyTime : public PartyLevel {
public:
    // Marks the party character with that id as touched.
    void noteTouchedPartyCharacter(int) {}
    // Every party character and every party interactable has been touched.
    bool hasTouchedAll() const { return false; }
    // Every party character spawned has been touched.
    bool hasTouchedAllCharacters() const { return false; }
};

}  // namespace game
