// The engine's base of a minigame: a subclass sets up its screens and its game, and may show a
// head-up display that the minigame's update keeps current.
#pragma once

#include <string>

namespace dslib {

class MinigameHUD;

class Minigame {
public:
    Minigame() = default;
    virtual ~Minigame();
    Minigame(Minigame const&) = delete;
    Minigame& operator=(Minigame const&) = delete;

    // A subclass supplies both; the bodies here do nothing, for subclasses that call them.
    virtual void initScreens(std::string const& name) = 0;
    virtual void initGame() = 0;
    // Updates the display when there is one.
    virtual void update();

    // A display when there is none, else nothing.
    void enableHUD();
    // Deletes the display, with every element it holds.
    void disableHUD();
    MinigameHUD* getHUD() const { return m_pHUD; }

protected:
    MinigameHUD* m_pHUD = nullptr;
};

}  // namespace dslib
