// A game state (one mode of the game: start-up, a room, a menu, a minigame) and the registry that
// gives every state class its id and a creator.
#pragma once

#include <cstdint>
#include <vector>

#include "dslib/core/Ref.h"

namespace dslib {

using GameStateID = uint32_t;

class GameState {
public:
    static constexpr GameStateID INVALID_GAMESTATE_ID = 0xFFFFFFFFu;

    class BaseCreator {
    public:
        virtual ~BaseCreator() = default;
        virtual void beforeTransition() const = 0;
        virtual GameStateID getID() const = 0;
        // A new state, owned by the caller.
        virtual GameState* operator()() = 0;
    };

    template <class T>
    class Creator : public BaseCreator {
    public:
        void beforeTransition() const override {}
        GameStateID getID() const override { return T::ID; }
        GameState* operator()() override { return new T(); }
    };

    GameState() = default;
    GameState(GameState const&) = delete;
    GameState& operator=(GameState const&) = delete;

    virtual GameStateID getId() = 0;
    virtual bool shouldBeRecorded() const { return true; }
    virtual bool canPause() { return false; }
    virtual void onUnpause() {}
    virtual void onPause() {}
    virtual void pauseUpdate() {}
    virtual void onQuit() {}
    virtual ~GameState() = default;
    virtual void update() {}

    char const* getName() { return getName(getId()); }

    // The id of a name is its place in the game's list of state names (gameStateNames below), so it
    // does not depend on the order in which static initialisers run; a name missing from that list
    // gets the next id after it. Called during static initialisation; a second registration of a
    // name keeps the first creator.
    static GameStateID initAndGetId(Ref<BaseCreator> creator, bool expectsQueued, char const* name);
    template <class T>
    static GameStateID initAndGetId(bool expectsQueued, char const* name) {
        return initAndGetId(Ref<BaseCreator>(new Creator<T>()), expectsQueued, name);
    }

    // "<! GameStateID OUT OF RANGE !>" beyond the registry (the invalid id included).
    static char const* getName(GameStateID id);
    static bool expectsQueuedGameStates(GameStateID id);
    // Empty beyond the registry and for a listed name whose class is not registered.
    static Ref<BaseCreator> getCreatorRef(GameStateID id);

    static std::vector<char const*>& getNameVector();
    static std::vector<bool>& getExpectsQueuedGameStatesVector();
    static std::vector<Ref<BaseCreator>>& getCreatorRefByIdVector();
};

// Provided by the game: its state names in id order. Constant data, so it is ready before any
// static initialiser registers a state.
extern char const* const gameStateNames[];
extern unsigned const gameStateNameCount;

} // namespace dslib
