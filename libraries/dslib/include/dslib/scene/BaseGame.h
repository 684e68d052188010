// The game loop: the one concrete scene root; owns the current game state and the game's hooks.
#pragma once

#include "dslib/scene/RootObject.h"

namespace dslib {

class BaseGameImpl;

// Least form: construction over the hooks, init and exitGame.
class BaseGame : public RootObject {
public:
    explicit BaseGame(BaseGameImpl* hooks);
    ~BaseGame() override;

    void init();
    // Tears the game down through the hooks' destroyGlobals, which deletes this object: nothing of
    // it may be touched afterwards.
    void exitGame();

    BaseGameImpl* getImpl() const { return m_pImpl; }

private:
    BaseGameImpl* m_pImpl;
};

}  // namespace dslib
