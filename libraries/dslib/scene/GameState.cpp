/*
 * Keeps a registry of game states in three parallel vectors indexed by GameStateID: the name,
 * whether the state expects queued game states, and its creator. The vectors are function-local
 * statics, so they exist before any static registration reaches them. Registration and name lookup
 * first call reserveListedNames, which seeds the names from the game's list so that listed states
 * take their list position as id. Registration then fills in the bit and creator of a matching
 * name, or appends a new id. Lookups past the end give the out-of-range text, false or an empty
 * creator.
 */
#include "dslib/scene/GameState.h"

#include <cstring>

namespace dslib {

namespace {

char const kOutOfRange[] = "<! GameStateID OUT OF RANGE !>";

// The lists start with the game's names in their order; registrations fill in bit and creator.
void reserveListedNames() {
    std::vector<char const*>& names = GameState::getNameVector();
    // Seeding happens once, while the list is still empty; with no listed names it does nothing,
    // and ids then follow registration order from 0.
    if (!names.empty() || gameStateNameCount == 0) {
        return;
    }
    for (unsigned i = 0; i < gameStateNameCount; ++i) {
        names.push_back(gameStateNames[i]);
    }
    GameState::getExpectsQueuedGameStatesVector().resize(names.size(), false);
    GameState::getCreatorRefByIdVector().resize(names.size());
}

} // namespace

std::vector<char const*>& GameState::getNameVector() {
    static std::vector<char const*> names;
    return names;
}

std::vector<bool>& GameState::getExpectsQueuedGameStatesVector() {
    static std::vector<bool> expectsQueued;
    return expectsQueued;
}

std::vector<Ref<GameState::BaseCreator>>& GameState::getCreatorRefByIdVector() {
    static std::vector<Ref<BaseCreator>> creators;
    return creators;
}

GameStateID GameState::initAndGetId(Ref<BaseCreator> creator, bool expectsQueued, char const* name) {
    reserveListedNames();
    std::vector<char const*>& names = getNameVector();
    std::vector<bool>& bits = getExpectsQueuedGameStatesVector();
    std::vector<Ref<BaseCreator>>& creators = getCreatorRefByIdVector();
    for (size_t id = 0; id < names.size(); ++id) {
        if (name != nullptr && std::strcmp(names[id], name) == 0) {
            // A second registration of the same name keeps the first creator and bit but still
            // returns the same id.
            if (!creators[id]) {
                creators[id] = creator;
                bits[id] = expectsQueued;
            }
            return static_cast<GameStateID>(id);
        }
    }
    // A null name never matches above, so each null registration appends a new id, stored under
    // the out-of-range text.
    names.push_back(name != nullptr ? name : kOutOfRange);
    bits.push_back(expectsQueued);
    creators.push_back(creator);
    return static_cast<GameStateID>(names.size() - 1);
}

char const* GameState::getName(GameStateID id) {
    reserveListedNames();
    std::vector<char const*> const& names = getNameVector();
    return id < names.size() ? names[id] : kOutOfRange;
}

bool GameState::expectsQueuedGameStates(GameStateID id) {
    std::vector<bool> const& bits = getExpectsQueuedGameStatesVector();
    // Unlike getName, this does not seed the list, so before any registration every id answers
    // false.
    return id < bits.size() && bits[id];
}

Ref<GameState::BaseCreator> GameState::getCreatorRef(GameStateID id) {
    std::vector<Ref<BaseCreator>> const& creators = getCreatorRefByIdVector();
    return id < creators.size() ? creators[id] : Ref<BaseCreator>();
}

} // namespace dslib
