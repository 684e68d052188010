// The game's hooks into the game loop, called at fixed points of start-up, of every frame, of every
// game-state change and of shutdown. The defaults do nothing.
#pragma once

#include <vector>

#include "dslib/scene/GameState.h"

namespace dslib {

class BaseGame;
class Object;
struct InputEvent;

class BaseGameImpl {
public:
    BaseGameImpl() = default;
    virtual ~BaseGameImpl() = default;
    BaseGameImpl(BaseGameImpl const&) = delete;
    BaseGameImpl& operator=(BaseGameImpl const&) = delete;

    virtual void init() {}
    virtual void reinit() {}
    virtual void initGameData() {}
    virtual void postInit3D() {}
    virtual void onStartupDone() {}
    virtual GameStateID getStartupStateID() = 0;
    virtual unsigned getGameStateHistorySize() { return 24; }
    virtual void prePreFrame() {}
    virtual void postPreFrame() {}
    virtual void prePostFrame() {}
    virtual void postPostFrame() {}
    virtual void preTransition() {}
    virtual void postStateDestruction() {}
    virtual void postTransition() {}
    virtual bool preSleep() { return true; }
    virtual void postSleep() {}
    virtual void failedSleep() {}
    virtual void pause() {}
    virtual void unpause() {}
    virtual void quit() {}
    virtual void pauseUpdate() {}
    // Collects the touched objects under the bottom screen's root only, while that root is touchable.
    virtual bool touchTree(InputEvent const& event, std::vector<Object*>& hits, bool allowed);
    virtual void duringReceive(InputEvent const& event) {}
    virtual void updateTreeAlways() {}
    virtual void updateTreeDuringState() {}
    // Deletes the game's globals and the table's managers (the game loop itself included).
    virtual void destroyGlobals() = 0;

    void setBaseGame(BaseGame* game) { m_pBaseGame = game; }
    BaseGame* getBaseGame() const { return m_pBaseGame; }

private:
    BaseGame* m_pBaseGame = nullptr;
};

} // namespace dslib
