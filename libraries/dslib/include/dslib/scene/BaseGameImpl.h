// The game's hooks into the game loop; the defaults do nothing.
#pragma once

namespace dslib {

class BaseGame;

// Least form: the hooks the game loop calls now.
class BaseGameImpl {
public:
    BaseGameImpl() = default;
    virtual ~BaseGameImpl() = default;
    BaseGameImpl(const BaseGameImpl&) = delete;
    BaseGameImpl& operator=(const BaseGameImpl&) = delete;

    virtual unsigned getGameStateHistorySize() { return 24; }
    // Deletes the game's globals and the table's managers (the game loop itself included).
    virtual void destroyGlobals() = 0;

    void setBaseGame(BaseGame* game) { m_pBaseGame = game; }
    BaseGame* getBaseGame() const { return m_pBaseGame; }

private:
    BaseGame* m_pBaseGame = nullptr;
};

}  // namespace dslib
